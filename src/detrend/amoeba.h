// Least-squares growth curves by the downhill simplex (Nelder-Mead) search.
//
// One model with five parameters, for age t = 1, 2, ...:
//   f(t) = a * (t + p)^b * exp(c * (t + p)) + d
// mode 1: free a, c, d (b = 0, p = 0)       negative exponential, any asymptote
// mode 2: free a, c, p, d (b = 1)           general exponential
// mode 3: free a, b, c, p, d                Hugershoff curve
// A declining curve has c < 0.
//
// The simplex is a column-major matrix of `rows` by `cols` 32-bit reals:
// element (vertex i, coordinate j), both 1-based, at s[(j-1)*rows + i-1].
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

inline constexpr int32_t kSimplexRows = 6;
inline constexpr int32_t kSimplexCols = 5;
inline constexpr int32_t kFitCapacity = 2500;

// Fit the mode's model to y[0..n-1] at ages[0..n-1] from the start vector in
// row 1 of the simplex; row 1 returns the fitted vector and curve[0..N-1] the
// fitted curve at t = 1..N. count: the search's evaluation count; ss: the sum
// of squares at the returned vector.
void gamoeba(float* simplex, float* values, float* trial, int32_t rows, int32_t cols,
             int32_t ndim, int32_t& count, int32_t mode, int32_t capacity, int32_t N, int32_t n,
             const float* ages, const float* y, float* curve, float& ss, Console& con);

// The simplex search on vertices 1..ndim+1; on return row 1 holds the best vertex.
void amoeba(float* simplex, float* values, int32_t rows, int32_t cols, int32_t ndim,
            int32_t& count, float tolerance, int32_t mode, int32_t capacity, int32_t n,
            const float* ages, const float* y, Console& con);

// One trial point through the face opposite the worst vertex; replaces the
// worst vertex when better. Returns the trial point's sum of squares.
float ametry(float* simplex, float* values, float* sums, int32_t rows, int32_t cols,
             int32_t ndim, int32_t worst, float factor, int32_t mode, int32_t capacity,
             int32_t n, const float* ages, const float* y, Console& con);

// Sum of squares of the model with parameter vector v (the mode's order).
float gamoff(const float* v, int32_t cols, int32_t capacity, int32_t n, const float* ages,
             const float* y, int32_t mode, Console& con);

}  // namespace tovrin
