// Burg (maximum-entropy) autoregressive fit of a series, with the order fixed
// or chosen as the first minimum of the small-sample Akaike criterion (AICc).
#pragma once

#include <cstdint>

namespace tovrin {

// Fit x[0..n-1] up to order m. flag > 0: the fixed order m - 1; flag <= 0:
// the order of the first AICc minimum below m, or 0 when that model's AICc is
// above the AIC of the white-noise model. Returns the order p, r-squared
// (1 - v(p)/v(0)) and coef[0..p-1] (coef[k-1] belongs to lag k, acting on
// deviations from the mean); coef beyond p is left alone. x is centred during
// the fit and restored. f and b are work arrays of n values, prev one of m.
// A constant series, or one too short for the AICc at the next order, ends
// the recursion at the last order that can be formed.
void memcof(float* x, int n, int m, int32_t& p, float& rsq, float* coef, int32_t flag,
            float* f, float* b, float* prev);

// The same over the elements whose mask is above 0. The other elements are
// left unchanged and count as values at the mean.
void memcof1(float* x, const int32_t* mask, int n, int m, int32_t& p, float& rsq, float* coef,
             int32_t flag, float* f, float* b, float* prev);

}  // namespace tovrin
