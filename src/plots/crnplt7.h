// The biweight weights plot: the yearly median, lower hinge and maximum of
// the weights the series received in a robust mean chronology.
#pragma once

#include <cstdint>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// What the plot draws: three curves over n years from `first`, the data
// file's base name, the title and the axis labels, and the weight kind (1
// raw, 2 index, 3 residual, 4 rcs; it does not change the picture).
struct WeightsPlotData {
  const float* median;
  const float* lower;
  const float* top;
  int32_t n;
  int32_t first;
  std::string_view name;
  std::string_view title;
  std::string_view x_label;
  std::string_view y_label;
  int32_t kind;
};

// crnplt7: draws the weights the series received in a biweight mean chronology.
// The plot cycle of the weights plot, on 0 to 1 (1.5 after the ticks)
// whatever the weights, with its plot-options menu; "n" there goes on like
// "c" (the caller's further plots still come).
void crnplt7(const WeightsPlotData& d, Units& units);

}  // namespace tovrin
