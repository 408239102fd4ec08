// Linear algebra of the principal components: the symmetric eigen
// decomposition, varimax rotation with its column signs, and the inverse and
// determinant of a square matrix. Matrices are column-major with a leading
// dimension ld: element (i, j), 0-based, is a[j * ld + i].
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/io.h"

namespace tovrin {

// A column-major matrix over storage it does not own: element (i, j),
// 0-based, is a[j * ld + i], ld being the number of rows.
template <class T>
struct ColumnMajor {
  T* a = nullptr;
  std::size_t ld = 0;
  T& operator()(int32_t i, int32_t j) const { return a[std::size_t(j) * ld + std::size_t(i)]; }
};
using MatrixView = ColumnMajor<float>;
using ConstMatrixView = ColumnMajor<const float>;

// htdql: eigenvalues and eigenvectors of the symmetric n x n matrix a (lower
// triangle and diagonal read), all in 32-bit reals: Householder reduction to
// tridiagonal form (tred2, zero tolerance 2^-100) and QL iteration with
// explicit shifts (tql2, relative precision 2^-24, at most 30 iterations per
// eigenvalue), as in the Handbook for Automatic Computation, vol. II. Then the
// eigenvalues d are ordered descending (among equal ones the highest index
// first) with their unit eigenvectors in the columns of a. e: n reals of work.
// Returns false after the iteration limit (a console line; d and a incomplete).
bool htdql(int32_t n, int32_t ld, float* d, float* e, float* a, Console& con);

// gmas: each column of the n x m matrix is negated when the squares of its
// negative elements outweigh the squares of the others; sign[j] = -1 then, else 1
// (sign may be null).
void gmas(float* a, int32_t n, int32_t m, int32_t ld, int32_t* sign);

// varimax: Kaiser's varimax rotation of the p x k loadings a, row-normalised
// (a row of zeros keeps its loadings: length 1), pairwise plane rotations with
// angle phi = atan2(num, den) / 4, until two sweeps gain no more than 0.1% of
// the criterion, every pair stays unrotated or 30 evaluations are reached.
// b: rotated loadings (p x k), t: rotation (k x k), frac: sum of squared
// rotated loadings of each factor over p, h: row lengths. Returns false when
// the evaluation limit ended the rotation (b, t and frac are complete).
bool varimax(const float* a, int32_t p, int32_t k, float* b, float* t, float* frac, float* h, int32_t ld);

// crout: the n x n matrix a replaced by its inverse, det by its determinant,
// computed in 64-bit by Crout's LU decomposition with implicit partial pivoting.
// Status 0 done, 1 order above 500, 2 singular (a row of zeros, or a pivot that
// vanishes against its row's scale); a and det are then left unchanged.
int32_t crout(float* a, int32_t n, float& det, int32_t ld, Console& con);

// ludcmp: LU form in place of the 64-bit matrix a (order n, leading dimension
// ld), pivot record indx (0-based rows), scale work vv, parity d; status 2 when
// singular, else 0.
int32_t ludcmp(double* a, int32_t n, int32_t ld, int32_t* indx, double* vv, double& d, Console& con);
// lubksb: solve LU x = b in place with the form and pivot record of ludcmp.
void lubksb(const double* a, int32_t n, int32_t ld, const int32_t* indx, double* b);

}  // namespace tovrin
