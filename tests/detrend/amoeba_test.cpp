#include "detrend/amoeba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "series/io.h"

namespace tovrin {
namespace {

float& el(float* s, int i, int j) { return s[(j - 1) * kSimplexRows + (i - 1)]; }

std::vector<float> ages(int n) {
  std::vector<float> t(n);
  for (int i = 0; i < n; ++i) t[i] = float(i + 1);
  return t;
}

// The problem of fitting y at ages t with the mode's free parameters.
SimplexProblem problem(int32_t mode, const std::vector<float>& t, const std::vector<float>& y, int32_t capacity = 2500) {
  return {mode, t, y, capacity};
}

TEST(Gamoff, SumOfSquaresOfTheModel) {
  // Mode 3 vector (a, b, c, p, d) = (2, 0.5, -0.1, 1, 0.3): f(t) = 2 (t+1)^0.5 e^(-0.1 (t+1)) + 0.3.
  // y = f + r with r = 0.1, -0.2, 0.3 gives a sum of squares of 0.01 + 0.04 + 0.09 = 0.14.
  const std::vector<float> t = ages(3);
  const float r[3] = {0.1f, -0.2f, 0.3f};
  std::vector<float> y(3);
  for (int i = 0; i < 3; ++i) {
    const double u = i + 2.0;
    y[i] = float(2.0 * std::sqrt(u) * std::exp(-0.1 * u) + 0.3 + r[i]);
  }
  const float v3[5] = {2.0f, 0.5f, -0.1f, 1.0f, 0.3f};
  ScriptConsole con;
  EXPECT_NEAR(gamoff(v3, problem(3, t, y), con), 0.14f, 1e-6f);
  // Mode 2 is the same model with b = 1; mode 1 with b = 0 and p = 0.
  std::vector<float> y2(3), y1(3);
  for (int i = 0; i < 3; ++i) {
    const double u = i + 2.0;
    y2[i] = float(2.0 * u * std::exp(-0.1 * u) + 0.3 + r[i]);
    y1[i] = float(2.0 * std::exp(-0.1 * (i + 1)) + 0.3 + r[i]);
  }
  const float v2[5] = {2.0f, -0.1f, 1.0f, 0.3f, 99.0f};
  const float v1[5] = {2.0f, -0.1f, 0.3f, 99.0f, 99.0f};
  EXPECT_NEAR(gamoff(v2, problem(2, t, y2), con), 0.14f, 1e-6f);
  EXPECT_NEAR(gamoff(v1, problem(1, t, y1), con), 0.14f, 1e-6f);
}

TEST(Gamoff, MoreValuesThanTheFitCapacityStop) {
  std::vector<float> t = ages(2501), y(2501, 1.0f);
  const float v[5] = {1, 0, 0, 0, 0};
  ScriptConsole con;
  EXPECT_NO_THROW(gamoff(v, {1, std::span(t).first(2500), std::span(y).first(2500), 2500}, con));
  EXPECT_THROW(gamoff(v, problem(1, t, y), con), ProgramStop);
  EXPECT_EQ(con.output(), "\n in gamoff ne > nemax:       2501      2500\nbye.\n");
}

TEST(Gamoff, NegativeAgeStops) {
  // Mode 2 with p = -2: age 1 + p = -1.
  std::vector<float> t = ages(3), y(3, 1.0f);
  const float v[5] = {1.0f, -0.1f, -2.0f, 0.0f, 0.0f};
  ScriptConsole con;
  EXPECT_THROW(gamoff(v, problem(2, t, y), con), ProgramStop);
  EXPECT_EQ(con.output(),
            "\n in gamoff tmd ≤ 0 at xd. 0.1000000000D+01-0.1000000000D+01\n"
            "this is a fatal condition.\n");
}

TEST(Ametry, AgeOffsetNeverGoesNegative) {
  // Mode 2, 4 coordinates (a, c, p, d), 5 vertices; the worst vertex (5) has
  // p = 1, the others 0. Reflection: g = 2/4, h = 1.5, trial = sum*g - worst*h:
  // p = 1*0.5 - 1*1.5 = -1, held at 0; a = 5*0.5 - 1*1.5 = 1 and
  // c = -0.05*0.5 + 0.01*1.5 = -0.01 (all vertices have a = 1, c = -0.01).
  std::vector<float> t = ages(20), y(20);
  for (int i = 0; i < 20; ++i) y[i] = float(0.5 * (i + 1) * std::exp(-0.01 * (i + 1)));
  float s[kSimplexRows * kSimplexCols] = {};
  float values[kSimplexRows] = {1, 1, 1, 1, 1e30f, 0};
  for (int i = 1; i <= 5; ++i) {
    el(s, i, 1) = 1.0f;
    el(s, i, 2) = -0.01f;
  }
  el(s, 5, 3) = 1.0f;
  float sums[5] = {5.0f, -0.05f, 1.0f, 0.0f, 0.0f};
  ScriptConsole con;
  const float v = ametry({s, values, kSimplexRows, kSimplexCols, 4}, sums, 5, -1.0f, problem(2, t, y), con);
  const float expected_point[5] = {1.0f, -0.01f, 0.0f, 0.0f, 0.0f};
  EXPECT_EQ(v, gamoff(expected_point, problem(2, t, y), con));
  EXPECT_EQ(values[4], v);  // better than 1e30: it replaces the worst vertex
  EXPECT_FLOAT_EQ(el(s, 5, 1), 1.0f);
  EXPECT_EQ(el(s, 5, 3), 0.0f);
  EXPECT_FLOAT_EQ(sums[0], 5.0f);
  EXPECT_EQ(sums[2], 0.0f);
}

TEST(Amoeba, ConvergedSearchLeavesTheBestVertexInRowOne) {
  // Noise-free a e^(c t) + d with a small fixed saw so that the sums of
  // squares never all vanish; true (a, c, d) = (3, -0.04, 0.5).
  const int n = 60;
  std::vector<float> t = ages(n), y(n), crv(n);
  for (int i = 0; i < n; ++i)
    y[i] = float(3.0 * std::exp(-0.04 * (i + 1)) + 0.5 + ((i % 2) ? 1e-3 : -1e-3));
  float s[kSimplexRows * kSimplexCols] = {};
  float values[kSimplexRows];
  ScriptConsole con;
  const auto [count, ss] = gamoeba({s, values, kSimplexRows, kSimplexCols, 3}, problem(1, t, y), crv, con);
  EXPECT_LT(count, 2000);
  EXPECT_EQ(ss, values[0]);
  for (int i = 1; i < 4; ++i) EXPECT_LE(values[0], values[i]);
  EXPECT_NEAR(el(s, 1, 1), 3.0f, 0.02f);
  EXPECT_NEAR(el(s, 1, 2), -0.04f, 5e-4f);
  EXPECT_NEAR(el(s, 1, 3), 0.5f, 0.02f);
  // The curve is the model at the fitted vector.
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(crv[i], el(s, 1, 1) * std::exp(el(s, 1, 2) * (i + 1)) + el(s, 1, 3), 1e-5f);
}

TEST(Amoeba, EvaluationLimitReturnsTheBestVertex) {
  // A Hugershoff fit from the origin to large values runs into the evaluation
  // limit with its vertices still spread; at that moment the best vertex does
  // not stand in row 1, and the fit must still give back the best one.
  const int n = 32;
  std::vector<float> t = ages(n), y(n), crv(n);
  for (int i = 0; i < n; ++i) {
    const double u = i + 1;
    y[i] = float(1000.0 * (0.8 * std::pow(u, 1.3) * std::exp(-0.03 * u) + 0.2) +
                 10.0 * std::sin(3.0 * i));
  }
  float s[kSimplexRows * kSimplexCols] = {};
  float values[kSimplexRows];
  ScriptConsole con;
  const auto [count, ss] = gamoeba({s, values, kSimplexRows, kSimplexCols, 5}, problem(3, t, y), crv, con);
  EXPECT_GE(count, 2000);
  EXPECT_EQ(con.output(), "itmax exceeded in amoeba\n");
  for (int i = 2; i <= 6; ++i) EXPECT_LE(values[0], values[i - 1]) << i;
  EXPECT_EQ(ss, values[0]);
  const float v[5] = {el(s, 1, 1), el(s, 1, 2), el(s, 1, 3), el(s, 1, 4), el(s, 1, 5)};
  EXPECT_EQ(values[0], gamoff(v, problem(3, t, y), con));
}

}  // namespace
}  // namespace tovrin
