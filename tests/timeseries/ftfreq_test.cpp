// The lag-window spectrum: a series worked by hand, the trapezoid rule that
// ties the spectrum to the variance, a constant series, a pure cosine, and
// the refusals.
#include "timeseries/ftfreq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tovrin {
namespace {

constexpr double kPi = std::numbers::pi;

struct Spectrum {
  float mean = 0.0f, var = 0.0f;
  std::vector<float> c, f, s;
  int32_t code = 0;
};

Spectrum spectrum(std::vector<float> x, int32_t m, float delta = 1.0f) {
  Spectrum r;
  r.c.assign(std::size_t(std::max(m, 1)), -7.0f);
  r.f.assign(std::size_t(std::max(m, 0)) + 1, -7.0f);
  r.s.assign(std::size_t(std::max(m, 0)) + 1, -7.0f);
  r.mean = r.var = -7.0f;
  r.code = ftfreq(x, m, delta, FtOut{r.mean, r.var, r.c.data(), r.f.data(), r.s.data()});
  return r;
}

// 1, 2, 3, 4 with m = 3, worked by hand: mean 2.5, deviations -1.5 -0.5 0.5
// 1.5, c(0) = 5/4; lag sums 1.25, -1.5, -2.25 over n - k = 3, 2, 1 give
// c = 5/12, -3/4, -9/4. With theta = 0, pi/3, 2pi/3, pi the bracket
// c0/2 + c1 cos + c2 cos 2theta + c3/2 cos(j-1)pi is -10/12, 28/12, -4/12,
// 7/12; the Hamming weights give 7.48, 11.9, 5.89, 1.94 twelfths, each times
// 2/pi: S' = {7.48, 11.9, 5.89, 1.94} / (6 pi).
TEST(Ftfreq, FourValuesByHand) {
  const Spectrum r = spectrum({1, 2, 3, 4}, 3);
  ASSERT_EQ(r.code, kFtDone);
  EXPECT_FLOAT_EQ(r.mean, 2.5f);
  EXPECT_FLOAT_EQ(r.var, 1.25f);
  EXPECT_NEAR(r.c[0], 5.0 / 12.0, 1e-6);
  EXPECT_NEAR(r.c[1], -0.75, 1e-6);
  EXPECT_NEAR(r.c[2], -2.25, 1e-6);
  const double f[4] = {0.0, 1.0 / 6.0, 1.0 / 3.0, 0.5};
  const double s[4] = {7.48, 11.9, 5.89, 1.94};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(r.f[std::size_t(j)], f[j], 1e-7) << j;
    EXPECT_NEAR(r.s[std::size_t(j)], s[j] / (6.0 * kPi), 1e-6) << j;
  }
}

// Every cosine of lags 1..m sums to zero under the trapezoid rule over the
// frequencies 0..pi, and the Hamming smoothing keeps the trapezoid sum, so
// (1/m)[S'(1)/2 + S'(2..m) + S'(m+1)/2] = c(0)/pi for any series (delta 1).
TEST(Ftfreq, TrapezoidMeanIsVarianceOverPi) {
  std::mt19937 gen(533);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  struct Case {
    int n, m;
    bool trend;
  };
  for (const Case c : {Case{9, 3, false}, Case{300, 100, false}, Case{301, 100, true}, Case{1000, 333, true}}) {
    std::vector<float> x(std::size_t(c.n));
    for (int t = 0; t < c.n; ++t) x[std::size_t(t)] = 1.0f + noise(gen) + (c.trend ? 0.01f * float(t) : 0.0f);
    const Spectrum r = spectrum(x, c.m);
    ASSERT_EQ(r.code, kFtDone);
    double trap = (r.s.front() + r.s.back()) / 2.0;
    for (int j = 1; j < c.m; ++j) trap += r.s[std::size_t(j)];
    EXPECT_NEAR(trap / c.m, r.var / kPi, 1e-5 * r.var) << c.n;
    // white noise of variance 1 scatters about 1/pi
    if (!c.trend && c.n == 300) {
      EXPECT_NEAR(r.var, 1.0, 0.2);
    }
  }
}

TEST(Ftfreq, ConstantSeriesHasNoPower) {
  const Spectrum r = spectrum(std::vector<float>(30, -9.99f), 10);
  ASSERT_EQ(r.code, kFtDone);
  EXPECT_FLOAT_EQ(r.mean, -9.99f);
  EXPECT_EQ(r.var, 0.0f);
  for (float v : r.c) EXPECT_EQ(v, 0.0f);
  for (float v : r.s) EXPECT_EQ(v, 0.0f);
}

// cos(2 pi t / 10): all its power at 0.1 cycles a year, f(j) = (j - 1)/200,
// so row 21.
TEST(Ftfreq, CosineOfTenYearsPeaksAtRow21) {
  std::vector<float> x(300);
  for (int t = 0; t < 300; ++t) x[std::size_t(t)] = float(std::cos(2.0 * kPi * (t + 1) / 10.0));
  const Spectrum r = spectrum(x, 100);
  ASSERT_EQ(r.code, kFtDone);
  const auto peak = std::max_element(r.s.begin(), r.s.end()) - r.s.begin();
  EXPECT_EQ(peak + 1, 21);
  EXPECT_FLOAT_EQ(r.f[20], 0.1f);
}

// Refusals leave every output as it was (-7 here).
TEST(Ftfreq, RefusalsLeaveOutputsAlone) {
  struct Case {
    int n, m;
    float delta;
    int32_t code;
  };
  for (const Case c : {Case{8, 2, 1.0f, kFtBadLength}, Case{3, 3, 1.0f, kFtBadLength}, Case{9, 9, 1.0f, kFtBadLength},
                       Case{9, 3, 0.0f, kFtBadInterval}}) {
    std::vector<float> x(std::size_t(c.n));
    for (int t = 0; t < c.n; ++t) x[std::size_t(t)] = float(t * t);
    const std::vector<float> before = x;
    const Spectrum r = spectrum(x, c.m, c.delta);
    EXPECT_EQ(r.code, c.code) << c.n << " " << c.m;
    EXPECT_EQ(r.mean, -7.0f);
    EXPECT_EQ(r.var, -7.0f);
    for (float v : r.s) EXPECT_EQ(v, -7.0f);
    for (float v : r.f) EXPECT_EQ(v, -7.0f);
  }
}

}  // namespace
}  // namespace tovrin
