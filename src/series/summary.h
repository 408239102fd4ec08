// The summary of a per-series statistics table: eight rows over all series.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Replace rows 1-8 of statistics columns first..last (1-7 unless told) by
// their summary over the nc series: arithmetic mean, standard deviation,
// median, hinge spread, minimum, lower hinge, upper hinge, maximum. A series
// whose statistic is undefined (-99) is left out of that column's summary; a
// column with no defined value gets -99 in every row. work holds 2 x
// kMaxSeries values, mask kMaxSeries.
void summarize(SeriesStats& stats, int32_t nc, float* work, int32_t* mask, int first = 1, int last = 7);

// Write the column heading and the eight summary rows of columns 1-7.
void summary_rows(const SeriesStats& stats, Units& units, int unit);

}  // namespace tovrin
