#include "numerics/biwgt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace tovrin {
namespace {

struct Result {
  float mean = -1, scale = -1, se = -1, vr = -1;
  int32_t iter = -1;
};

Result run(std::vector<float>& x, int32_t type, std::vector<float>* weights = nullptr) {
  ICommands ic;
  ic.mean_type() = type;
  ScriptConsole con;
  std::vector<float> w(x.size() + 1, 1.0f);
  const std::size_t n = x.size();
  const RobustMean m = biwgt(x, {weights ? weights->data() : w.data(), n}, ic.mean_type(), con);
  return {m.mean, m.scale, m.se, m.vr, m.iter};
}

TEST(Biwgt, ArithmeticMean) {
  std::vector<float> x{1, 2, 3, 10};
  const auto r = run(x, 1);
  // mean 16/4; squared deviations 9+4+1+36 = 50, variance 50/3.
  EXPECT_FLOAT_EQ(r.mean, 4.0f);
  EXPECT_NEAR(r.scale, std::sqrt(50.0 / 3.0), 1e-5);
  EXPECT_NEAR(r.se, std::sqrt(50.0 / 3.0) / 2.0, 1e-5);
  EXPECT_FLOAT_EQ(r.vr, 1.0f);
  EXPECT_EQ(r.iter, 0);
  EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 10}));  // not sorted
}

TEST(Biwgt, SingleValueAndSmallBiweightSample) {
  std::vector<float> one{7.25f};
  auto r = run(one, 2);
  EXPECT_FLOAT_EQ(r.mean, 7.25f);
  EXPECT_EQ(r.scale, 0.0f);
  EXPECT_EQ(r.se, 0.0f);
  EXPECT_EQ(r.vr, 0.0f);
  EXPECT_EQ(r.iter, 0);

  // Median 3; absolute deviations 0,1,1,2,97 give MAD 1; below six values the
  // scale is 1.5 MAD.
  std::vector<float> x{100, 4, 1, 3, 2};
  std::vector<float> w(5, 1.0f);
  r = run(x, 2, &w);
  EXPECT_FLOAT_EQ(r.mean, 3.0f);
  EXPECT_FLOAT_EQ(r.scale, 1.5f);
  EXPECT_NEAR(r.se, 1.5 / std::sqrt(5.0), 1e-6);
  EXPECT_FLOAT_EQ(r.vr, 1.0f);
  EXPECT_EQ(r.iter, 0);
  EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 4, 100}));
  EXPECT_EQ(w, std::vector<float>(5, 1.0f));

  // Two values 0.8 and 1.2: median 1.0, MAD 0.2, scale 0.3.
  std::vector<float> two{1.2f, 0.8f};
  r = run(two, 2);
  EXPECT_FLOAT_EQ(r.mean, 1.0f);
  EXPECT_NEAR(r.scale, 0.3f, 1e-6);
  EXPECT_NEAR(r.se, 0.3 / std::sqrt(2.0), 1e-6);
}

TEST(Biwgt, EqualValuesNeedNoIteration) {
  std::vector<float> x(6, 2.5f);
  std::vector<float> w(6, 0.25f);
  const auto r = run(x, 2, &w);
  EXPECT_FLOAT_EQ(r.mean, 2.5f);
  EXPECT_EQ(r.scale, 0.0f);
  EXPECT_EQ(r.se, 0.0f);
  EXPECT_FLOAT_EQ(r.vr, 1.0f);
  EXPECT_EQ(r.iter, 0);
  EXPECT_EQ(w, std::vector<float>(6, 0.25f));  // weights untouched
}

TEST(Biwgt, IteratedBiweightRejectsTheOutlier) {
  std::vector<float> x{9, 1000, 3, 5, 1, 7, 2, 8, 4, 6};
  std::vector<float> w(10, 1.0f);
  const auto r = run(x, 2, &w);
  // Median 5.5, MAD 2.5, cut-off 7.5 * 2.5 = 18.75: 1000 is out, and the
  // remaining 1..9 are symmetric about 5, where the passes settle.
  EXPECT_NEAR(r.mean, 5.0f, 5e-4);
  EXPECT_EQ(r.iter, 3);
  // Closed form at the centre 5: s = n/sqrt(n-1) sqrt(A)/|B| over 1..9.
  double a = 0, b = 0;
  for (int k = 1; k <= 9; ++k) {
    const double u = (k - 5) / 18.75;
    a += std::pow(1 - u * u, 4) * (k - 5) * (k - 5);
    b += (1 - u * u) * (1 - 5 * u * u);
  }
  const double s = 10 / std::sqrt(9.0) * std::sqrt(a) / std::fabs(b);
  EXPECT_NEAR(r.scale, s, 2e-3);
  EXPECT_NEAR(r.se, s / std::sqrt(10.0), 1e-3);
  // Ordinary variance of the ten values over the squared scale.
  double mean = 1045.0 / 10, ss = 0;
  for (float v : std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1000}) ss += (v - mean) * (v - mean);
  EXPECT_NEAR(r.vr / (ss / 9 / (double(r.scale) * r.scale)), 1.0, 1e-5);
  // Weights follow the sorted sample: (1 - u²)² with u = (x - 5) / 18.75.
  ASSERT_EQ(x[0], 1.0f);
  const double u1 = 4 / 18.75;
  EXPECT_NEAR(w[0], std::pow(1 - u1 * u1, 2), 1e-3);  // about 0.911
  EXPECT_NEAR(w[8], std::pow(1 - u1 * u1, 2), 1e-3);
  EXPECT_NEAR(w[4], 1.0f, 1e-6);                       // the value 5
  EXPECT_EQ(w[9], 0.0f);                               // 1000 rejected
}

