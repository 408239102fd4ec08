/*
 * Turns a percentage of a series' length into whole years for window widths and spline periods,
 * clamping instead of overflowing.
 */
#include "series/window.h"

#include <cmath>
#include <cstdint>

#include "series/blocks.h"

namespace tovrin {

int32_t percent_of_length(int32_t percent, int32_t n) {
  const float years = std::fabs(float(percent)) / 100.0f * float(n);
  if (!(years < 2147483520.0f)) return INT32_MAX;  // beyond 32 bits: no conversion overflow
  return int32_t(years);
}

int32_t percent_window(int32_t percent, int32_t n, bool median) {
  int32_t w = percent_of_length(percent, n);
  // Example: 10 percent of 60 years gives 6, which a median window makes 5.
  if (median && w % 2 == 0) w -= 1;
  return w;
}

int32_t spline_period(int32_t option, int32_t n) {
  if (option >= kShortestSplinePeriod) return option;
  if (option <= kSmallestSplinePercent) return percent_of_length(option, n);
  return 0;
}

}  // namespace tovrin
