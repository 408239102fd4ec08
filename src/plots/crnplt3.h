// The plot of all series of a stage in one panel, with a mean curve over them.
#pragma once

#include <cstdint>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Series kinds of the plot of all series. Only three change the picture:
// the regional-curve data are drawn against ring age when the first
// detrending is the regional curve, and outlier series are split at 1.0 into
// two colours (the autoregressive outlier ratios without cutting the
// vertical axis at 0).
enum SeriesKind : int32_t {
  kRawSeries = 1,
  kTransformedSeries = 2,
  kIndexSeries = 3,
  kResidualSeries = 4,
  kAgeAlignedSeries = 5,
  kFirstCurves = 6,
  kSecondCurves = 7,
  kArOutlierSeries = 12,
  kEndogenousOutlierSeries = 13,
};

// crnplt3: draws all series of a stage in one panel with their mean curve.
// Draw every series of the store (each from its first to its last row, over
// its own years or, for the age-aligned data of the regional curve, its
// cambial ages) and, when the first value of the mean curve is 0 or more, the
// mean curve over them, in a plot cycle on the plot device of the unit table. The base name of the data
// file names the plot. Its menu's "n" ends the cycle like "c": the caller
// goes on with its plots.
void crnplt3(std::string_view title, std::string_view xlabel, std::string_view ylabel, int32_t kind, const Tsi1& t,
             const ICommands& ic, const Commands& cmd, Units& units);

}  // namespace tovrin
