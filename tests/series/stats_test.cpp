#include "series/stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tovrin {
namespace {

Moments run_moment(const std::vector<float>& x) { return moment(x); }

Moments run_moment1(const std::vector<float>& x, const std::vector<int32_t>& mask) { return moment1(x, mask); }

void expect_near_rel(float got, double want, const char* what) {
  EXPECT_NEAR(got, want, 2e-6 * std::max(1.0, std::fabs(want))) << what;
}

TEST(Moment, OneToFive) {
  // x = 1..5: m = 3, d = -2,-1,0,1,2.
  const Moments r = run_moment({1, 2, 3, 4, 5});
  expect_near_rel(r.ave, 3.0, "mean");
  expect_near_rel(r.adev, 1.2, "adev");          // (2+1+0+1+2)/5
  expect_near_rel(r.var, 2.5, "var");            // (4+1+0+1+4)/4
  expect_near_rel(r.sdev, std::sqrt(2.5), "sd");  // 1.5811388
  expect_near_rel(r.skew, 0.0, "skew");          // sum d^3 = 0
  // sum d^4 = 34; 34 / (2.5^2 * 5) = 1.088; factor 5*5*6 / (3*4*2) = 6.25 -> 6.8
  expect_near_rel(r.curt, 6.8, "kurtosis");
  // pairs: 1/1.5 + 1/2.5 + 1/3.5 + 1/4.5 = 1488/945, over 4 pairs
  expect_near_rel(r.sens, 1488.0 / 945.0 / 4.0, "sens");
  // sp^2 = 2.5*4/5 = 2; sum d(i-1)d(i) = 2+0+0+2 = 4 -> 4/2 = 2, over n = 5
  expect_near_rel(r.ac1, 0.4, "ac1");
}

TEST(Moment, SkewedFourValues) {
  // x = 1,2,3,10: m = 4, d = -3,-2,-1,6; sum|d| = 12, sum d^2 = 50,
  // sum d^3 = 180, sum d^4 = 1394; v = 50/3.
  const Moments r = run_moment({1, 2, 3, 10});
  const double v = 50.0 / 3.0;
  expect_near_rel(r.adev, 3.0, "adev");
  expect_near_rel(r.var, v, "var");
  // 180 / (s^3 * 4) * sqrt(3*4) / 2 * (8.5/4 + 1) = 3.57972
  expect_near_rel(r.skew, 180.0 / (std::pow(v, 1.5) * 4.0) * std::sqrt(12.0) / 2.0 * 3.125,
                  "skew");
  // 1394 / (v^2 * 4) * 4*4*5 / (2*3*1) = 16.7280
  expect_near_rel(r.curt, 1394.0 / (v * v * 4.0) * 80.0 / 6.0, "kurtosis");
  // 1/1.5 + 1/2.5 + 7/6.5 over 3 pairs
  expect_near_rel(r.sens, (1 / 1.5 + 1 / 2.5 + 7 / 6.5) / 3.0, "sens");
  // sp^2 = 50/4 = 12.5; products 6 + 2 - 6 = 2 -> 2/12.5 = 0.16, over 4
  expect_near_rel(r.ac1, 0.04, "ac1");
}

TEST(Moment, TwoValuesUseNoSmallSampleFactors) {
  // x = 1,3: d = -1,1; v = 2; skew 0 / ..., kurtosis 2 / (4 * 2) = 0.25 (factor 1);
  // sens |3-1| / 2 = 1; sp = 1, z = -1,1 -> -1 / 2.
  const Moments r = run_moment({1, 3});
  expect_near_rel(r.ave, 2.0, "mean");
  expect_near_rel(r.adev, 1.0, "adev");
  expect_near_rel(r.var, 2.0, "var");
  expect_near_rel(r.sdev, std::sqrt(2.0), "sd");
  expect_near_rel(r.skew, 0.0, "skew");
  expect_near_rel(r.curt, 0.25, "kurtosis");
  expect_near_rel(r.sens, 1.0, "sens");
  expect_near_rel(r.ac1, -0.5, "ac1");
}

TEST(Moment, UndefinedPatterns) {
  const float u = kUndefined;
  Moments r = run_moment({});
  for (float v : {r.ave, r.adev, r.sdev, r.var, r.skew, r.curt, r.sens, r.ac1}) EXPECT_EQ(v, u);

  r = run_moment({0.75f});
  EXPECT_EQ(r.ave, 0.75f);
  for (float v : {r.adev, r.sdev, r.var, r.skew, r.curt, r.sens, r.ac1}) EXPECT_EQ(v, u);

  // Constant series: variance, deviation and sensitivity 0, the rest undefined.
  r = run_moment(std::vector<float>(10, 1.25f));
  EXPECT_EQ(r.ave, 1.25f);
  EXPECT_EQ(r.adev, 0.0f);
  EXPECT_EQ(r.var, 0.0f);
  EXPECT_EQ(r.sens, 0.0f);
  for (float v : {r.sdev, r.skew, r.curt, r.ac1}) EXPECT_EQ(v, u);
}

TEST(Moment, NonPositivePairMeanCountsButAddsNothing) {
  // pairs (-2,-1): mean -1.5, adds 0; (-1,4): |5/1.5|; over 2 pairs.
  const Moments r = run_moment({-2, -1, 4});
  expect_near_rel(r.sens, (5.0 / 1.5) / 2.0, "sens");
}

TEST(Moment, LeavesSeriesUntouched) {
  // Values whose standardize-and-restore round trip would not be exact.
  std::vector<float> x = {0.1f, 0.7f, 1.3f, 0.003f, 2.9f, 1.1f, 0.37f, 0.41f};
  const std::vector<float> before = x;
  run_moment(x);
  EXPECT_EQ(0, std::memcmp(x.data(), before.data(), x.size() * sizeof(float)));
  run_moment1(x, {1, 1, 0, 1, 1, 1, 0, 1});
  EXPECT_EQ(0, std::memcmp(x.data(), before.data(), x.size() * sizeof(float)));
}

TEST(Moment1, AllMaskedMatchesMomentButAutocorrelationPerPair) {
  const std::vector<float> x = {0.8f, 1.3f, 0.9f, 1.7f, 1.1f, 0.6f, 1.4f};
  const Moments a = run_moment(x);
  const Moments b = run_moment1(x, std::vector<int32_t>(x.size(), 3));
  EXPECT_EQ(a.ave, b.ave);
  EXPECT_EQ(a.adev, b.adev);
  EXPECT_EQ(a.sdev, b.sdev);
  EXPECT_EQ(a.var, b.var);
  EXPECT_EQ(a.skew, b.skew);
  EXPECT_EQ(a.curt, b.curt);
  EXPECT_EQ(a.sens, b.sens);
  // moment divides by n = 7, moment1 by the 6 pairs.
  EXPECT_NEAR(b.ac1, a.ac1 * 7.0f / 6.0f, 1e-6f);
}

TEST(Moment1, GapsBreakPairs) {
  // Masked values 1,2,_,4,5,6 -> k = 5, m = 3.6, d = -2.6,-1.6,0.4,1.4,2.4.
  const Moments r = run_moment1({1, 2, 3, 4, 5, 6}, {1, 1, 0, 2, 1, 1});
  expect_near_rel(r.ave, 3.6, "mean");
  expect_near_rel(r.adev, 8.4 / 5.0, "adev");  // 2.6+1.6+0.4+1.4+2.4
  expect_near_rel(r.var, 17.2 / 4.0, "var");   // 6.76+2.56+0.16+1.96+5.76
  // adjacent masked pairs (1,2), (4,5), (5,6): 1/1.5 + 1/4.5 + 1/5.5, over 3
  expect_near_rel(r.sens, (1 / 1.5 + 1 / 4.5 + 1 / 5.5) / 3.0, "sens");
  // sp^2 = 17.2/5; products 4.16 + 0.56 + 3.36 = 8.08 -> 8.08 / 3.44, over 3 pairs
  expect_near_rel(r.ac1, 8.08 / 3.44 / 3.0, "ac1");
}

TEST(Moment1, UndefinedPatterns) {
  const float u = kUndefined;
  // No element masked: nothing can be computed, not even the mean.
  Moments r = run_moment1({1, 2, 3}, {0, -1, 0});
  for (float v : {r.ave, r.adev, r.sdev, r.var, r.skew, r.curt, r.sens, r.ac1}) {
    EXPECT_EQ(v, u);
    EXPECT_FALSE(std::isnan(v));
  }
  // One element masked.
  r = run_moment1({1, 2, 3}, {0, 5, 0});
  EXPECT_EQ(r.ave, 2.0f);
  for (float v : {r.adev, r.sdev, r.var, r.skew, r.curt, r.sens, r.ac1}) EXPECT_EQ(v, u);
  // No two adjacent elements masked: 1,3,5 -> m 3, v 4, sd 2; pairs undefined;
  // kurtosis 32 / (16*3) with no factor below 4 values.
  r = run_moment1({1, 2, 3, 4, 5}, {1, 0, 1, 0, 1});
  expect_near_rel(r.ave, 3.0, "mean");
  expect_near_rel(r.adev, 4.0 / 3.0, "adev");
  expect_near_rel(r.var, 4.0, "var");
  expect_near_rel(r.sdev, 2.0, "sd");
  // skew 0 (sum d^3 = 0) times its factor for three values
  expect_near_rel(r.skew, 0.0, "skew");
  expect_near_rel(r.curt, 32.0 / 48.0, "kurtosis");
  EXPECT_EQ(r.sens, u);
  EXPECT_EQ(r.ac1, u);
  // Constant over the mask.
  r = run_moment1({2, 2, 9, 2}, {1, 1, 0, 1});
  EXPECT_EQ(r.ave, 2.0f);
  EXPECT_EQ(r.var, 0.0f);
  EXPECT_EQ(r.sens, 0.0f);
  for (float v : {r.sdev, r.skew, r.curt, r.ac1}) EXPECT_EQ(v, u);
}

struct Summary {
  float med, uh, lh, spread, lo, hi;
};

TEST(Mfs, HingesForFourToSevenValues) {
  struct Case {
    std::vector<float> x;
    Summary want;  // halves share the middle value when n is odd
  };
  const Case cases[] = {
      {{4, 1, 3, 2}, {2.5f, 3.5f, 1.5f, 2, 1, 4}},           // halves 1,2 | 3,4
      {{5, 3, 1, 4, 2}, {3, 4, 2, 2, 1, 5}},                 // halves 1,2,3 | 3,4,5
      {{6, 1, 5, 2, 4, 3}, {3.5f, 5, 2, 3, 1, 6}},           // halves 1,2,3 | 4,5,6
      {{7, 1, 6, 2, 5, 3, 4}, {4, 5.5f, 2.5f, 3, 1, 7}},     // halves 1..4 | 4..7
      {{2.5f}, {2.5f, 2.5f, 2.5f, 0, 2.5f, 2.5f}},
  };
  for (const auto& c : cases) {
    std::vector<float> x = c.x;
    Summary s{};
    mfs(x.data(), static_cast<int>(x.size()), s.med, s.uh, s.lh, s.spread, s.lo, s.hi);
    const auto n = x.size();
    EXPECT_EQ(s.med, c.want.med) << n;
    EXPECT_EQ(s.uh, c.want.uh) << n;
    EXPECT_EQ(s.lh, c.want.lh) << n;
    EXPECT_EQ(s.spread, c.want.spread) << n;
    EXPECT_EQ(s.lo, c.want.lo) << n;
    EXPECT_EQ(s.hi, c.want.hi) << n;
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end())) << n;
  }
}

