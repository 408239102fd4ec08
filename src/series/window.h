// Windows and stiffnesses given as a percentage of a series' length.
#pragma once

#include <cstdint>

namespace tovrin {

// |percent| percent of n years, whole years cut off: |percent| / 100 * n in
// 32-bit reals, in that order. Years beyond the 32-bit range give the largest
// 32-bit integer, so no percentage a log or detail file can hold overflows.
int32_t percent_of_length(int32_t percent, int32_t n);

// The window of a running median or lowess fit given as a percentage (a
// negative option parameter) of a series of n years; a median window is made
// odd by one year less.
int32_t percent_window(int32_t percent, int32_t n, bool median);

// The period of a smoothing spline from its growth-curve option: 10 and above
// a fixed period in years, -10 and below a percentage of the n years.
int32_t spline_period(int32_t option, int32_t n);

}  // namespace tovrin
