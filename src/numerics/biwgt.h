// Robust mean of one sample: arithmetic mean, biweight mean or a quantile,
// chosen by the mean type of the option table.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Tuning constant of the biweight mean: values more than 7.5 median absolute
// deviations from the centre get no weight (Mosteller and Tukey's biweight,
// c = 6 to 9; 7.5 is the usual choice for tree-ring chronologies).
inline constexpr float kBiweightTuning = 7.5f;

// Location, scale, standard error, efficiency ratio (sample variance over the
// squared scale), iteration count and per-value weights of x[0..n-1].
//
// The mean type is mean_type() of the option table: 1 arithmetic mean, -p the p-th quantile
// (p = 1 to 100), any other value the biweight mean with tuning constant c
// (callers pass kBiweightTuning). On the quantile and biweight paths x comes back sorted
// ascending; on the biweight path work holds the sorted absolute deviations
// from the median. weights (n values, in the order of x on return) are written
// only when the biweight is iterated (iter = 3); otherwise they keep the
// caller's values. n below 1 is fatal: message, wait for RETURN, stop.
void biwgt(float* x, float* work, float c, int n, float& mean, float& scale, float& se,
           float& vr, int32_t& iter, float* weights, const ICommands& ic, Console& con);

}  // namespace tovrin