TEST(Mfs1, SelectsByWeightAndLeavesInputAlone) {
  const std::vector<float> x = {9, -1, 5, 3, 7, 2};
  const std::vector<float> w = {1, 0, 1, -1, 0.5f, 1};
  std::vector<float> work(x.size(), -5.0f);
  Summary s{};
  mfs1(x.data(), work.data(), w.data(), static_cast<int>(x.size()), s.med, s.uh, s.lh,
       s.spread, s.lo, s.hi);
  // selected 9,5,7,2 -> 2,5,7,9: median 6, hinges 3.5 and 8
  EXPECT_EQ(s.med, 6.0f);
  EXPECT_EQ(s.lh, 3.5f);
  EXPECT_EQ(s.uh, 8.0f);
  EXPECT_EQ(s.spread, 4.5f);
  EXPECT_EQ(s.lo, 2.0f);
  EXPECT_EQ(s.hi, 9.0f);
  EXPECT_EQ(x, (std::vector<float>{9, -1, 5, 3, 7, 2}));
  EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 4), (std::vector<float>{2, 5, 7, 9}));
}

TEST(Qcksrt, MatchesStdSort) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> real(-100.0f, 100.0f);
  std::uniform_int_distribution<int> small(0, 9);
  std::vector<std::vector<float>> inputs = {{}, {1.0f}, {2, 1}, {3, 1, 2, 3, 1, 2, 0},
                                            {8, 7, 6, 5, 4, 3, 2, 1}};
  std::vector<float> up(10000), down(10000), equal(10000, 0.5f), rnd(10000), dups(10000),
      pipe(10000);
  for (int i = 0; i < 10000; ++i) {
    up[i] = static_cast<float>(i) * 0.25f;
    down[i] = static_cast<float>(10000 - i);
    rnd[i] = real(gen);
    dups[i] = static_cast<float>(small(gen));
    pipe[i] = static_cast<float>(std::min(i, 9999 - i));
  }
  for (auto* v : {&up, &down, &equal, &rnd, &dups, &pipe}) inputs.push_back(*v);
  for (int n = 9; n <= 40; ++n) {
    std::vector<float> v(n);
    for (auto& e : v) e = real(gen);
    inputs.push_back(v);
  }
  for (const auto& in : inputs) {
    std::vector<float> got = in, want = in;
    qcksrt(static_cast<int>(got.size()), got.data());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "n = " << in.size();
  }
}

