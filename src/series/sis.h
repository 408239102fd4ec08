// Series saves: every series marked for saving (ics = 1) of one stage, in the
// layout of option 18, onto the shared work kWorkUnit.
#pragma once

#include <cstdint>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// x: a series matrix laid out as Tsi1::x (column j from element (j-1)*kMaxYears,
// row 1 = the span's first year, detail row nc+1 column 1); detail: the detail
// table laid out as Tsi1::detail; idents: nc identifiers. Option 18: 1 Tucson
// ring widths, 2 Tucson indices, 3 "cr", 4 compact, 5 blank-, 6 TAB-, 7
// comma-separated columns (at most 1000 series in the store). work and iwork
// hold kMaxYears elements, list kMaxSeries + 4. The title is not used. In the
// index layouts a missing value (below 0) is written as -999, which both index
// readers take as missing, and the console says so for each such series.
void sis(const float* x, float* work, int32_t nc, const int32_t* detail, const Ident* idents,
         int32_t* iwork, int32_t* list, std::string_view title, std::string_view kind, Units& units,
         const ICommands& ic);

// The same for the series store.
void sis(const Tsi1& tsi1, float* work, int32_t* iwork, int32_t* list, std::string_view title,
         std::string_view kind, Units& units, const ICommands& ic);

}  // namespace tovrin
