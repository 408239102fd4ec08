// Transformations of the series, their spread-versus-level pairs, and the
// power adjustment of a chronology.
#include "detrend/trnfrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "detrend/store_fixture.h"
#include "driver/stages.h"
#include "series/stats.h"

namespace tovrin {
namespace {

// Pairs of 1, 3, 2, 2, 6 worked by hand: (1,3) mean 2 later 3 spread 2;
// (3,2) mean 2.5 later 2 spread 1; (2,2) no spread; (2,6) mean 4 later 6
// spread 4.
TEST(Mndf, PairsWithLevelAndSpreadAboveZero) {
  const float x[5] = {1, 3, 2, 2, 6};
  float level[4], spread[4];
  int32_t m = 0;
  mndf(x, 5, m, level, spread, 1);
  ASSERT_EQ(m, 3);
  const float mean_levels[3] = {2.0f, 2.5f, 4.0f}, spreads[3] = {2.0f, 1.0f, 4.0f};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(level[k], std::log(mean_levels[k]));
    EXPECT_FLOAT_EQ(spread[k], std::log(spreads[k]));
  }
  mndf(x, 5, m, level, spread, 2);
  ASSERT_EQ(m, 3);
  EXPECT_FLOAT_EQ(level[0], std::log(3.0f));
  EXPECT_FLOAT_EQ(level[1], std::log(2.0f));
  EXPECT_FLOAT_EQ(level[2], std::log(6.0f));
  // year 3 masked out: only (1,3) and (2,6) are left
  const int32_t mask[5] = {1, 1, 0, 1, 1};
  mndf1(x, mask, 5, m, level, spread, 1);
  ASSERT_EQ(m, 2);
  EXPECT_FLOAT_EQ(level[1], std::log(4.0f));
  EXPECT_FLOAT_EQ(spread[1], std::log(4.0f));
}

// Closed forms: ln e = 1, ln(5/6 + 1/6) = 0, asinh(3/4) = ln(3/4 + 5/4) = ln 2,
// 4^0.5 = 2, values below 0.01 raised to it first (0.01^0.5 = 0.1).
TEST(TransformValue, EveryCode) {
  struct Case {
    float x;
    int32_t code;
    float p;
    float want;
  };
  const float e = std::exp(1.0f);
  const Case cases[] = {
      {e, 1, 0.0f, 1.0f},          {0.0f, 1, 0.0f, std::log(0.01f)}, {5.0f / 6.0f, 2, 0.0f, 0.0f},
      {0.75f, 3, 0.0f, std::log(2.0f)}, {0.0f, 3, 0.0f, 0.0f},        {4.0f, 4, 0.5f, 2.0f},
      {0.0001f, 5, 0.5f, 0.1f},    {e, 456, 0.0f, 1.0f},             {-1.0f, 4, 0.0f, std::log(0.05f)},
      {2.5f, 0, 0.3f, 2.5f},
      // -9.99 + 1/6 has no logarithm: the floor of ln 0.01
      {-9.99f, 2, 0.0f, std::log(0.01f)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(transform_value(c.x, c.code, c.p), c.want, 1e-6f) << c.x << " code " << c.code;
}

TEST(TransformValue, PowerClippedAndItnCode) {
  EXPECT_EQ(spread_level_power(0.951f), 0.0f);  // p = 0.049 -> the log branch
  EXPECT_EQ(spread_level_power(-0.2f), 1.0f);   // p = 1.2 -> 1
  EXPECT_FLOAT_EQ(spread_level_power(0.5f), 0.5f);
  EXPECT_EQ(transform_code(5, 0.4567f), 456);
  EXPECT_EQ(transform_code(5, 0.0f), 4);
  EXPECT_EQ(transform_code(4, 1.0f), 1000);
  EXPECT_EQ(transform_code(2, 0.7f), 2);
}

class TrnfrmTest : public testing::StoreTest {
 protected:
  void run(int32_t option, bool batch) {
    ic_.transform() = option;
    cmds_.batch_answer() = batch ? 'y' : 'n';
    finish();
    // as the transformation stage runs it, with its plots
    trnfrm(*t_, *t2_, w1_.data(), w2_.data(), w4_.data(), stats_, ic_, cmds_, units_,
           [this](const TransformedSeries& s, int32_t& plot_on) { transformation_plot(s, plot_on, units_); });
    transform_charts(*t2_, t_->nc, ic_, units_);
  }
};

// The rescaled log of 0.5 * 1.05^i lies on the line from its minimum to its
// maximum: min + (max - min) i / (n - 1).
TEST_F(TrnfrmTest, LogOfGeometricSeriesRescaledIsLinear) {
  std::vector<float> v(60);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * std::pow(1.05f, float(i));
  add("geo", 1900, v);
  run(1, false);
  const auto x = series(1);
  const float lo = v.front(), hi = v.back();
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], lo + (hi - lo) * float(i) / 59.0f, 2e-5f * hi) << i;
  EXPECT_EQ(t_->d(1, itn), 1);
}

// Every transformation is monotonic: after rescaling the smallest and the
// largest value are those of the untransformed series.
TEST_F(TrnfrmTest, MinimumAndMaximumKeptForEveryCode) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(0.05f, 3.0f);
  std::vector<float> v(80);
  for (float& x : v) x = u(gen);
  const float lo = *std::min_element(v.begin(), v.end()), hi = *std::max_element(v.begin(), v.end());
  for (int32_t code = 0; code <= 5; ++code) {
    t_ = std::make_unique<Tsi1>();
    series_.clear();
    add("mixed", 1800, v);
    run(code, false);
    const auto x = series(1);
    EXPECT_NEAR(*std::min_element(x.begin(), x.end()), lo, 1e-5f) << code;
    EXPECT_NEAR(*std::max_element(x.begin(), x.end()), hi, 1e-5f) << code;
  }
}

