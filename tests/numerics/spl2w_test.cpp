#include "numerics/spl2w.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/spline.h"
#include "series/io.h"

namespace tovrin {
namespace {

std::vector<float> irregular(int n) {
  std::vector<float> y(n);
  for (int i = 0; i < n; ++i)
    y[i] = float(1.5 + 0.004 * i + 0.6 * std::sin(0.29 * i) + 0.2 * std::cos(2.3 * i));
  return y;
}

// Dense Gaussian elimination with partial pivoting, independent of the band
// solver: solves A x = b for a full n x n row-major A.
std::vector<double> dense_solve(std::vector<double> a, std::vector<double> b, int n) {
  for (int k = 0; k < n; ++k) {
    int piv = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[piv * n + k])) piv = i;
    for (int j = 0; j < n; ++j) std::swap(a[k * n + j], a[piv * n + j]);
    std::swap(b[k], b[piv]);
    for (int i = k + 1; i < n; ++i) {
      const double f = a[i * n + k] / a[k * n + k];
      for (int j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int j = i + 1; j < n; ++j) s -= a[i * n + j] * x[j];
    x[i] = s / a[i * n + i];
  }
  return x;
}

// The weighted spline written densely: with D the (n-2) x n second-difference
// matrix, V = diag(w^2) and Q the tridiagonal (1/6, 2/3, 1/6) matrix,
// (D V D' + p Q') x = D y with Q' = 2 Q (entries p/3 and 4p/3), smooth = y - V D' x.
std::vector<double> dense_spl2w(const std::vector<float>& y, const std::vector<float>& w,
                                int period) {
  const int n = int(y.size()), m = n - 2;
  const double c = std::cos(6.2831853076 / period);
  const double p = 6.0 * (c - 1) * (c - 1) / (c + 2);
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = double(w[i]) * double(w[i]);
  std::vector<double> a(std::size_t(m) * m, 0.0), r(m);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      double s = 0.0;  // row i of D times V times row j of D
      for (int k = 0; k < n; ++k) {
        const double di = k == i ? 1 : k == i + 1 ? -2 : k == i + 2 ? 1 : 0;
        const double dj = k == j ? 1 : k == j + 1 ? -2 : k == j + 2 ? 1 : 0;
        s += di * v[k] * dj;
      }
      if (i == j) s += 4.0 * p / 3.0;
      if (std::abs(i - j) == 1) s += p / 3.0;
      a[std::size_t(i) * m + j] = s;
    }
    r[i] = double(y[i]) - 2.0 * y[i + 1] + y[i + 2];
  }
  const std::vector<double> x = dense_solve(a, r, m);
  std::vector<double> out(n);
  for (int k = 0; k < n; ++k) {
    double q = 0.0;  // (D' x)_k
    for (int i = 0; i < m; ++i) {
      const double di = k == i ? 1 : k == i + 1 ? -2 : k == i + 2 ? 1 : 0;
      q += di * x[i];
    }
    out[k] = y[k] - v[k] * q;
  }
  return out;
}

TEST(Spl2w, EqualWeightsGiveTheUnweightedSpline) {
  for (int period : {5, 30, 200}) {
    const int n = 120;
    std::vector<float> y = irregular(n), w(n, 1.0f), sw(n), s(n);
    ScriptConsole con;
    float pw, p;
    spl2w(5000, n, y.data(), w.data(), pw, sw.data(), period, con);
    spline(n, y.data(), s.data(), p, period, con);
    EXPECT_NEAR(pw, p, 1e-6f * std::max(1.0f, p));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(sw[i], s[i], 1e-5f) << period << " " << i;
    for (int i = 0; i < n; ++i) EXPECT_EQ(w[i], 1.0f);
  }
}

TEST(Spl2w, BandSolverAgreesWithADenseSolve) {
  // Weights 1 on present years and 999 on a run of "missing" ones.
  const int n = 60;
  std::vector<float> y = irregular(n), w(n, 1.0f);
  for (int i = 25; i < 31; ++i) {
    y[i] = -9.99f;
    w[i] = 999.0f;
  }
  for (int period : {4, 20}) {
    std::vector<float> ww = w, s(n);
    const std::vector<double> ref = dense_spl2w(y, w, period);
    ScriptConsole con;
    float p;
    spl2w(5000, n, y.data(), ww.data(), p, s.data(), period, con);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(s[i], ref[i], 2e-4 * std::max(1.0, std::fabs(ref[i]))) << i;
    // Weights come back squared.
    EXPECT_EQ(ww[0], 1.0f);
    EXPECT_EQ(ww[27], 998001.0f);
    // The bridged run follows its neighbours, not the -9.99 in it.
    for (int i = 25; i < 31; ++i) EXPECT_GT(s[i], 0.5f) << i;
  }
}

TEST(BandSolver, HandExample) {
  // A = [4 2 0; 2 5 2; 0 2 5] (half-bandwidth 1), b = A (1, 2, 3)' = (8, 18, 19).
  // L: l11 = 2, l21 = 1, l22 = 2, l32 = 1, l33 = 2; det = 64 = 1 * 2^6.
  const int ld = 3;
  std::vector<double> a = {0, 2, 2, 4, 5, 5};  // column 1 sub-diagonal, column 2 diagonal
  std::vector<double> b = {8, 18, 19};
  const BandFactor f = leq1pb({a.data(), ld, 3, 1}, b.data());
  const double d1 = f.d1, d2 = f.d2;
  EXPECT_EQ(f.ier, 0);
  EXPECT_NEAR(b[0], 1.0, 1e-14);
  EXPECT_NEAR(b[1], 2.0, 1e-14);
  EXPECT_NEAR(b[2], 3.0, 1e-14);
  EXPECT_GT(std::fabs(d1), 0.0625);
  EXPECT_LE(std::fabs(d1), 1.0);
  EXPECT_NEAR(d1 * std::pow(2.0, d2), 64.0, 1e-12);
  // Stored: reciprocal diagonal of L and its sub-diagonal.
  EXPECT_NEAR(a[3], 0.5, 1e-15);
  EXPECT_NEAR(a[1], 1.0, 1e-15);
  EXPECT_NEAR(a[2], 1.0, 1e-15);
}

TEST(BandSolver, NotPositiveDefiniteGives129) {
  // [1 2; 2 1] has eigenvalues 3 and -1.
  std::vector<double> a = {0, 2, 1, 1};
  std::vector<double> b = {1, 1};
  const BandFactor f = leq1pb({a.data(), 2, 2, 1}, b.data());
  EXPECT_EQ(f.ier, 129);
  EXPECT_EQ(b[0], 1.0);  // no substitution after a failed decomposition
}

}  // namespace
}  // namespace tovrin
