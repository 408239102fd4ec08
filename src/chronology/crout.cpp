/*
 * Inverts a square 32-bit matrix in 64-bit arithmetic by Crout LU decomposition with implicit
 * partial pivoting. crout copies the matrix into a packed double buffer. ludcmp then factors it in
 * place, recording row swaps in indx and their parity in d. lubksb solves against each unit column
 * to build the inverse one column at a time. The determinant is the parity times the product of
 * the U diagonal, and any failure returns before the caller's matrix is touched.
 */
#include <cmath>
#include <vector>

#include "chronology/linalg.h"

namespace tovrin {

namespace {

constexpr int32_t kMaxOrder = 500;
// An exactly zero pivot is replaced by this value so the division that follows stays finite.
constexpr double kTiny = 1e-20;
// A pivot below this fraction of its row's largest element is taken for zero:
// the matrix came from 32-bit values, so such a pivot is rounding noise.
constexpr double kRelativePivot = 1e-7;

}  // namespace

int32_t ludcmp(double* a, int32_t n, int32_t ld, int32_t* indx, double* vv, double& d, Console& con) {
  auto A = [&](int32_t i, int32_t j) -> double& { return a[std::size_t(j) * std::size_t(ld) + std::size_t(i)]; };
  d = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (int32_t j = 0; j < n; ++j) big = std::max(big, std::fabs(A(i, j)));
    if (big == 0.0) {
      con.pause("*** singular matrix in crout ***");
      return 2;
    }
    // vv holds each row's reciprocal largest magnitude, so pivots are compared as if every row had
    // been scaled to 1.
    vv[i] = 1.0 / big;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) {
      double sum = A(i, j);
      for (int32_t k = 0; k < i; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
    double big = 0.0;
    int32_t imax = j;
    for (int32_t i = j; i < n; ++i) {
      double sum = A(i, j);
      for (int32_t k = 0; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
      const double dum = vv[i] * std::fabs(sum);
      // Because the comparison is >=, the last row with the largest scaled value wins a tie.
      if (dum >= big) big = dum, imax = i;
    }
    // The threshold grows with the order: for n = 10, a scaled pivot of 1e-6 or less is treated as
    // singular.
    if (big <= kRelativePivot * n) {
      con.pause("*** singular matrix in crout ***");
      return 2;
    }
    if (imax != j) {
      for (int32_t k = 0; k < n; ++k) std::swap(A(imax, k), A(j, k));
      d = -d;
      // Row j's scale moves to imax along with its row; vv[j] is not read again.
      vv[imax] = vv[j];
    }
    indx[j] = imax;
    if (j < n - 1) {
      if (A(j, j) == 0.0) A(j, j) = kTiny;
      const double dum = 1.0 / A(j, j);
      for (int32_t i = j + 1; i < n; ++i) A(i, j) *= dum;
    }
  }
  if (A(n - 1, n - 1) == 0.0) A(n - 1, n - 1) = kTiny;
  return 0;
}

void lubksb(const double* a, int32_t n, int32_t ld, const int32_t* indx, double* b) {
  auto A = [&](int32_t i, int32_t j) { return a[std::size_t(j) * std::size_t(ld) + std::size_t(i)]; };
  // ii marks the first nonzero entry of the permuted b, so the forward sums skip its leading
  // zeros.
  int32_t ii = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t ip = indx[i];
    double sum = b[ip];
    b[ip] = b[i];
    if (ii >= 0) {
      for (int32_t k = ii; k < i; ++k) sum -= A(i, k) * b[k];
    } else if (sum != 0.0) {
      ii = i;
    }
    b[i] = sum;
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int32_t k = i + 1; k < n; ++k) sum -= A(i, k) * b[k];
    b[i] = sum / A(i, i);
  }
}

int32_t crout(float* a, int32_t n, float& det, int32_t ld, Console& con) {
  if (n > kMaxOrder) {
    con.pause("*** matrix dimension too large for crout ***");
    return 1;
  }
  if (n <= 0) return 0;
  const std::size_t un = std::size_t(n);
  std::vector<double> lu(un * un), inv(un * un, 0.0), vv(un);
  std::vector<int32_t> indx(un);
  for (std::size_t j = 0; j < un; ++j)
    for (std::size_t i = 0; i < un; ++i) lu[j * un + i] = a[j * std::size_t(ld) + i];
  double d = 1.0;
  if (ludcmp(lu.data(), n, n, indx.data(), vv.data(), d, con) != 0) return 2;
  // d arrives as the swap parity (+1 or -1) and becomes the determinant after this product.
  for (std::size_t j = 0; j < un; ++j) d *= lu[j * un + j];
  for (std::size_t j = 0; j < un; ++j) {
    // inv starts zeroed, so each column is the unit vector e_j before it is solved in place.
    inv[j * un + j] = 1.0;
    lubksb(lu.data(), n, n, indx.data(), inv.data() + j * un);
  }
  // Nothing is written back until every step has succeeded, so on failure a and det keep their
  // values.
  det = float(d);
  for (std::size_t j = 0; j < un; ++j)
    for (std::size_t i = 0; i < un; ++i) a[j * std::size_t(ld) + i] = float(inv[j * un + i]);
  return 0;
}

}  // namespace tovrin