// An alternation x(1 + d), x / (1 + d) around a growing level x: spread grows
// with level (slope near 1), so p = 0, the log branch, and itn 4. A constant
// alternation has one level and one spread: slope 0, p = 1.
TEST_F(TrnfrmTest, AlternatingSeriesSpreadVersusLevel) {
  std::vector<float> growing(100), constant(100);
  for (std::size_t i = 0; i < growing.size(); ++i) {
    const float x = 0.2f * std::pow(1.03f, float(i));
    growing[i] = i % 2 == 0 ? x * 1.3f : x / 1.3f;
    constant[i] = i % 2 == 0 ? 1.3f : 1.0f / 1.3f;
  }
  add("grow", 1700, growing);
  add("const", 1700, constant);
  run(5, false);
  EXPECT_EQ(t2_->at(1, 3), 0.0f);  // p of series 1
  EXPECT_EQ(t_->d(1, itn), 4);
  EXPECT_EQ(t2_->at(2, 3), 1.0f);  // p of series 2
  EXPECT_EQ(t_->d(2, itn), 1000);
  // the constant alternation with p = 1 is left as it was
  const auto x = series(2);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], constant[i], 1e-6f);
}

// Batch mode: each series' own code; itn 0 leaves the series as it was (up
// to the rounding of the rescale onto its own range), itn 456 estimates the
// power afresh, and neither code changes.
TEST_F(TrnfrmTest, BatchModeTakesEachSeriesCode) {
  std::vector<float> v(50);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.5f * std::sin(float(i)) + 0.02f * float(i);
  add("keep", 1900, v);
  add("power", 1900, v);
  t_->d(1, itn) = 0;
  t_->d(2, itn) = 456;
  run(5, true);
  const auto kept = series(1), powered = series(2);
  float moved = 0.0f;
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(kept[i], v[i], 1e-6f);
    moved = std::max(moved, std::fabs(powered[i] - v[i]));
  }
  EXPECT_GT(moved, 0.01f);
  EXPECT_EQ(t_->d(1, itn), 0);
  EXPECT_EQ(t_->d(2, itn), 456);
}

