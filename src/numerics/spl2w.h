// Weighted cubic smoothing spline and the positive-definite band solver that
// both smoothing splines use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/io.h"

namespace tovrin {

// spl2w: the weighted cubic smoothing spline: the smoothing spline through
// y[0..n-1] with a 50% frequency response at `period` years, each point
// weighted like a standard deviation by weights[i] (a large weight lets the
// neighbours bridge the point). Each weight is
// replaced by its square. On a solver failure the console shows the error
// code, waits for RETURN, and smooth is left as it was. The leading dimension
// is not used; series up to kMaxYears values are accepted.
void spl2w(int32_t leading_dim, int32_t n, const float* y, float* weights, float& p,
           float* smooth, int32_t period, Console& con);

// A symmetric band matrix of order n with half-bandwidth nc in band
// storage: row i (1-based) lies in columns 1..nc+1 of row i of a
// column-major array with leading dimension ld: the diagonal in column nc+1,
// the k-th sub-diagonal in column nc+1-k.
struct BandMatrix {
  double* a = nullptr;
  int32_t ld = 0;  // leading dimension
  int32_t n = 0;   // order
  int32_t nc = 0;  // half-bandwidth
  // Element (i, col), 1-based, of the band array.
  double& at(int32_t i, int32_t col) const { return a[std::size_t(col - 1) * std::size_t(ld) + std::size_t(i - 1)]; }
};

// What a decomposition found: the determinant d1 * 2^d2, and ier 0, or 129
// when the matrix is not positive definite to working precision.
struct BandFactor {
  double d1 = 1.0;
  double d2 = 0.0;
  int32_t ier = 0;
};

// leq1pb: solve A x = b for a symmetric positive-definite band matrix:
// decomposition in place of A, solution in place of b (n values). No
// substitution after a failed decomposition.
BandFactor leq1pb(const BandMatrix& a, double* b);

// ludapb: the L L^T decomposition of the band matrix a into ul (the same
// shape; may be a's own array): the off-diagonal elements of L, and the
// reciprocal of each diagonal element of L in column nc+1. a is only read.
BandFactor ludapb(const BandMatrix& a, double* ul);

// luelpb: forward and back substitution with the decomposition ul, from b
// (n values) into x; x may be b.
void luelpb(const BandMatrix& ul, const double* b, double* x);

}  // namespace tovrin
