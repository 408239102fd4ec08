#include "timeseries/memcof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tovrin {
namespace {

struct Fit {
  int32_t p = -1;
  float rsq = -1;
  std::vector<float> coef;
};

Fit fit(std::vector<float>& x, int m, int32_t flag, const std::vector<int32_t>* mask = nullptr) {
  std::vector<float> f(x.size()), b(x.size());
  const ArFit a = mask ? memcof1(x, *mask, {m, flag}, {f, b}) : memcof(x, {m, flag}, {f, b});
  Fit r;
  r.p = a.order;
  r.rsq = a.rsq;
  EXPECT_EQ(a.coef.size(), std::size_t(a.order));  // one coefficient a lag
  r.coef.assign(std::size_t(m), 42.0f);  // sentinel: nothing beyond the order
  std::copy(a.coef.begin(), a.coef.end(), r.coef.begin());
  return r;
}

// x(t) = a1 x(t-1) + a2 x(t-2) + e(t), standard normal e, after a burn-in.
std::vector<float> simulate(double a1, double a2, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> e(0.0, 1.0);
  std::vector<float> x;
  double y1 = 0, y2 = 0;
  for (int t = -200; t < n; ++t) {
    const double y = a1 * y1 + a2 * y2 + e(gen);
    y2 = y1;
    y1 = y;
    if (t >= 0) x.push_back(float(y + 10.0));
  }
  return x;
}

TEST(Memcof, FirstOrderOfAStraightLine) {
  std::vector<float> x{1, 2, 3, 4, 5};
  const auto r = fit(x, 2, 1);
  // Deviations -2..2: f = (-2,-1,0,1), b = (-1,0,1,2); num 4, den 12,
  // reflection 2*4/12 = 2/3; r-squared 1 - (1 - 4/9) = 4/9.
  EXPECT_EQ(r.p, 1);
  EXPECT_NEAR(r.coef[0], 2.0f / 3.0f, 1e-6);
  EXPECT_NEAR(r.rsq, 4.0f / 9.0f, 1e-6);
  EXPECT_EQ(r.coef[1], 42.0f);
  EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 4, 5}));  // restored

  // Order 2 by hand: errors after order 1 are f = (-4/3, -1, -2/3) and
  // b = (2/3, 1, 4/3); num -25/9, den 58/9, reflection -25/29. Levinson:
  // a1 = 2/3 + (25/29)(2/3) = 36/29; v(2) = (10/9)(216/841), r² = 6489/7569.
  const auto r2 = fit(x, 3, 1);
  EXPECT_EQ(r2.p, 2);
  EXPECT_NEAR(r2.coef[0], 36.0 / 29.0, 1e-5);
  EXPECT_NEAR(r2.coef[1], -25.0 / 29.0, 1e-5);
  EXPECT_NEAR(r2.rsq, 6489.0 / 7569.0, 1e-5);
}

TEST(Memcof, OrderZeroWhenAskedForIt) {
  std::vector<float> x{1, 3, 2, 5, 4, 6};
  for (int32_t flag : {1, 0}) {
    const auto r = fit(x, 1, flag);
    EXPECT_EQ(r.p, 0);
    EXPECT_EQ(r.rsq, 0.0f);
    EXPECT_EQ(r.coef[0], 42.0f);  // no coefficient written
  }
}

TEST(Memcof, RecoversSimulatedProcesses) {
  auto x1 = simulate(0.6, 0.0, 3000, 7);
  auto r1 = fit(x1, 2, 1);
  ASSERT_EQ(r1.p, 1);
  EXPECT_NEAR(r1.coef[0], 0.6, 0.04);
  // An AR(1) has r-squared phi².
  EXPECT_NEAR(r1.rsq, 0.36, 0.04);

  auto x2 = simulate(0.5, -0.3, 3000, 11);
  auto r2 = fit(x2, 3, 1);
  ASSERT_EQ(r2.p, 2);
  EXPECT_NEAR(r2.coef[0], 0.5, 0.05);
  EXPECT_NEAR(r2.coef[1], -0.3, 0.05);

  // The criterion finds the first order of a strong AR(1).
  auto x3 = simulate(0.7, 0.0, 1000, 5);
  auto r3 = fit(x3, 11, 0);
  EXPECT_EQ(r3.p, 1);
  EXPECT_NEAR(r3.coef[0], 0.7, 0.06);
}

