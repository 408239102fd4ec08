#include "numerics/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/spl2w.h"
#include "series/io.h"

namespace tovrin {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Frequency response of the spline at angular frequency w for period P,
// written out from the closed form: u = 1 / (1 + 6(1-cos w)^2 / (p (2 + cos w))),
// p = 6 (cos w0 - 1)^2 / (cos w0 + 2), w0 = 2 pi / P.
double response(double w, int period) {
  const double c0 = std::cos(kTwoPi / period);
  const double p = 6.0 * (c0 - 1.0) * (c0 - 1.0) / (c0 + 2.0);
  const double c = std::cos(w);
  return 1.0 / (1.0 + 6.0 * (1.0 - c) * (1.0 - c) / (p * (2.0 + c)));
}

// A fixed irregular series (no generator state): a trend, two waves and a saw.
std::vector<float> irregular(int n) {
  std::vector<float> y(n);
  for (int i = 0; i < n; ++i)
    y[i] = float(2.0 + 0.01 * i + 0.7 * std::sin(0.37 * i) + 0.3 * std::cos(1.9 * i) +
                 0.05 * ((i * 7) % 5));
  return y;
}

struct SineCase {
  int spline_period;
  int wave_period;
};

TEST(Spline, SineComesOutAtTheClosedFormResponse) {
  // The response at the spline's own period is one half by construction; at
  // other periods it follows the closed form. Edges are left aside (far from
  // them an infinite series is a good model of a 3000-year one).
  const SineCase cases[] = {{40, 40}, {100, 100}, {20, 20}, {40, 20}, {40, 80}, {12, 6}};
  for (const auto& sc : cases) {
    const int n = 3000;
    std::vector<float> y(n), s(n);
    for (int i = 0; i < n; ++i) y[i] = float(std::sin(kTwoPi * (i + 1) / sc.wave_period));
    ScriptConsole con;
    float p = 0.0f;
    spline(n, y.data(), s.data(), p, sc.spline_period, con);
    const double u = response(kTwoPi / sc.wave_period, sc.spline_period);
    if (sc.spline_period == sc.wave_period) {
      EXPECT_NEAR(u, 0.5, 1e-12);
    }
    double worst = 0.0;
    for (int i = 1000; i < 2000; ++i)
      worst = std::max(worst, std::fabs(double(s[i]) - u * double(y[i])));
    EXPECT_LT(worst, 2e-5) << "spline " << sc.spline_period << " wave " << sc.wave_period;
    EXPECT_TRUE(con.output().empty());
  }
}

TEST(Spline, SmoothingParameterFollowsThePeriod) {
  // p = 6 (cos w - 1)^2 / (cos w + 2): period 2 gives cos w = -1, p = 24.
  std::vector<float> y = irregular(50), s(50);
  ScriptConsole con;
  float p = -1.0f;
  spline(50, y.data(), s.data(), p, 2, con);
  EXPECT_NEAR(p, 24.0f, 1e-5f);
  spline(50, y.data(), s.data(), p, 50, con);
  const double c = std::cos(kTwoPi / 50);
  EXPECT_NEAR(p, 6.0 * (c - 1) * (c - 1) / (c + 2), 1e-9);
}

TEST(Spline, StraightLinePassesUnchanged) {
  // Second differences of a line are zero, so the system's solution is zero.
  for (int period : {2, 15, 300}) {
    std::vector<float> y(60), s(60);
    for (int i = 0; i < 60; ++i) y[i] = 3.0f + 0.25f * float(i + 1);
    ScriptConsole con;
    float p;
    spline(60, y.data(), s.data(), p, period, con);
    for (int i = 0; i < 60; ++i) EXPECT_FLOAT_EQ(s[i], y[i]) << i;
  }
}

TEST(Spline, KeepsSumAndFirstMomentOfTheData) {
  // smooth = y - D'x with D the second-difference operator; D annihilates 1
  // and t, so sum(smooth) = sum(y) and sum(t smooth) = sum(t y).
  for (int n : {4, 5, 37, 400}) {
    for (int period : {3, 20, 1000}) {
      std::vector<float> y = irregular(n), s(n);
      ScriptConsole con;
      float p;
      spline(n, y.data(), s.data(), p, period, con);
      double sy = 0, ss = 0, ty = 0, ts = 0, scale = 0;
      for (int i = 0; i < n; ++i) {
        sy += y[i];
        ss += s[i];
        ty += (i + 1) * double(y[i]);
        ts += (i + 1) * double(s[i]);
        scale += (i + 1) * std::fabs(double(y[i]));
      }
      EXPECT_NEAR(ss, sy, 1e-6 * scale) << n << " " << period;
      EXPECT_NEAR(ts, ty, 1e-6 * scale * n) << n << " " << period;
    }
  }
}

TEST(Spline, PeriodOneGivesTheLeastSquaresLine) {
  // cos(2 pi) = 1 makes p = 0: the curve is the least-squares line.
  const int n = 25;
  std::vector<float> y = irregular(n), s(n);
  ScriptConsole con;
  float p = -1.0f;
  spline(n, y.data(), s.data(), p, 1, con);
  EXPECT_NEAR(p, 0.0f, 1e-20f);
  double st = 0, sy = 0, stt = 0, sty = 0;
  for (int i = 1; i <= n; ++i) {
    st += i;
    sy += y[i - 1];
    stt += double(i) * i;
    sty += double(i) * y[i - 1];
  }
  const double slope = (n * sty - st * sy) / (n * stt - st * st);
  const double icept = (sy - slope * st) / n;
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(s[i - 1], slope * i + icept, 2e-5) << i;
}

TEST(Spline, ShortSeriesMarksOnlyTheFirstValue) {
  std::vector<float> y = {1.0f, 2.0f, 4.0f}, s = {7.0f, 8.0f, 9.0f};
  ScriptConsole con;
  float p = 123.0f;
  spline(3, y.data(), s.data(), p, 10, con);
  EXPECT_EQ(s[0], -9998.0f);
  EXPECT_EQ(s[1], 8.0f);
  EXPECT_EQ(s[2], 9.0f);
  EXPECT_EQ(p, 123.0f);
  EXPECT_TRUE(con.output().empty());
}

TEST(Spline, PeriodBelowOneYearIsAFailedFit) {
  for (int period : {0, -7}) {
    std::vector<float> y = irregular(30), s(30, 5.0f);
    ScriptConsole con;
    float p = 0.0f;
    spline(30, y.data(), s.data(), p, period, con);
    EXPECT_EQ(s[0], -9999.0f);
    for (int i = 1; i < 30; ++i) EXPECT_EQ(s[i], 5.0f);
    EXPECT_NE(con.output().find(">> sbr spline: period of"), std::string::npos);
  }
}

// A spline that cannot be fitted leaves the values as they are; one that can
// is the spline itself (a straight line passes unchanged, an irregular
// series does not).
TEST(Spline, OrValuesWhereNoSplineFits) {
  struct Case {
    int n, period;
    SplineFit fit;
  };
  const Case cases[] = {{3, 10, SplineFit::too_few_years}, {30, 0, SplineFit::no_solution}, {30, 10, SplineFit::fitted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<float> y = irregular(c.n);
    std::vector<float> s(std::size_t(c.n), 5.0f), plain(std::size_t(c.n));
    ScriptConsole con;
    EXPECT_EQ(spline_or_values(c.n, y.data(), s.data(), c.period, con), c.fit);
    if (c.fit != SplineFit::fitted) {
      EXPECT_EQ(s, y);
    } else {
      float p = 0.0f;
      spline(c.n, y.data(), plain.data(), p, c.period, con);
      EXPECT_EQ(s, plain);
      EXPECT_NE(s, y);
    }
  }
}

TEST(Spline, LongestSeriesAcceptedOneMoreStops) {
  std::vector<float> y = irregular(5001), s(5001);
  ScriptConsole con;
  float p;
  spline(5000, y.data(), s.data(), p, 50, con);
  EXPECT_TRUE(std::isfinite(s[4999]));
  EXPECT_TRUE(con.output().empty());
  try {
    spline(5001, y.data(), s.data(), p, 50, con);
    FAIL() << "no stop";
  } catch (const ProgramStop& st) {
    EXPECT_EQ(st.status, 1);
  }
  EXPECT_EQ(con.output(),
            "\n"
            " *** series too long for spline subroutine ***\n"
            "  *** enlarge mxy parameter in subroutine ***\n"
            "\n");
}

}  // namespace
}  // namespace tovrin
