// Lowess, running medians, the super smoother and the sorts.
#include "detrend/smoothers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovrin {
namespace {

// ------------------------------------------------------------------ lowess

// Independent lowess in double precision: the window of m nearest points,
// tricube weights on |x - s| / h, the weighted least-squares line solved from
// its normal equations, and two bisquare robustness steps on six times the
// median absolute residual.
std::vector<double> reference_lowess(const std::vector<double>& y, double f) {
  const int n = int(y.size());
  int m = std::clamp(int(f * n), 2, n);
  std::vector<double> fit(n), rw(n, 1.0);
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < n; ++i) {
      // the m points nearest to i (ties keep the window to the left)
      int left = 0;
      while (left + m < n && (i - left) > (left + m - i)) ++left;
      const double s = i + 1;
      const double h = std::max(s - (left + 1), double(left + m) - s);
      double sw = 0, swx = 0, swy = 0, swxx = 0, swxy = 0;
      for (int j = 0; j < n; ++j) {
        const double r = std::fabs((j + 1) - s);
        if (r >= h * 0.999) continue;
        const double u = r / h;
        const double w = std::pow(1 - u * u * u, 3) * rw[j];
        sw += w;
        swx += w * (j + 1);
        swy += w * y[j];
        swxx += w * (j + 1) * (j + 1);
        swxy += w * (j + 1) * y[j];
      }
      if (sw <= 0) {
        fit[i] = y[i];
        continue;
      }
      const double det = sw * swxx - swx * swx;
      if (std::sqrt(det / (sw * sw)) > 0.001 * (n - 1)) {
        const double b = (sw * swxy - swx * swy) / det;
        const double a = (swy - b * swx) / sw;
        fit[i] = a + b * s;
      } else {
        fit[i] = swy / sw;
      }
    }
    std::vector<double> ar(n);
    for (int i = 0; i < n; ++i) ar[i] = std::fabs(y[i] - fit[i]);
    std::vector<double> sorted = ar;
    std::sort(sorted.begin(), sorted.end());
    const double med = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    const double c = 6 * med;
    for (int i = 0; i < n; ++i) {
      const double u = c > 0 ? ar[i] / c : (ar[i] > 0 ? 1 : 0);
      rw[i] = u < 1 ? (1 - u * u) * (1 - u * u) : 0;
    }
  }
  return fit;
}

TEST(Lowess, MatchesAnIndependentRobustLocalLineFit) {
  // a declining ring-width-like series with one wild value (index 6)
  const std::vector<float> y = {2.31f, 2.05f, 1.98f, 1.62f, 1.70f, 1.41f, 3.90f, 1.22f,
                                1.30f, 1.05f, 1.12f, 0.98f, 0.91f, 1.04f, 0.85f};
  const int n = int(y.size());
  for (float f : {0.3f, 0.5f, 0.8f}) {
    std::vector<float> got(n);
    lowess(y.data(), got.data(), n, f);
    std::vector<double> yd(y.begin(), y.end());
    // the window count is int(f * n) in 32-bit reals (0.3f * 15 = 4.5 -> 4)
    const auto want = reference_lowess(yd, double(int(f * float(n))) / n + 1e-9);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << "f=" << f << " i=" << i;
    // with windows of 7 points and more the wild value is down-weighted:
    // its fit stays near its neighbours
    if (f >= 0.5f) {
      EXPECT_LT(got[6], 1.7f) << "f=" << f;
    }
  }
}

TEST(Lowess, WholeSeriesWindowsAndShortSeries) {
  // f >= 1 on a straight line: every window spans all points, the line returns
  std::vector<float> y(12), got(12);
  for (int i = 0; i < 12; ++i) y[i] = 5.0f - 0.25f * float(i);
  lowess(y.data(), got.data(), 12, 1.5f);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], y[i], 1e-5);
  // f * n < 2 still fits 2 points per window: a line through neighbours
  lowess(y.data(), got.data(), 12, 0.01f);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], y[i], 1e-5);
  // n = 1 returns the value
  float one = 7.5f, out = 0;
  lowess(&one, &out, 1, 0.5f);
  EXPECT_EQ(out, 7.5f);
}

