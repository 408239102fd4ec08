// Autocorrelation and partial autocorrelation functions with their
// approximate two-standard-error bounds.
#pragma once

#include <cstdint>

namespace tovrin {

// acf: how strongly a series follows its own past at each lag.
// Lags 1 to m + 1 of x[0..n-1]: autocorrelations ac, partial autocorrelations
// pac (Durbin-Levinson) and bounds bnd (2 / sqrt(N) widened by the earlier
// autocorrelations), m + 1 values each. x is standardised during the call and
// restored. A constant series gets autocorrelations of 0 and is left as it
// is; with no element used every result is 0.
void acf(float* x, int n, int m, float* ac, float* pac, float* bnd);

// acf1: acf of a series with gaps, over the years its mask marks.
// The same over the elements whose mask is above 0: a lag product enters only
// when both of its elements are masked, and every divisor is the number of
// masked elements.
void acf1(float* x, const int32_t* mask, int n, int m, float* ac, float* pac, float* bnd);

}  // namespace tovrin
