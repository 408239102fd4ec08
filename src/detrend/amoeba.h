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

#include <cstddef>
#include <cstdint>
#include <span>

#include "series/io.h"

namespace tovrin {

inline constexpr int32_t kSimplexRows = 6;
inline constexpr int32_t kSimplexCols = 5;
inline constexpr int32_t kFitCapacity = 2500;

// The free parameters of a simplex fit (the vector's order in brackets).
enum SimplexMode : int32_t {
  kNegExpMode = 1,      // negative exponential [a, c, d]
  kGeneralExpMode = 2,  // general exponential [a, c, p, d]
  kHugershoffMode = 3,  // Hugershoff curve [a, b, c, p, d]
};

// The simplex of a search: the column-major matrix of vertices (rows) by
// coordinates (cols), the sum of squares at each vertex (rows values), and
// the coordinates searched (ndim; vertices 1 .. ndim+1 take part).
struct Simplex {
  float* s;
  float* values;
  int32_t rows;
  int32_t cols;
  int32_t ndim;
  // Coordinate j of vertex i, both 1-based.
  float& at(int32_t i, int32_t j) const {
    return s[std::size_t(j - 1) * std::size_t(rows) + std::size_t(i - 1)];
  }
};

// What a simplex fit fits: the model's free parameters, the values y at
// their ages (equally long), and the most values a fit may take.
struct SimplexProblem {
  int32_t mode = kNegExpMode;
  std::span<const float> ages;
  std::span<const float> y;
  int32_t capacity = kFitCapacity;
};

// How a simplex fit ended: the search's evaluation count and the sum of
// squares at the returned vector.
struct SimplexFit {
  int32_t count = 0;
  float ss = 0.0f;
};

// gamoeba: the least-squares growth curve of the mode by the simplex search.
// Fits the model to the problem's values from the start vector in row 1 of
// the simplex (the other vertices are set here); row 1 returns the fitted
// vector and curve the fitted curve at t = 1 .. curve.size().
SimplexFit gamoeba(const Simplex& sx, const SimplexProblem& p, std::span<float> curve, Console& con);

// amoeba: the downhill simplex search on vertices 1..ndim+1 until their sums
// of squares agree to the relative tolerance (or the evaluation limit is
// reached); row 1 then holds the best vertex. Returns the evaluation count.
int32_t amoeba(const Simplex& sx, float tolerance, const SimplexProblem& p, Console& con);

// ametry: one trial point of the search, the worst vertex reflected through
// the face of the others by factor (-1 reflect, 2 expand, 0.5 contract; sums
// holds the coordinate sums of the vertices); it replaces the worst vertex
// when better. Returns the trial point's sum of squares.
float ametry(const Simplex& sx, float* sums, int32_t worst, float factor, const SimplexProblem& p, Console& con);

// gamoff: the sum of squares of the model with parameter vector v (the
// mode's order) about the problem's values. More values than the capacity,
// or an age t + p below 0, stop the program.
float gamoff(const float* v, const SimplexProblem& p, Console& con);

}  // namespace tovrin