TEST(Lowest, ReportsAWindowWithoutWeight) {
  // robustness weights all zero: no weight, no value
  const float x[4] = {1, 2, 3, 4}, y[4] = {1, 2, 3, 4}, rw[4] = {0, 0, 0, 0};
  float w[4];
  EXPECT_FALSE(lowest(x, y, 2.0f, 1, 3, w, rw).has_value());
  const std::optional<float> ys = lowest(x, y, 2.0f, 1, 3, w, nullptr);
  ASSERT_TRUE(ys.has_value());
  EXPECT_FLOAT_EQ(*ys, 2.0f);  // only x = 2 lies inside h = 1
}

// ---------------------------------------------------------- running median

TEST(RunningMedian, HandCaseWithEndRuleConvergesAfterFourPasses) {
  // width 3 by hand:
  //   pass 1: medians 4 2 4 3 7, ends copied -> 4 4 2 4 3 7 7
  //   pass 2: 4 4 4 3 4 7 7;  pass 3: 4 4 4 4 4 7 7;  pass 4 repeats it
  std::vector<float> y = {5, 1, 4, 2, 8, 3, 7}, s(7, -1), work(3);
  int32_t width = 3, passes = 0, err = -1;
  ScriptConsole con;
  msmoor(y.data(), s.data(), work.data(), 7, width, passes, err, kMaxYears, con);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(s, (std::vector<float>{4, 4, 4, 4, 4, 7, 7}));
  EXPECT_EQ(con.output(), "");
}

TEST(RunningMedian, WidthRules) {
  ScriptConsole con;
  std::vector<float> work(20);
  // width 4 becomes 3 in the caller's variable; width 1 returns y after one pass
  {
    std::vector<float> y = {1, 9, 2, 8, 3}, s(5);
    int32_t width = 4, passes = 0, err = -1;
    msmoor(y.data(), s.data(), work.data(), 5, width, passes, err, kMaxYears, con);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(err, 0);
    std::vector<float> y1 = {1, 9, 2, 8, 3}, s1(5);
    width = 1;
    msmoor(y1.data(), s1.data(), work.data(), 5, width, passes, err, kMaxYears, con);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(s1, (std::vector<float>{1, 9, 2, 8, 3}));
  }
  EXPECT_EQ(con.output(), "");
  // bad widths: the code, the console line and a pause; the result untouched
  struct Case {
    int32_t n, width, code, width_after;
  };
  for (const Case c : {Case{5, 6, 1, 5}, Case{5, 0, 3, -1}, Case{5, -2, 3, -3}}) {
    ScriptConsole con2({""});
    std::vector<float> y = {1, 2, 3, 4, 5}, s(5, -5.0f);
    int32_t width = c.width, passes = 0, err = 0;
    msmoor(y.data(), s.data(), work.data(), c.n, width, passes, err, kMaxYears, con2);
    EXPECT_EQ(err, c.code) << c.width;
    EXPECT_EQ(width, c.width_after) << c.width;
    EXPECT_EQ(con2.output(), "\n input error " + std::to_string(c.code) + " in msmoor.\n\n\n")
        << c.width;
    EXPECT_EQ(s, std::vector<float>(5, -5.0f));
  }
}

TEST(RunningMedian, StopsAfterTenPassesWithoutConvergence) {
  // an alternating series: width-3 medians keep the alternation inside and
  // the ends eat one value per pass, so 30 values need about 14 passes
  std::vector<float> y(30), s(30), work(3);
  for (int i = 0; i < 30; ++i) y[i] = float(i % 2);
  int32_t width = 3, passes = 0, err = 0;
  ScriptConsole con;
  msmoor(y.data(), s.data(), work.data(), 30, width, passes, err, kMaxYears, con);
  EXPECT_EQ(err, 20);
  EXPECT_EQ(con.output(), "\n *** maximum iterations reached in msmoor ***\n");
  // after ten passes the first 11 values are 0 (the end has moved in by one
  // value per pass), the inner ones still alternate
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(s[i], 0.0f) << i;
  EXPECT_EQ(s[11], 1.0f);
  EXPECT_EQ(s[12], 0.0f);
}

TEST(RunningMedian, MonotoneSeriesStopsAfterTwoPasses) {
  std::vector<float> y = {1, 2, 3, 4, 5, 6, 7, 8}, s(8), work(5);
  int32_t width = 5, passes = 0, err = 0;
  ScriptConsole con;
  msmoor(y.data(), s.data(), work.data(), 8, width, passes, err, kMaxYears, con);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(s, (std::vector<float>{3, 3, 3, 4, 5, 6, 6, 6}));
}

