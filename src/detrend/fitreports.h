// Reports of a detrending: the statistics of every series.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// sstat: the descriptive statistics of every series of the series matrix into
// columns 1-7 of the per-series statistics table: years, mean, standard
// deviation, skewness, kurtosis, mean sensitivity, lag-1 autocorrelation. With
// more than one series, rows 1-8 of those columns then take the summary over
// all series (mean, standard deviation, median, hinge spread, minimum, lower
// hinge, upper hinge, maximum) and rows 9 to nc hold the column's ninth
// smallest value to its largest, in ascending order. printout above 1 lists
// every series on the unit; the summary is always written.
void sstat(const Tsi1& t, SeriesStats& stats, int32_t nc, Units& units, int32_t unit,
           int32_t printout);

}  // namespace tovrin
