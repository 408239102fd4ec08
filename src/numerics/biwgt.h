// Robust mean of one sample: arithmetic mean, biweight mean or a quantile,
// chosen by the mean type the caller gives.
#pragma once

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
