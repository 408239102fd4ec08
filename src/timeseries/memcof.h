// Burg (maximum-entropy) autoregressive fit of a series, with the order fixed
// or chosen as the first minimum of the small-sample Akaike criterion (AICc).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tovrin {

// The highest order m of a fit and its order-choice flag: flag > 0 fits the
// fixed order m - 1; flag <= 0 chooses the order of the first AICc minimum
// below m, or 0 when that model's AICc is above the AIC of the white-noise
// model.
struct OrderRule {
  int32_t m, flag;
};

// The model a fit found: its order p, r-squared (1 - v(p)/v(0)) and the
// coefficients coef[0..p-1] (coef[k-1] belongs to lag k, acting on
// deviations from the mean); order 0 has no coefficients and r-squared 0.
struct ArFit {
  int32_t order = 0;
  float rsq = 0.0f;
  std::vector<float> coef;
};

// The work of a fit: the forward and backward prediction errors, as many
// values as the series.
struct BurgWork {
  std::span<float> forward;
  std::span<float> backward;
};

// memcof: the autoregressive model that best predicts a series from its own
// past, by Burg's method.
// Burg's fit of x by the order rule. x is centred during the fit and
// restored. A constant series, or one too short for the AICc at the next
// order, ends the recursion at the last order that can be formed.
ArFit memcof(std::span<float> x, OrderRule order, BurgWork work);

// memcof1: memcof of a series with gaps, over the years its mask marks.
// The same over the elements whose mask is above 0 (mask as long as x). The other elements are left unchanged and count as values at the mean.
ArFit memcof1(std::span<float> x, std::span<const int32_t> mask, OrderRule order, BurgWork work);

}  // namespace tovrin