TEST(Biwgt, BiweightIsEquivariant) {
  const std::vector<float> base{0.92f, 1.07f, 1.31f, 0.66f, 1.02f, 0.98f, 2.9f,
                                1.15f, 0.85f, 1.01f, 0.48f, 1.21f};
  std::vector<float> x = base;
  const auto r0 = run(x, 2);
  ASSERT_EQ(r0.iter, 3);
  for (float a : {2.5f, -0.5f}) {
    const float b = 10.0f;
    std::vector<float> y;
    for (float v : base) y.push_back(a * v + b);
    const auto r1 = run(y, 2);
    EXPECT_NEAR(r1.mean, a * r0.mean + b, 2e-4) << a;
    EXPECT_NEAR(r1.scale, std::fabs(a) * r0.scale, 2e-4) << a;
    EXPECT_NEAR(r1.vr, r0.vr, 2e-3) << a;
  }
}

TEST(Biwgt, Quantiles) {
  // Values 10, 20, ... in shuffled order; x(i) = 10 i once sorted.
  const std::vector<float> ten{70, 20, 100, 40, 10, 90, 30, 60, 50, 80};
  const std::vector<float> nine{70, 20, 40, 10, 90, 30, 60, 50, 80};
  struct Case {
    const std::vector<float>* sample;
    int32_t type;
    float expected;
  };
  const Case cases[] = {
      {&ten, -1, 10},    // minimum
      {&ten, -25, 30},   // lower hinge: h = 5, d = 2, (x(3) + x(3)) / 2
      {&ten, -50, 55},   // median (x(5) + x(6)) / 2
      {&ten, -75, 80},   // upper hinge (x(8) + x(8)) / 2
      {&ten, -100, 100}, // maximum
      {&ten, -40, 40},   // q = 4: both order statistics are x(4)
      {&nine, -1, 10},
      {&nine, -25, 30},  // h = 5, d = 2: x(3)
      {&nine, -50, 50},  // x(5)
      {&nine, -75, 70},  // x(7)
      {&nine, -100, 90},
      {&nine, -40, 35},  // q = 3.6: (x(3) + x(4)) / 2
      {&nine, -60, 50},  // q = 5.4: x(5) twice
      {&nine, -10, 10},  // q = 0.9: x(0) does not exist, held to x(1)
      {&nine, -5, 10},   // q = 0.45: both held to x(1)
  };
  for (const auto& c : cases) {
    std::vector<float> x = *c.sample;
    const auto r = run(x, c.type);
    EXPECT_FLOAT_EQ(r.mean, c.expected) << "type " << c.type << " n " << x.size();
    EXPECT_EQ(r.scale, 0.0f);
    EXPECT_EQ(r.vr, 0.0f);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  }
}

// The median absolute deviation of a sorted sample, read in place (every
// value, and every fourth of four samples side by side), against sorting the
// deviations in full and taking the mean of the h-th and (n - h + 1)-th,
// h = (n + 1) / 2: odd and even n, runs of ties across the centre, the
// centre at the first or last value or off the sample, n = 1 and 2.
TEST(Biwgt, MedianDeviationOfASortedSampleAsAFullSortGivesIt) {
  std::mt19937 gen(31);
  for (int trial = 0; trial < 4000; ++trial) {
    const int n = 1 + trial % 23;
    std::vector<float> x(static_cast<std::size_t>(n));
    for (auto& v : x) v = float(gen() % (trial % 3 == 0 ? 4u : 50u)) / 8.0f;  // few values: ties
    std::sort(x.begin(), x.end());
    const std::size_t un = x.size();
    const float centres[] = {(x[un / 2] + x[(un - 1) / 2]) / 2.0f, x[0], x[un - 1], x[0] - 1.0f, 3.3f};
    for (const float med : centres) {
      std::vector<float> dev(un);
      for (std::size_t i = 0; i < un; ++i) dev[i] = std::fabs(x[i] - med);
      std::sort(dev.begin(), dev.end());
      const std::size_t h = (un + 1) / 2;
      const float want = (dev[h - 1] + dev[un - h]) / 2.0f;
      const float one = sorted_median_deviation<1>(x.data(), n, med);
      ASSERT_EQ(std::memcmp(&one, &want, sizeof want), 0) << "n " << n << " centre " << med;
      // the same sample in lane 2 of four interleaved ones
      std::vector<float> four(4 * un, -77.0f);
      for (std::size_t i = 0; i < un; ++i) four[4 * i + 2] = x[i];
      const float lane = sorted_median_deviation<4>(four.data() + 2, n, med);
      ASSERT_EQ(std::memcmp(&lane, &want, sizeof want), 0) << "n " << n << " centre " << med;
    }
  }
}

TEST(Biwgt, NoValuesIsFatal) {
  ICommands ic;
  ic.mean_type() = 2;
  ScriptConsole con({""});
  float x[1] = {0}, w[1];
  try {
    biwgt({x, 0}, {w, 0}, ic.mean_type(), con);
    FAIL() << "no stop";
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.status, 1);
  }
  EXPECT_NE(con.output().find("fatal error in biwgt: n is zero or negative"), std::string::npos);
  EXPECT_EQ(con.remaining(), 0u);  // waited for RETURN
}

}  // namespace
}  // namespace tovrin