// Samples of a year's size (a few hundred to a few thousand values, sorted
// by their bits): negative and positive values, ties, infinities and +0 come
// out as std::sort puts them, bit for bit; a sample with a negative zero
// still comes out ascending.
TEST(Qcksrt, YearSizedSamplesToTheBit) {
  std::mt19937 gen(4711);
  std::uniform_real_distribution<float> real(-3.0f, 3.0f);
  const float inf = std::numeric_limits<float>::infinity();
  for (int n : {255, 256, 1500, 4096, 4097}) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (auto& e : x) {
      e = std::round(real(gen) * 100.0f) / 100.0f;  // ties
      if (e == 0.0f) e = 0.0f;                         // +0 only
    }
    x[7] = inf, x[11] = -inf, x[13] = 1.0e-40f, x[17] = -1.0e-40f;  // and two subnormals
    std::vector<float> got = x, want = x;
    qcksrt(n, got.data());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(float)), 0) << "n = " << n;

    x[19] = -0.0f;  // the quicksort's own order of -0 and +0
    got = x;
    qcksrt(n, got.data());
    want = x;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "n = " << n;  // by value: -0 equals +0
  }
}

// The sort by bits declines, leaving the sample as it was to the bit, a
// sample holding a negative zero or a value that is not a number (their
// order is the quicksort's to give), and one beyond its 4096 values.
TEST(Qcksrt, SortByBitsLeavesWhatItCannotOrderAlike) {
  std::vector<float> base(300);
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = float((i * 37) % 101) / 10.0f - 5.0f;
  for (const float odd : {-0.0f, std::nanf("")}) {
    std::vector<float> x = base;
    x[150] = odd;
    const std::vector<float> before = x;
    EXPECT_FALSE(sort_by_bits(static_cast<int>(x.size()), x.data())) << odd;
    EXPECT_EQ(std::memcmp(x.data(), before.data(), x.size() * sizeof(float)), 0) << odd;
  }
  std::vector<float> big(4097, 1.0f);
  EXPECT_FALSE(sort_by_bits(4097, big.data()));
  std::vector<float> x = base;
  ASSERT_TRUE(sort_by_bits(static_cast<int>(x.size()), x.data()));
  EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
}

