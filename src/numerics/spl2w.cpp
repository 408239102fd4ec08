/*
 * Fits a weighted cubic smoothing spline by solving one symmetric positive-definite band system.
 * spl2w builds a system of n - 2 unknowns with two sub-diagonals, and leq1pb factors it in place
 * with ludapb and solves it with luelpb. spl2w then turns the second differences of the solution
 * into the smoothed values. Band storage keeps the diagonal in column nc + 1 and element (i, j) of
 * the lower triangle in column nc + 1 - (i - j).
 */
#include "numerics/spl2w.h"

#include <algorithm>
#include <cmath>

#include "series/blocks.h"
#include "series/fmt.h"

namespace tovrin {

// Factors A = L Lᵀ row by row and keeps 1/L(i,i) on the diagonal, so the substitutions multiply
// instead of divide. The determinant comes back as d1 · 2^d2, with d1 rescaled by 16 at a time
// into (1/16, 1].
BandFactor ludapb(const BandMatrix& a, double* ul_array) {
  BandFactor f;
  const int32_t n = a.n, nc = a.nc;
  if (n <= 0) return f;
  const BandMatrix ul{ul_array, a.ld, n, nc};
  const int32_t diag = nc + 1;
  // Copy the matrix when the decomposition goes elsewhere.
  if (ul.a != a.a) {
    for (int32_t col = 1; col <= diag; ++col)
      for (int32_t i = 1; i <= n; ++i) ul.at(i, col) = a.at(i, col);
  }
  // Elements of the first rows that lie outside the matrix.
  for (int32_t i = 1; i <= std::min(nc, n); ++i)
    for (int32_t col = 1; col <= diag - i; ++col) ul.at(i, col) = 0.0;

  const double tol = 1.0 / (16.0 * double(n));
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t jfirst = std::max(1, i - nc);
    for (int32_t j = jfirst; j <= i; ++j) {
      // Reduce element (i, j) by the inner product with the earlier rows.
      double s = ul.at(i, diag - (i - j));
      const double aij = s;
      for (int32_t k = jfirst; k < j; ++k) s -= ul.at(i, diag - (i - k)) * ul.at(j, diag - (j - k));
      if (j < i) {
        ul.at(i, diag - (i - j)) = s * ul.at(j, diag);
      } else {
        // A reduced pivot that adds nothing to aij at relative size 1/(16n) (zero, negative or
        // negligible) stops with ier 129, and later rows stay unfactored.
        if (aij + tol * s <= aij) {
          f.ier = 129;
          return f;
        }
        f.d1 *= s;
        while (std::fabs(f.d1) > 1.0) {
          f.d1 *= 0.0625;
          f.d2 += 4.0;
        }
        while (std::fabs(f.d1) <= 0.0625) {
          f.d1 *= 16.0;
          f.d2 -= 4.0;
        }
        ul.at(i, diag) = 1.0 / std::sqrt(s);
      }
    }
  }
  return f;
}

void luelpb(const BandMatrix& ul, const double* b, double* x) {
  const int32_t n = ul.n, nc = ul.nc;
  if (n <= 0) return;
  const int32_t diag = nc + 1;
  // Forward substitution L z = b; rows before the first non-zero element of b
  // stay zero.
  int32_t first = 0;
  for (int32_t i = 1; i <= n; ++i) {
    double s = b[i - 1];
    if (first == 0) {
      if (s == 0.0) {
        x[i - 1] = 0.0;
        continue;
      }
      first = i;
    }
    for (int32_t k = std::max(first, i - nc); k < i; ++k) s -= ul.at(i, diag - (i - k)) * x[k - 1];
    x[i - 1] = s * ul.at(i, diag);
  }
  // Back substitution L^T x = z.
  for (int32_t i = n; i >= 1; --i) {
    double s = x[i - 1];
    for (int32_t k = i + 1; k <= std::min(n, i + nc); ++k) s -= ul.at(k, diag - (k - i)) * x[k - 1];
    x[i - 1] = s * ul.at(i, diag);
  }
}

BandFactor leq1pb(const BandMatrix& a, double* b) {
  const BandFactor f = ludapb(a, a.a);
  if (f.ier != 0) return f;
  luelpb(a, b, b);
  return f;
}

void spl2w(int32_t /*leading_dim*/, int32_t n, const float* y, float* weights, float& p,
           float* smooth, int32_t period, Console& con) {
  static const Format kTooLong{
      "(/t2,'*** series too long for spl2w subroutine ***'/)"};
  static const Format kSolver{"(/1x,'in spl2w ier from leq1pb =',i5,'.')"};
  constexpr int32_t ld = kMaxYears - 2;
  if (n > kMaxYears) {
    con.write(kTooLong, {});
    con.stop("");
  }
  // Work storage for the largest series: band matrix and right-hand side.
  double band[3 * ld];
  double rhs[kMaxYears];
  double v[kMaxYears];

  // Example: a period of 4 gives w = π/2, c = 0 and pd = 6 · 1 / 2 = 3, which is the value passed
  // back in p.
  const double w = 6.2831853076 / double(period);
  const double c = std::cos(w);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  p = float(pd);

  const int32_t m = n - 2;
  // The weights are squared in place, so the caller's array holds the squares on return, even when
  // the solver fails.
  for (int32_t i = 0; i < n; ++i) {
    v[i] = double(weights[i]) * double(weights[i]);
    weights[i] = float(v[i]);
  }
  const BandMatrix a{band, ld, m, 2};
  for (int32_t i = 1; i <= m; ++i) {
    a.at(i, 1) = v[i - 1];
    a.at(i, 2) = -2.0 * (v[i - 1] + v[i]) + 0.3333333333 * pd;
    a.at(i, 3) = v[i - 1] + 4.0 * v[i] + v[i + 1] + 1.3333333333 * pd;
    rhs[i - 1] = double(y[i - 1]) - 2.0 * double(y[i]) + double(y[i + 1]);
  }
  if (m >= 1) {
    a.at(1, 1) = 0.0;
    a.at(1, 2) = 0.0;
  }
  if (m >= 2) a.at(2, 1) = 0.0;

  const BandFactor f = leq1pb(a, rhs);
  // On a solver failure the message waits for the user, and smooth is left as it was.
  if (f.ier != 0) {
    con.write(kSolver, {f.ier});
    con.pause("");
    return;
  }
  // Unknowns outside 1..m count as zero, so each of the n points subtracts the second difference
  // of the padded solution, scaled by its squared weight.
  auto x = [&](int32_t k) { return (k < 1 || k > m) ? 0.0 : rhs[k - 1]; };
  for (int32_t i = 1; i <= n; ++i) {
    const double q = x(i - 2) - 2.0 * x(i - 1) + x(i);
    smooth[i - 1] = float(double(y[i - 1]) - q * double(weights[i - 1]));
  }
}

}  // namespace tovrin
