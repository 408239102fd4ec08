// Weighted cubic smoothing spline and the positive-definite band solver that
// both smoothing splines use.
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

// Cubic smoothing spline through y[0..n-1] with a 50% frequency response at
// `period` years, each point weighted like a standard deviation by weights[i]
// (a large weight lets the neighbours bridge the point). Each weight is
// replaced by its square. On a solver failure the console shows the error
// code, waits for RETURN, and smooth is left as it was. The leading dimension
// is not used; series up to kMaxYears values are accepted.
void spl2w(int32_t leading_dim, int32_t n, const float* y, float* weights, float& p,
           float* smooth, int32_t period, Console& con);

// Band storage: row i (1-based) of a symmetric matrix of order n with
// half-bandwidth nc lies in columns 1..nc+1 of row i of a column-major array
// with leading dimension ld: the diagonal in column nc+1, the k-th
// sub-diagonal in column nc+1-k, element (i, col) at a[(col-1)*ld + i-1].

// Solve A x = b for a symmetric positive-definite band matrix: decomposition
// in place of a, solution in place of b. ier 0, or 129 when A is not positive
// definite to working precision. The determinant is d1 * 2^d2.
void leq1pb(int32_t ld, double* a, int32_t n, int32_t nc, int32_t lda, double* b, int32_t ldb,
            int32_t nrhs, int32_t digits, double& d1, double& d2, int32_t& ier);

// L L^T decomposition of the band matrix a into ul (may be the same array):
// off-diagonal elements of L, and the reciprocal of each diagonal element of
// L in column nc+1.
void ludapb(int32_t ld, const double* a, int32_t n, int32_t nc, int32_t lda, double* ul,
            int32_t ldul, double& d1, double& d2, int32_t& ier);

// Forward and back substitution with the decomposition ul; x may be b.
void luelpb(int32_t ld, const double* ul, const double* b, int32_t n, int32_t nc, int32_t ldx,
            double* x);

}  // namespace tovrin