// ----------------------------------------------------------- super smoother

TEST(Smooth, HandWorkedWholeSeriesWindowWithResiduals) {
  // n = 5, span 0.8: b = int(0.5*0.8*5 + 0.5) = 2, one window of all 5 points
  // that never moves. Least squares of y on x: mean x 3, mean y 3,
  // Sxy = 8, Sxx = 10, slope 0.8 -> 1.4 2.2 3.0 3.8 4.6.
  // Residuals |y - s| / (1 - 1/5 - (x - 3)^2/10): 0.4/0.4, 0.8/0.7, 1/0.8, 1.2/0.7, 0.6/0.4.
  const float x[5] = {1, 2, 3, 4, 5}, y[5] = {1, 3, 2, 5, 4}, w[5] = {1, 1, 1, 1, 1};
  float s[5], r[5];
  smooth(5, x, y, w, 0.8f, 1, 1e-6f, s, r);
  const float ws[5] = {1.4f, 2.2f, 3.0f, 3.8f, 4.6f};
  const float wr[5] = {1.0f, 0.8f / 0.7f, 1.25f, 1.2f / 0.7f, 1.5f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(s[i], ws[i], 1e-6) << i;
    EXPECT_NEAR(r[i], wr[i], 1e-6) << i;
  }
}

TEST(Smooth, RunningLinesOfAWindowThatMoves) {
  // n = 9, span 0.5: b = int(2.25 + 0.5) = 2, windows of 5. At j = 5 the
  // window is 3..7; on y = x^2 the centred least-squares line there has
  // mean of x^2 over 3..7 = (9+16+25+36+49)/5 = 27 at x = 5.
  float x[9], y[9], w[9], s[9];
  for (int i = 0; i < 9; ++i) {
    x[i] = float(i + 1);
    y[i] = x[i] * x[i];
    w[i] = 1;
  }
  smooth(9, x, y, w, 0.5f, -1, 1e-6f, s, nullptr);
  EXPECT_NEAR(s[4], 27.0f, 1e-4);
  // at the left end the window stays at 1..5: line of x^2 on 1..5 is
  // 6x - 7 (mean 11 at x = 3, slope Sxy/Sxx = 60/10), at x = 1: -1
  EXPECT_NEAR(s[0], -1.0f, 1e-4);
}

TEST(Smooth, MatchesLeastSquaresLinesOverEachWindow) {
  // independent check: for each point the least-squares line over its window
  // (centred, or the first / last 2b+1 points at the ends), and the
  // leave-one-out residual |y - s| / (1 - w (1/sum w + (x - mean)^2 / Sxx))
  const int n = 37;
  std::vector<float> x(n), y(n), w(n), s(n), r(n);
  for (int i = 0; i < n; ++i) {
    x[i] = float(i + 1);
    y[i] = 2.0f + 0.05f * x[i] + 0.3f * std::sin(float(i) * 1.7f);
    w[i] = 1.0f + 0.5f * float(i % 3);
  }
  const float span = 0.3f;  // b = int(0.5*0.3*37 + 0.5) = 6
  const int b = 6;
  smooth(n, x.data(), y.data(), w.data(), span, 1, 1e-6f, s.data(), r.data());
  for (int j = 0; j < n; ++j) {
    const int lo = std::clamp(j - b, 0, n - 1 - 2 * b);
    double sw = 0, sx = 0, sy = 0;
    for (int k = lo; k <= lo + 2 * b; ++k) {
      sw += w[k];
      sx += w[k] * x[k];
      sy += w[k] * y[k];
    }
    const double mx = sx / sw, my = sy / sw;
    double sxx = 0, sxy = 0;
    for (int k = lo; k <= lo + 2 * b; ++k) {
      sxx += w[k] * (x[k] - mx) * (x[k] - mx);
      sxy += w[k] * (x[k] - mx) * (y[k] - my);
    }
    const double fit = my + sxy / sxx * (x[j] - mx);
    EXPECT_NEAR(s[j], fit, 1e-5) << j;
    const double cv = std::fabs(y[j] - fit) / (1 - w[j] * (1 / sw + (x[j] - mx) * (x[j] - mx) / sxx));
    EXPECT_NEAR(r[j], cv, 1e-4) << j;
  }
}