TEST(Memcof, WhiteNoiseHasOrderZero) {
  // Order 1 beats the white-noise model only when N ln(1 - d²) < -2.02, i.e.
  // a lag-1 reflection above about 0.064 for N = 500; samples whose first two
  // autocorrelations stay well below that must give order 0.
  int checked = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    auto x = simulate(0.0, 0.0, 500, seed);
    double mean = 0, c0 = 0, c1 = 0, c2 = 0;
    for (float v : x) mean += v;
    mean /= 500;
    for (int t = 0; t < 500; ++t) {
      c0 += (x[t] - mean) * (x[t] - mean);
      if (t >= 1) c1 += (x[t] - mean) * (x[t - 1] - mean);
      if (t >= 2) c2 += (x[t] - mean) * (x[t - 2] - mean);
    }
    if (std::fabs(c1 / c0) > 0.03 || std::fabs(c2 / c0) > 0.03) continue;
    ++checked;
    const auto r = fit(x, 11, 0);
    EXPECT_EQ(r.p, 0) << seed;
    EXPECT_EQ(r.rsq, 0.0f);
  }
  EXPECT_GT(checked, 3);
}

TEST(Memcof, CriterionFallsBackToWhiteNoise) {
  // 1..5: AIC(0) = 5 ln 2 + 2 = 5.47; order 1 (v = 10/9) gives AICc
  // 5 ln(10/9) + 4 + 12/2 = 10.53; order 2 (reflection -25/29, v = 0.285)
  // gives 5 ln 0.285 + 6 + 24 = 23.73, an increase: order 1 is the first
  // minimum, but it is worse than white noise, so order 0.
  std::vector<float> x{1, 2, 3, 4, 5};
  auto r = fit(x, 11, 0);
  EXPECT_EQ(r.p, 0);
  EXPECT_EQ(r.rsq, 0.0f);
  EXPECT_EQ(r.coef[0], 42.0f);
  // A constant series has nothing to fit.
  std::vector<float> c(20, 3.0f);
  r = fit(c, 11, 0);
  EXPECT_EQ(r.p, 0);
  EXPECT_EQ(r.rsq, 0.0f);
  EXPECT_EQ(c, std::vector<float>(20, 3.0f));
  // Four values leave no room for the criterion at order 2: the fit stops at
  // order 1 without an error.
  std::vector<float> s{1, 3, 2, 4};
  r = fit(s, 11, 0);
  EXPECT_LE(r.p, 1);
  EXPECT_TRUE(std::isfinite(r.rsq));
}

// A short series: with N = 8 the AICc is defined up to order 5 (N - k - 2 >
// 0); the choice stops there at the latest, with the coefficients of the
// order it returns, and never reads past the defined criteria.
TEST(Memcof, ShortSeriesStopsAtTheLastDefinedCriterion) {
  std::vector<float> x{1.0f, 1.8f, 2.9f, 3.6f, 4.8f, 5.5f, 6.9f, 7.7f};
  const auto r = fit(x, 11, 0);
  ASSERT_GE(r.p, 0);
  ASSERT_LE(r.p, 5);
  EXPECT_TRUE(std::isfinite(r.rsq));
  if (r.p > 0) {
    const auto fixed = fit(x, r.p + 1, 1);
    for (int k = 0; k < r.p; ++k) EXPECT_EQ(r.coef[std::size_t(k)], fixed.coef[std::size_t(k)]) << k;
    EXPECT_EQ(r.rsq, fixed.rsq);
  }
}

TEST(Memcof1, MaskedFitMatchesUnmaskedAndIgnoresPlaceholders) {
  auto x = simulate(0.5, 0.0, 300, 3);
  std::vector<int32_t> all(x.size(), 4);
  auto y = x;
  const auto a = fit(x, 3, 1);
  const auto b = fit(y, 3, 1, &all);
  EXPECT_EQ(a.p, b.p);
  EXPECT_EQ(a.rsq, b.rsq);
  EXPECT_EQ(a.coef, b.coef);

  // Empty years inside and at the ends hold a placeholder (0 or 1.0 in a
  // chronology); what it is must not change the fit.
  std::vector<int32_t> mask(x.size(), 3);
  for (int t : {0, 1, 100, 101, 102, 299}) mask[t] = 0;
  auto z1 = x, z2 = x;
  for (std::size_t t = 0; t < x.size(); ++t) {
    if (mask[t] == 0) {
      z1[t] = 1.0f;
      z2[t] = 500.0f;
    }
  }
  const auto c1 = fit(z1, 11, 0, &mask);
  const auto c2 = fit(z2, 11, 0, &mask);
  EXPECT_EQ(c1.p, c2.p);
  EXPECT_EQ(c1.rsq, c2.rsq);
  EXPECT_EQ(c1.coef, c2.coef);
  EXPECT_GE(c1.p, 1);
  const auto d = fit(z2, 2, 1, &mask);
  EXPECT_NEAR(d.coef[0], 0.5, 0.1);
  EXPECT_EQ(z2[100], 500.0f);  // years outside the mask are left alone
}

}  // namespace
}  // namespace tovrin