TEST(Pearsn, ExactLinesAndAWorkedCase) {
  std::vector<float> x(10), y1(10), y2(10);
  for (int i = 0; i < 10; ++i) {
    x[i] = static_cast<float>(i + 1);
    y1[i] = 2.0f * x[i] + 1.0f;
    y2[i] = -x[i];
  }
  float r, a, b;
  pearsn(x.data(), y1.data(), 10, r, a, b);
  EXPECT_NEAR(r, 1.0f, 1e-6f);
  EXPECT_NEAR(b, 2.0f, 1e-5f);
  EXPECT_NEAR(a, 1.0f, 1e-5f);
  pearsn(x.data(), y2.data(), 10, r, a, b);
  EXPECT_NEAR(r, -1.0f, 1e-6f);
  EXPECT_NEAR(b, -1.0f, 1e-5f);
  EXPECT_NEAR(a, 0.0f, 1e-5f);

  // x 1..5, y 2,4,5,4,5: sxx 10, syy 6, sxy 6 -> r = 6/sqrt(60), b = 6/10, a = 4 - 0.6*3
  const float xs[] = {1, 2, 3, 4, 5}, ys[] = {2, 4, 5, 4, 5};
  pearsn(xs, ys, 5, r, a, b);
  EXPECT_NEAR(r, 6.0 / std::sqrt(60.0), 1e-6);
  EXPECT_NEAR(b, 0.6f, 1e-6f);
  EXPECT_NEAR(a, 2.2f, 1e-5f);
}

