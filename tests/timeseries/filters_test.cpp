#include "timeseries/filters.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovrin {
namespace {

std::vector<float> work() { return std::vector<float>(kFilterWork, 0.0f); }

// Order 0: no backcasts; every member returns the series at its level, the
// masked members putting 1.0 (commie3: 0.0) into the years they leave out.
TEST(Filters, OrderZeroLeavesTheSeriesAtItsLevel) {
  ScriptConsole con;
  const std::vector<float> x0{3.0f, 1.0f, 4.0f, 1.0f, 5.0f, 9.0f};
  const std::vector<int32_t> mask{2, 0, 7, 3, 6, 1};
  const float* a = nullptr;
  auto w = work();
  struct Case {
    const char* name;
    std::vector<float> expected;
  };
  const Case cases[] = {{"albino", x0},
                        {"albino1", {3.0f, 1.0f, 4.0f, 1.0f, 5.0f, 9.0f}},
                        {"commie", x0},
                        {"commie1", {3.0f, 1.0f, 4.0f, 1.0f, 5.0f, 9.0f}},
                        {"commie3", {0.0f, 0.0f, 4.0f, 0.0f, 5.0f, 0.0f}}};
  for (const auto& c : cases) {
    std::vector<float> x = x0;
    const std::string n = c.name;
    if (n == "albino") albino(x, w, {a, 0}, con);
    if (n == "albino1") albino1(x, mask, w, {a, 0}, con);
    if (n == "commie") commie(x, w, {a, 0}, con);
    if (n == "commie1") commie1(x, mask, w, {a, 0}, con);
    if (n == "commie3") commie3(x, mask, w, {a, 0}, con);
    for (std::size_t t = 0; t < 6; ++t) EXPECT_NEAR(x[t], c.expected[t], 1e-6) << n << " " << t;
  }
  // commie2: y = x, x untouched
  std::vector<float> y(kFilterWork);
  commie2(x0, y, {a, 0}, con);
  for (std::size_t t = 0; t < 6; ++t) EXPECT_NEAR(y[t], x0[t], 1e-6);
  EXPECT_EQ(con.output(), "");
}

// x = (1, 2, 3, 4), p = 1, a = 0.5, worked by hand: mean 2.5, deviations
// (-1.5, -0.5, 0.5, 1.5), backcast 0.5 x -1.5 = -0.75.
// Prewhitening e(t) = w(t) - 0.5 w(t-1): -1.125, 0.25, 0.75, 1.25, plus 2.5.
// Inverse u(t) = w(t) + 0.5 u(t-1) from u(0) = -0.75: -1.875, -1.4375,
// -0.21875, 1.390625, plus 2.5. All exact in binary.
TEST(Filters, HandCaseOfOrderOne) {
  ScriptConsole con;
  const float a[1] = {0.5f};
  auto w = work();
  std::vector<float> x{1, 2, 3, 4};
  albino(x, w, {a, 1}, con);
  EXPECT_EQ(x, (std::vector<float>{1.375f, 2.75f, 3.25f, 3.75f}));
  EXPECT_EQ(w[0], -0.75f);  // the backcast

  x = {1, 2, 3, 4};
  commie(x, w, {a, 1}, con);
  EXPECT_EQ(x, (std::vector<float>{0.625f, 1.0625f, 2.28125f, 3.890625f}));

  // commie2: level 1.0, deviations (0, 1, 2, 3), backcast 0.5 x 0 = 0;
  // u = 0, 1, 2.5, 4.25, plus 1.
  const std::vector<float> x2{1, 2, 3, 4};
  std::vector<float> y(kFilterWork);
  commie2(x2, y, {a, 1}, con);
  EXPECT_EQ(std::vector<float>(y.begin(), y.begin() + 4), (std::vector<float>{1.0f, 2.0f, 3.5f, 5.25f}));
}

// A year of mask 0 in the middle: 1.0 there, and its deviation 0 takes part
// in the following year. x = (1, 9, 3, 4) with mask (1, 0, 1, 1): mean of
// 1, 3, 4 = 8/3; deviations (-5/3, 0, 1/3, 4/3); backcast -5/6.
TEST(Filters, MaskedYearCountsAsItsLevel) {
  ScriptConsole con;
  const float a[1] = {0.5f};
  const std::vector<int32_t> mask{1, 0, 1, 1};
  auto w = work();
  std::vector<float> x{1, 9, 3, 4};
  albino1(x, mask, w, {a, 1}, con);
  const double m = 8.0 / 3.0;
  EXPECT_NEAR(x[0], -5.0 / 3.0 + 5.0 / 12.0 + m, 1e-6);
  EXPECT_EQ(x[1], 1.0f);
  EXPECT_NEAR(x[2], 1.0 / 3.0 - 0.0 + m, 1e-6);  // the year before is a deviation of 0
  EXPECT_NEAR(x[3], 4.0 / 3.0 - 1.0 / 6.0 + m, 1e-6);

  // commie1 over the same: u = -5/3 - 5/12 = -25/12, 0 (1.0 written),
  // 1/3 + 0, 4/3 + 1/6
  x = {1, 9, 3, 4};
  commie1(x, mask, w, {a, 1}, con);
  EXPECT_NEAR(x[0], -25.0 / 12.0 + m, 1e-6);
  EXPECT_EQ(x[1], 1.0f);
  EXPECT_NEAR(x[2], 1.0 / 3.0 + m, 1e-6);
  EXPECT_NEAR(x[3], 4.0 / 3.0 + 1.0 / 6.0 + m, 1e-6);
}

// A chronology of 4995 years with order 6 fits the work array; a work array
// of the span capacity alone does not, and the program stops with the message.
TEST(Filters, LongSeriesFitTheWorkArray) {
  ScriptConsole con;
  const float a[6] = {0.3f, -0.1f, 0.05f, 0.02f, -0.01f, 0.01f};
  std::vector<float> x(4995);
  for (std::size_t t = 0; t < x.size(); ++t) x[t] = 1.0f + 0.1f * float(t % 7);
  auto w = work();
  albino(x, w, {a, 6}, con);
  commie(x, w, {a, 6}, con);
  EXPECT_EQ(con.output(), "");

  std::vector<float> y(kMaxYears);
  EXPECT_THROW(commie(x, y, {a, 6}, con), ProgramStop);
  EXPECT_EQ(con.output(), "\n *** no room in array for backcasts ***\n");
}

// A constant series comes back unchanged whatever the model.
TEST(Filters, ConstantSeriesUnchanged) {
  ScriptConsole con;
  const float a[3] = {0.6f, -0.3f, 0.2f};
  auto w = work();
  std::vector<float> x(50, 2.5f);
  albino(x, w, {a, 3}, con);
  for (float v : x) EXPECT_FLOAT_EQ(v, 2.5f);
  commie(x, w, {a, 3}, con);
  for (float v : x) EXPECT_FLOAT_EQ(v, 2.5f);
}

}  // namespace
}  // namespace tovrin