TEST(Supsmu, StraightLineIsReturnedExactly) {
  for (int n : {39, 40, 120}) {
    std::vector<float> x(n), y(n), w(n, 1.0f), s(n), sc(std::size_t(n) * 7);
    for (int i = 0; i < n; ++i) {
      x[i] = float(i + 1);
      y[i] = 3.0f - 0.02f * x[i];
    }
    const float span = n >= 40 ? 0.0f : 0.3f;
    for (float alpha : {0.0f, 5.0f, 10.0f}) {
      supsmu(n, x.data(), y.data(), w.data(), 1, span, alpha, s.data(), sc.data());
      for (int i = 0; i < n; ++i) EXPECT_NEAR(s[i], y[i], 2e-5) << n << " " << i;
    }
  }
}

TEST(Supsmu, RecoversASmoothCurveUnderNoise) {
  const int n = 200;
  std::vector<float> x(n), truth(n), y(n), w(n, 1.0f), s(n), sc(std::size_t(n) * 7);
  unsigned seed = 12345;
  double noise_ss = 0;
  for (int i = 0; i < n; ++i) {
    x[i] = float(i + 1);
    truth[i] = 1.0f + 0.8f * std::exp(-0.02f * x[i]) + 0.2f * std::sin(0.05f * x[i]);
    seed = seed * 1103515245u + 12345u;
    const float e = (float((seed >> 8) & 0xffff) / 65535.0f - 0.5f) * 0.4f;  // +-0.2
    y[i] = truth[i] + e;
    noise_ss += double(e) * e;
  }
  // sum of squared errors against the curve and roughness (squared second differences)
  auto judge = [&](float alpha, double& err_ss, double& rough) {
    supsmu(n, x.data(), y.data(), w.data(), 1, 0.0f, alpha, s.data(), sc.data());
    err_ss = rough = 0;
    for (int i = 0; i < n; ++i) err_ss += (double(s[i]) - truth[i]) * (s[i] - truth[i]);
    for (int i = 1; i + 1 < n; ++i) {
      const double d2 = double(s[i + 1]) - 2.0 * s[i] + s[i - 1];
      rough += d2 * d2;
    }
  };
  double err0, rough0, err8, rough8;
  judge(0.0f, err0, rough0);
  judge(8.0f, err8, rough8);
  // the smooth lies far closer to the curve than the data do
  EXPECT_LT(err0, 0.2 * noise_ss);
  EXPECT_LT(err8, 0.5 * noise_ss);
  // bass control makes the curve smoother
  EXPECT_LT(rough8, rough0);
}

TEST(Supsmu, ShortSeriesFallBackToTheMean) {
  // 3 values: no scale can be taken; 4 values with span 0.3: the first window
  // of 5 points does not fit. Both give the mean.
  const float x[4] = {1, 2, 3, 4}, y[4] = {2, 4, 9, 1}, w[4] = {1, 1, 1, 1};
  float s[4], sc[28];
  supsmu(3, x, y, w, 1, 0.3f, 0.0f, s, sc);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s[i], 5.0f);
  supsmu(4, x, y, w, 1, 0.3f, 0.0f, s, sc);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s[i], 4.0f);
  // equal abscissae throughout: the weighted mean
  const float xs[4] = {2, 2, 2, 2}, ws[4] = {1, 3, 0, 0};
  supsmu(4, xs, y, ws, 1, 0.0f, 0.0f, s, sc);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s[i], 3.5f);  // (2 + 12) / 4
}

// -------------------------------------------------------------------- sorts

TEST(Sorts, HeapsortAscendingAndSelectionDescending) {
  std::vector<float> a = {5, -1, 3, 3, 9, 0, 2.5f, -7};
  std::vector<float> want = a;
  std::sort(want.begin(), want.end());
  sort(int32_t(a.size()), a.data());
  EXPECT_EQ(a, want);
  std::vector<float> d = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  sort(9, d.data());
  EXPECT_EQ(d, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::vector<float> e(6, 4.0f);
  sort(6, e.data());
  EXPECT_EQ(e, std::vector<float>(6, 4.0f));
  rank(d.data(), 9);
  EXPECT_EQ(d, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace tovrin
