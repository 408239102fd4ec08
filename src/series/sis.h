// Series saves: every series marked for saving (ics = 1) of one stage, in the
// layout of option 18, onto the shared work kWorkUnit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// A matrix of series laid out as the series store's: column j from element
// (j-1)*kMaxYears, row 1 the first year of the span (detail row nc+1, column
// 1); the detail table and the nc identifiers laid out as Tsi1's.
struct SeriesColumns {
  std::span<const float> x;
  int32_t nc = 0;
  std::span<const int32_t> detail;
  std::span<const Ident> idents;
};

// The scratch of a save: kMaxYears values and integers, kMaxSeries + 4 list
// entries.
struct SaveScratch {
  std::span<float> values;
  std::span<int32_t> ints;
  std::span<int32_t> list;
};

// sis: saves the series of a stage that are marked for saving, in the save
// layout of option 18: 1 Tucson ring widths, 2 Tucson indices, 3 "cr", 4
// compact, 5 blank-, 6 TAB-, 7 comma-separated columns (at most 1000 series in
// the store). In the index layouts a missing value (below 0) is written as
// -999, which both index readers take as missing, and the console says so for
// each such series.
void sis(const SeriesColumns& series, SaveScratch scratch, std::string_view kind, Units& units,
         const ICommands& ic);

// The same for the series store. work and iwork hold kMaxYears elements, list
// kMaxSeries + 4. The title is not used.
void sis(const Tsi1& tsi1, float* work, int32_t* iwork, int32_t* list, std::string_view title,
         std::string_view kind, Units& units, const ICommands& ic);

}  // namespace tovrin
