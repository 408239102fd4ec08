#include "numerics/spl2w.h"

#include <algorithm>
#include <cmath>

#include "series/blocks.h"
#include "series/fmt.h"

namespace tovrin {

namespace {
inline double& at(double* a, int32_t ld, int32_t i, int32_t col) {
  return a[std::size_t(col - 1) * std::size_t(ld) + std::size_t(i - 1)];
}
inline double at(const double* a, int32_t ld, int32_t i, int32_t col) {
  return a[std::size_t(col - 1) * std::size_t(ld) + std::size_t(i - 1)];
}
}  // namespace

void ludapb(int32_t ld, const double* a, int32_t n, int32_t nc, int32_t /*lda*/, double* ul,
            int32_t /*ldul*/, double& d1, double& d2, int32_t& ier) {
  d1 = 1.0;
  d2 = 0.0;
  ier = 0;
  if (n <= 0) return;
  const int32_t diag = nc + 1;
  // Copy the matrix when the decomposition goes elsewhere.
  if (ul != a) {
    for (int32_t col = 1; col <= diag; ++col)
      for (int32_t i = 1; i <= n; ++i) at(ul, ld, i, col) = at(a, ld, i, col);
  }
  // Elements of the first rows that lie outside the matrix.
  for (int32_t i = 1; i <= std::min(nc, n); ++i)
    for (int32_t col = 1; col <= diag - i; ++col) at(ul, ld, i, col) = 0.0;

  const double tol = 1.0 / (16.0 * double(n));
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t jfirst = std::max(1, i - nc);
    for (int32_t j = jfirst; j <= i; ++j) {
      // Reduce element (i, j) by the inner product with the earlier rows.
      double s = at(ul, ld, i, diag - (i - j));
      const double aij = s;
      for (int32_t k = jfirst; k < j; ++k)
        s -= at(ul, ld, i, diag - (i - k)) * at(ul, ld, j, diag - (j - k));
      if (j < i) {
        at(ul, ld, i, diag - (i - j)) = s * at(ul, ld, j, diag);
      } else {
        if (aij + tol * s <= aij) {
          ier = 129;
          return;
        }
        d1 *= s;
        while (std::fabs(d1) > 1.0) {
          d1 *= 0.0625;
          d2 += 4.0;
        }
        while (std::fabs(d1) <= 0.0625) {
          d1 *= 16.0;
          d2 -= 4.0;
        }
        at(ul, ld, i, diag) = 1.0 / std::sqrt(s);
      }
    }
  }
}

void luelpb(int32_t ld, const double* ul, const double* b, int32_t n, int32_t nc, int32_t /*ldx*/,
            double* x) {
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
    for (int32_t k = std::max(first, i - nc); k < i; ++k) s -= at(ul, ld, i, diag - (i - k)) * x[k - 1];
    x[i - 1] = s * at(ul, ld, i, diag);
  }
  // Back substitution L^T x = z.
  for (int32_t i = n; i >= 1; --i) {
    double s = x[i - 1];
    for (int32_t k = i + 1; k <= std::min(n, i + nc); ++k) s -= at(ul, ld, k, diag - (k - i)) * x[k - 1];
    x[i - 1] = s * at(ul, ld, i, diag);
  }
}

void leq1pb(int32_t ld, double* a, int32_t n, int32_t nc, int32_t lda, double* b, int32_t ldb,
            int32_t /*nrhs*/, int32_t /*digits*/, double& d1, double& d2, int32_t& ier) {
  ier = 0;
  ludapb(ld, a, n, nc, lda, a, lda, d1, d2, ier);
  if (ier != 0) return;
  luelpb(ld, a, b, n, nc, ldb, b);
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

  const double w = 6.2831853076 / double(period);
  const double c = std::cos(w);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  p = float(pd);

  const int32_t m = n - 2;
  for (int32_t i = 0; i < n; ++i) {
    v[i] = double(weights[i]) * double(weights[i]);
    weights[i] = float(v[i]);
  }
  for (int32_t i = 1; i <= m; ++i) {
    at(band, ld, i, 1) = v[i - 1];
    at(band, ld, i, 2) = -2.0 * (v[i - 1] + v[i]) + 0.3333333333 * pd;
    at(band, ld, i, 3) = v[i - 1] + 4.0 * v[i] + v[i + 1] + 1.3333333333 * pd;
    rhs[i - 1] = double(y[i - 1]) - 2.0 * double(y[i]) + double(y[i + 1]);
  }
  if (m >= 1) {
    at(band, ld, 1, 1) = 0.0;
    at(band, ld, 1, 2) = 0.0;
  }
  if (m >= 2) at(band, ld, 2, 1) = 0.0;

  double d1 = 0, d2 = 0;
  int32_t ier = 0;
  leq1pb(ld, band, m, 2, ld, rhs, ld, 1, 10, d1, d2, ier);
  if (ier != 0) {
    con.write(kSolver, {ier});
    con.pause("");
    return;
  }
  auto x = [&](int32_t k) { return (k < 1 || k > m) ? 0.0 : rhs[k - 1]; };
  for (int32_t i = 1; i <= n; ++i) {
    const double q = x(i - 2) - 2.0 * x(i - 1) + x(i);
    smooth[i - 1] = float(double(y[i - 1]) - q * double(weights[i - 1]));
  }
}

}  // namespace tovrin
