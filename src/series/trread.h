// The data-file reader: every series of the data file into the series store,
// with the gap report and the raw-series statistics in the main report.
#pragma once

#include <cstdint>
#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The scratch a data file is read through: kMaxYears values and as many
// integers (the sample depths of a series, then its gap mask).
struct ReadScratch {
  std::span<float> values;
  std::span<int32_t> ints;
};

// What a data file gave besides the series store.
struct DataFileRead {
  float largest_mean = 0.0f;  // the largest series mean
  int32_t gap_series = 0;     // series with missing values
};

// trread: reads the whole data file into the series store and reports on it.
// Reads kDataUnit in the format of the input code ("mr", "ir", "cr", "cd", either
// case) into tsi1: the series matrix (column j from row 1, everything else
// -9.99), ify/ily of rows 1..nc and the span in row nc+1, idents and nc. In
// batch mode only the series whose icu is 1 at their file position are kept,
// with columns yfp..ics of that row. title gets the title of the data.
// stats: columns 1-7 (values present, mean, sd, skew, kurt, sens, ac1), rows
// 1-8 replaced by the summary when there is more than one series. Reads
// options 3 and 17; reports on kReportUnit and the console.
DataFileRead trread(Tsi1& tsi1, SeriesStats& stats, std::span<char> title, ReadScratch scratch, Units& units,
                    const ICommands& ic, Commands& cmd);

// mia: finds the missing values of one series, with its mask of present ones.
// Scan one series for missing values (below 0; 0 or below when a
// transformation is chosen): mask (as long as x at least) 1 present, 0
// missing; the gaps listed on the report unit. Returns the missing count.
int32_t mia(std::span<const float> x, const Ident& id, int32_t series, std::span<int32_t> mask, int32_t first_year,
            int32_t transformation, Units& units, int unit);

}  // namespace tovrin