TEST(Pearsn, DegenerateInputsGiveAFlatLine) {
  struct Case {
    std::vector<float> x, y;
    float a;  // mean of y (0 without pairs)
  };
  const Case cases[] = {
      {{}, {}, 0.0f},
      {{3}, {7}, 7.0f},
      {{2, 2, 2}, {1, 2, 6}, 3.0f},  // constant x
      {{1, 2, 3}, {4, 4, 4}, 4.0f},  // constant y
  };
  for (const auto& c : cases) {
    float r = -5, a = -5, b = -5;
    pearsn(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), r, a, b);
    EXPECT_EQ(r, 0.0f) << c.x.size();
    EXPECT_EQ(b, 0.0f) << c.x.size();
    EXPECT_EQ(a, c.a) << c.x.size();
  }
}

TEST(Pearsn1, UsesOnlyMaskedPairs) {
  // The -9.99 entries are masked out; the rest is y = 3 - 0.5 x with x = 1,2,4,5.
  const float x[] = {1, 2, -9.99f, 4, 5, 8};
  const float y[] = {2.5f, 2, 40, 1, 0.5f, -9.99f};
  const int32_t mask[] = {1, 4, 0, 2, 1, 0};
  float r, a, b;
  pearsn1(x, y, mask, 6, r, a, b);
  EXPECT_NEAR(r, -1.0f, 1e-6f);
  EXPECT_NEAR(b, -0.5f, 1e-6f);
  EXPECT_NEAR(a, 3.0f, 1e-5f);

  const int32_t one[] = {0, 0, 0, 1, 0, 0};
  pearsn1(x, y, one, 6, r, a, b);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(a, 1.0f);
}

}  // namespace
}  // namespace tovrin
