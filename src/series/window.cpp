#include "series/window.h"

#include <cstdlib>

namespace tovrin {

int32_t percent_of_length(int32_t percent, int32_t n) {
  return int32_t(float(std::abs(percent)) / 100.0f * float(n));
}

int32_t percent_window(int32_t percent, int32_t n, bool median) {
  int32_t w = percent_of_length(percent, n);
  if (median && w % 2 == 0) w -= 1;
  return w;
}

int32_t spline_period(int32_t option, int32_t n) {
  if (option >= 10) return option;
  if (option <= -10) return percent_of_length(option, n);
  return 0;
}

}  // namespace tovrin
