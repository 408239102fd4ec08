// Robust mean of one sample: arithmetic mean, biweight mean or a quantile,
// chosen by the mean type the caller gives.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Tuning constant of the biweight mean: values more than 7.5 median absolute
// deviations from the centre get no weight (Mosteller and Tukey's biweight,
// c = 6 to 9; 7.5 is the usual choice for tree-ring chronologies).
inline constexpr float kBiweightTuning = 7.5f;

// Mean types, option 12's values: the arithmetic mean and the biweight mean;
// a negative type -p is the p-th quantile (p = 1 to 100).
inline constexpr int32_t kArithmeticMean = 1;
inline constexpr int32_t kBiweightMean = 2;
inline constexpr bool is_quantile(int32_t mean_type) { return mean_type < 0; }

// What the robust mean of one sample finds.
struct RobustMean {
  float mean = 0.0f;   // location
  float scale = 0.0f;  // scale (standard deviation, biweight scale or MAD)
  float se = 0.0f;     // standard error of the location
  float vr = 0.0f;     // efficiency ratio: sample variance over the squared scale
  int32_t iter = 0;    // 3 when the biweight was iterated, else 0
};

// The median absolute deviation about med of the ascending v[0..n-1] (n >= 1;
// every L-th entry, so that samples kept side by side are read in place), as
// biwgt takes it: the mean of the h-th and the (n - h + 1)-th smallest
// |v - med|, h = (n + 1) / 2, which are one value for odd n and neighbours
// for even n. The deviations left of the median and right of it are each
// ascending, so the h-th of their union is found by bisection and the next
// one follows it: the values a full sort of the deviations gives, for a
// sample of numbers (none NaN).
template <int32_t L>
float sorted_median_deviation(const float* v, int32_t n, float med) {
  const int32_t h = (n + 1) / 2;
  // p: the first position with v >= med, or n
  int32_t p = 0;
  for (int32_t hi = n; p < hi;) {
    const int32_t mid = (p + hi) / 2;
    if (v[L * mid] < med)
      p = mid + 1;
    else
      hi = mid;
  }
  const int32_t nl = p, nr = n - p;
  auto left = [&](int32_t j) { return std::fabs(v[L * (p - 1 - j)] - med); };  // ascending in j
  auto right = [&](int32_t j) { return std::fabs(v[L * (p + j)] - med); };     // ascending in j
  // i of the h smallest come from the left, h - i from the right
  int32_t lo = std::max(0, h - nr), hi = std::min(h, nl);
  while (lo < hi) {
    const int32_t i = (lo + hi) / 2;
    if (left(i) < right(h - i - 1))
      lo = i + 1;
    else
      hi = i;
  }
  // every deviation outside the h smallest is at least the largest of them
  const int32_t i = lo, j = h - lo;
  const float hth = i == 0 ? right(j - 1) : j == 0 ? left(i - 1) : std::max(left(i - 1), right(j - 1));
  if (n - h + 1 == h) return (hth + hth) / 2.0f;
  const float next = i == nl ? right(j) : j == nr ? left(i) : std::min(left(i), right(j));
  return (hth + next) / 2.0f;
}

// biwgt: the robust mean of one sample: location, scale, standard error,
// efficiency ratio, iteration count and per-value weights.
//
// mean_type is option 12's mean type: kArithmeticMean, -p the p-th quantile
// (p = 1 to 100), any other value the biweight mean with tuning constant
// kBiweightTuning. On the quantile and biweight paths the sample comes back
// sorted ascending. weights (as many values as the sample, in its order on
// return) are written only when the biweight is iterated (iter = 3);
// otherwise they keep the caller's values. An empty sample is fatal: message,
// wait for RETURN, stop.
RobustMean biwgt(std::span<float> sample, std::span<float> weights, int32_t mean_type, Console& con);

}  // namespace tovrin