// The column titles stand before series 1 and, after an empty line, before
// series 20; the summary table has its eight labelled rows.
TEST_F(TrnfrmTest, ReportTitlesRepeatBeforeSeriesTwenty) {
  for (int j = 1; j <= 21; ++j) {
    std::vector<float> v(30);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.1f * float((i * j) % 7);
    add(("s" + std::to_string(j)).c_str(), 1950, v);
  }
  run(1, false);
  const auto r = report();
  const std::string titles = " series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power";
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < r.size(); ++i)
    if (r[i] == titles) at.push_back(i);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(r[at[0] - 1], std::string(60, ' ') + "spread vs level tests");
  EXPECT_EQ(r[at[1] - 1], "");
  EXPECT_EQ(r[at[1] + 1].substr(0, 9), "    20  s");
  const auto summary = std::find(r.begin(), r.end(), std::string(15, ' ') +
                                 "   mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2   power");
  ASSERT_NE(summary, r.end());
  const char* labels[8] = {"arith mean", "std deviation", "median", "interquartile",
                           "minimum value", "lower hinge", "upper hinge", "maximum value"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(summary[k + 1].substr(0, 16), " " + std::string(labels[k]) +
                                        std::string(15 - std::string(labels[k]).size(), ' '));
}

// With the plot flag of option 3: each series in the two-panel plot (its
// power in the lower title); "n" at the first menu spares the second series
// its plot; the transform statistics charts follow all the same ("c").
TEST_F(TrnfrmTest, TransformationPlotsUntilNoMore) {
  std::vector<float> v(40);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.5f * std::sin(float(i)) + 0.02f * float(i);
  add("ser 1", 1900, v);
  add("ser2", 1900, v);
  ic_.plot_transform() = 1;
  for (const char* a : {"n", "c"}) con_.add(a);
  run(4, false);
  EXPECT_EQ(plots_->pages(), 2);
  EXPECT_EQ(con_.remaining(), 0u);
  const auto labels = plots_->of("lab");
  ASSERT_GE(labels.size(), 2u);
  EXPECT_NE(labels[0].texts[2].find("ser1"), std::string::npos);
  // the power of series 1, written "(f5.2)" after "p ="
  char power[8];
  std::snprintf(power, sizeof power, "%5.2f", double(t2_->at(1, 3)));
  EXPECT_NE(labels[1].texts[2].find(std::string("transformed series, p =") + power), std::string::npos)
      << labels[1].texts[2];
  EXPECT_EQ(plots_->of("mtex").back().texts[1].substr(0, 7), "MEDIAN:");
}

// A right-skewed chronology (the exponential of normal deviates) with one
// year left out by the mask.
TEST(Symmetry, KeepsMeanAndSpreadAndLowersSkewness) {
  std::mt19937 gen(11);
  std::normal_distribution<float> z(0.0f, 0.6f);
  const int n = 200;
  std::vector<float> c(n), w1(n), w2(n), w3(n), w4(n);
  std::vector<int32_t> mask(n, 3);
  for (float& v : c) v = std::exp(z(gen));
  mask[50] = 0;
  c[50] = 7.0f;
  const Moments m0 = moment1(c, mask);
  const float ave0 = m0.ave, sd0 = m0.sdev, skew0 = m0.skew;
  ASSERT_GT(skew0, 0.5f);
  symmetry(c.data(), w1.data(), w2.data(), w3.data(), w4.data(), n, mask.data());
  const Moments m1 = moment1(c, mask);
  const float ave = m1.ave, sd = m1.sdev, skew = m1.skew;
  EXPECT_NEAR(ave, ave0, 1e-4f);
  EXPECT_NEAR(sd, sd0, 1e-4f);
  EXPECT_LT(std::fabs(skew), std::fabs(skew0));
  EXPECT_EQ(c[50], 7.0f);
}

// exp(0.05 (30 - i)^2) falls ever faster: the spread grows faster than the
// level (slope above 1) on a right-skewed series, so every power 1 - b is
// below 0 and no pass runs: the chronology comes back as it was, finite.
TEST(Symmetry, PassWithPowerAtOrBelowZeroIsSkipped) {
  const int n = 30;
  std::vector<float> c(n), w1(n), w2(n), w3(n), w4(n);
  std::vector<int32_t> mask(n, 1);
  for (int i = 0; i < n; ++i) c[std::size_t(i)] = std::exp(0.05f * float((30 - i) * (30 - i)));
  c[n - 1] = 0.0f;  // a zero, which a negative power would make infinite
  const std::vector<float> before = c;
  symmetry(c.data(), w1.data(), w2.data(), w3.data(), w4.data(), n, mask.data());
  EXPECT_EQ(c, before);
}

}  // namespace
}  // namespace tovrin
