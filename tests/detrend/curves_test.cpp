#include "detrend/curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "detrend/amoeba.h"
#include "detrend/smoothers.h"
#include "numerics/spline.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {
namespace {

// One detrend1 call with its work arrays; the curve and work arrays start
// filled with a stale value, as if left from an earlier series.
struct Fit {
  std::vector<float> y, curve = std::vector<float>(kMaxYears, 77.0f),
                        w1 = std::vector<float>(kMaxYears, 77.0f),
                        w2 = std::vector<float>(kMaxYears, 77.0f);
  CurveRecord rec;
  int32_t option = 0, n = 0, param = 0;
  ScriptConsole con;

  Fit(int32_t opt, std::vector<float> series, int32_t parameter = 0)
      : y(std::move(series)), option(opt), param(parameter) {
    n = int32_t(y.size());
    y.resize(kMaxYears, 0.0f);
    rec = {55.0f, 55.0f, 55.0f, 55.0f, 55.0f, 55.0f};
    const CurveFitResult r = detrend1({y.data(), curve.data(), w1.data(), w2.data(), n, n, option, param}, con);
    option = r.option;
    n = r.n;
    param = r.parameter;
    rec = r.record;
  }
};

// Model values at t = 1..n with a small fixed saw of +-1e-3 (so that no
// least-squares fit is exact and the simplex's relative test is never 0/0).
std::vector<float> model(int n, const std::function<double(double)>& f, double saw = 1e-3) {
  std::vector<float> y(n);
  for (int i = 0; i < n; ++i) y[i] = float(f(i + 1.0) + ((i % 2) ? saw : -saw));
  return y;
}

bool all_finite(const float* x, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return false;
  return true;
}

TEST(Curve, RecoversANegativeExponential) {
  // y = 5 e^(-0.05 t) + 1, n = 100.
  for (int opt : {1, 2}) {
    Fit f(opt, model(100, [](double t) { return 5.0 * std::exp(-0.05 * t) + 1.0; }));
    EXPECT_EQ(f.option, opt);
    EXPECT_NEAR(f.rec.a, 5.0f, 0.01f);
    EXPECT_NEAR(f.rec.b, 0.05f, 1e-4f);
    EXPECT_EQ(f.rec.c, 0.0f);
    EXPECT_NEAR(f.rec.asymptote, 1.0f, 0.01f);
    EXPECT_GE(f.rec.pith_offset, 1.0f);  // iterations of the search
    EXPECT_LE(f.rec.pith_offset, 34.0f);
    double sum = 0;  // the tag: the sum of the series
    for (int i = 0; i < 100; ++i) sum += f.y[i];
    EXPECT_NEAR(f.rec.tag, sum, 1e-3);
    for (int i = 0; i < 100; ++i)
      EXPECT_NEAR(f.curve[i], f.rec.a * std::exp(-f.rec.b * (i + 1)) + f.rec.asymptote, 1e-5f);
  }
}

TEST(Curve, CurveRunsOnPastTheFittedValues) {
  // N = 80 curve values from n = 50 fitted ones follow the same formula.
  std::vector<float> y = model(80, [](double t) { return 3.0 * std::exp(-0.04 * t) + 0.5; });
  std::vector<float> c(80);
  CurveRecord rec;
  ScriptConsole con;
  curve(std::span(y).first(50), c, rec, con);
  EXPECT_NEAR(rec.b, 0.04f, 2e-4f);
  EXPECT_NEAR(c[79], 3.0 * std::exp(-0.04 * 80) + 0.5, 2e-3);
}

TEST(Trend, LeastSquaresLine) {
  // y = 2 + 0.3 t exactly: slope 0.3, intercept 2.
  std::vector<float> y(40), c(60);
  for (int i = 0; i < 40; ++i) y[i] = 2.0f + 0.3f * float(i + 1);
  float b, a;
  trend(60, 40, y.data(), c.data(), b, a);
  EXPECT_NEAR(b, 0.3f, 1e-6f);
  EXPECT_NEAR(a, 2.0f, 1e-5f);
  EXPECT_NEAR(c[59], 2.0f + 0.3f * 60, 1e-4f);
  // Hand example (1, 1), (2, 3), (3, 2): sums x 6, y 6, xy 13, xx 14;
  // slope (13 - 12) / (14 - 12) = 0.5, intercept 2 - 0.5 * 2 = 1.
  const float h[3] = {1.0f, 3.0f, 2.0f};
  trend(3, 3, h, c.data(), b, a);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST(Detrend1, LinesAndMean) {
  // Declining line y = 10 - 0.05 t: options 4 and 5 keep it.
  std::vector<float> down(30), up(30);
  for (int i = 0; i < 30; ++i) {
    down[i] = 10.0f - 0.05f * float(i + 1);
    up[i] = 1.0f + 0.1f * float(i + 1);  // mean 1 + 0.1 * 15.5 = 2.55
  }
  for (int opt : {4, 5}) {
    Fit f(opt, down);
    EXPECT_EQ(f.option, opt);
    EXPECT_NEAR(f.rec.c, -0.05f, 1e-6f);
    EXPECT_NEAR(f.rec.asymptote, 10.0f, 1e-5f);
    EXPECT_EQ(f.rec.a, 0.0f);
    EXPECT_EQ(f.rec.tag, 0.0f);
  }
  // Rising: option 4 keeps the line, option 5 falls back to the mean (6).
  Fit f4(4, up);
  EXPECT_EQ(f4.option, 4);
  EXPECT_NEAR(f4.rec.c, 0.1f, 1e-6f);
  Fit f5(5, up);
  EXPECT_EQ(f5.option, 6);
  EXPECT_EQ(f5.rec.c, 0.0f);
  EXPECT_NEAR(f5.rec.asymptote, 2.55f, 1e-5f);
  EXPECT_EQ(f5.curve[0], f5.rec.asymptote);
  EXPECT_EQ(f5.curve[29], f5.rec.asymptote);
  Fit f6(6, up);
  EXPECT_EQ(f6.option, 6);
  EXPECT_NEAR(f6.rec.asymptote, 2.55f, 1e-5f);
}

TEST(Detrend1, NegativeExponentialFallbacks) {
  // 19 values: too short for the exponential.
  std::vector<float> down19(19), up19(19);
  for (int i = 0; i < 19; ++i) {
    down19[i] = 5.0f - 0.1f * float(i + 1);
    up19[i] = 1.0f + 0.1f * float(i + 1);  // mean 2
  }
  Fit a(1, down19);
  EXPECT_EQ(a.option, 4);
  EXPECT_EQ(a.con.output(), ">> sbr curve:  only 19 values, no exponential curve fit\n");
  EXPECT_NEAR(a.rec.c, -0.1f, 1e-6f);
  EXPECT_NEAR(a.rec.asymptote, 5.0f, 1e-5f);
  EXPECT_EQ(a.rec.b, 0.0f);  // the failed-fit value does not stay in the record
  Fit b(2, down19);
  EXPECT_EQ(b.option, 5);
  EXPECT_NEAR(b.rec.c, -0.1f, 1e-6f);
  Fit c(2, up19);  // option 2 on a rising series: the mean line, recorded as 5
  EXPECT_EQ(c.option, 5);
  EXPECT_EQ(c.rec.c, 0.0f);
  EXPECT_NEAR(c.rec.asymptote, 2.0f, 1e-6f);
  EXPECT_NEAR(c.curve[18], 2.0f, 1e-6f);
  Fit c1(1, up19);
  EXPECT_EQ(c1.option, 4);
  EXPECT_NEAR(c1.rec.c, 0.1f, 1e-6f);

  // An asymptote above 9999 is rejected: y = 5 e^(-0.05 t) + 20000.
  Fit d(1, model(100, [](double t) { return 5.0 * std::exp(-0.05 * t) + 20000.0; }, 0.0));
  EXPECT_EQ(d.option, 4);
  EXPECT_LT(d.rec.c, 0.0f);
  EXPECT_EQ(d.rec.b, 0.0f);
}

TEST(Detrend1, SimplexNegativeExponential) {
  // Option 3: 4 e^(-0.03 t) + d with a negative asymptote allowed.
  for (double d : {0.5, -0.5}) {
    Fit f(3, model(150, [d](double t) { return 4.0 * std::exp(-0.03 * t) + d; }));
    EXPECT_EQ(f.option, 3);
    EXPECT_NEAR(f.rec.a, 4.0f, 0.01f);
    EXPECT_NEAR(f.rec.b, 0.03f, 1e-4f);  // the rate, positive
    EXPECT_NEAR(f.rec.asymptote, d, 0.01f);
    EXPECT_EQ(f.rec.pith_offset, 0.0f);
    EXPECT_NEAR(f.curve[0], 4.0 * std::exp(-0.03) + d, 0.01);
  }
  // A rising series has no decline: a straight line (4).
  std::vector<float> up(50);
  for (int i = 0; i < 50; ++i) up[i] = 1.0f + 0.02f * float(i + 1) + ((i % 2) ? 1e-3f : -1e-3f);
  Fit r(3, up);
  EXPECT_EQ(r.option, 4);
  EXPECT_NEAR(r.rec.c, 0.02f, 1e-4f);
  EXPECT_EQ(r.rec.a, 0.0f);
}

TEST(Detrend1, Hugershoff) {
  // 0.5 (t+3)^1.2 e^(-0.04 (t+3)) + 0.2.
  Fit f(7, model(150, [](double t) {
          return 0.5 * std::pow(t + 3, 1.2) * std::exp(-0.04 * (t + 3)) + 0.2;
        }));
  EXPECT_EQ(f.option, 7);
  EXPECT_NEAR(f.rec.a, 0.5f, 0.01f);
  EXPECT_NEAR(f.rec.b, 1.2f, 0.01f);
  EXPECT_NEAR(f.rec.c, 0.04f, 1e-3f);
  EXPECT_NEAR(f.rec.asymptote, 0.2f, 0.01f);
  EXPECT_NEAR(f.rec.pith_offset, 3.0f, 0.1f);
  EXPECT_EQ(f.rec.tag, 7.0f);
  // work 2 holds the start curve, which starts at the series' level.
  double sw = 0, sy = 0;
  for (int i = 0; i < 150; ++i) {
    sw += f.w2[i];
    sy += f.y[i];
  }
  EXPECT_NEAR(sw, sy, 1e-3 * sy);
}

TEST(Detrend1, GeneralExponential) {
  // 0.3 (t+4) e^(-0.05 (t+4)) + 0.1.
  Fit f(8, model(150, [](double t) { return 0.3 * (t + 4) * std::exp(-0.05 * (t + 4)) + 0.1; }));
  EXPECT_EQ(f.option, 8);
  EXPECT_NEAR(f.rec.a, 0.3f, 0.005f);
  EXPECT_EQ(f.rec.b, 1.0f);
  EXPECT_NEAR(f.rec.c, 0.05f, 5e-4f);
  EXPECT_NEAR(f.rec.asymptote, 0.1f, 0.005f);
  EXPECT_NEAR(f.rec.pith_offset, 4.0f, 0.1f);
  EXPECT_EQ(f.rec.tag, 8.0f);
}

// The ring widths of one series of a public file, in millimetres, read here
// from the file's own integers (hundredths, ended by 999).
std::vector<float> public_series(const std::string& file, const std::string& ident) {
  std::ifstream in(std::string(TOVRIN_FIXTURES) + "/" + file);
  std::vector<float> y;
  for (std::string l; std::getline(in, l);) {
    if (l.compare(0, ident.size(), ident) != 0) continue;
    for (std::size_t c = 12; c + 6 <= l.size(); c += 6) {
      const int v = std::stoi(l.substr(c, 6));
      if (v == 999) return y;
      y.push_back(float(v) / 100.0f);
    }
  }
  return y;
}

// Sum of squares of y about a (t+p) exp(c (t+p)) + d, t = 1..n, in double.
double general_exponential_ss(const std::vector<float>& y, double a, double c, double p, double d) {
  double ss = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double u = double(i + 1) + p;
    const double e = y[i] - (a * u * std::exp(c * u) + d);
    ss += e * e;
  }
  return ss;
}

// The option-8 fit starts its simplex from a and the rate as gexp
// leaves them, the rate positive for a decline, with p = 0 and d = 0, not
// from the negated rate. On nm046 644041 (1829-1950, a series with a decline
// that no curve of the model follows closely) the two starts end in
// different minima; the one from the positive rate has the lower sum of
// squares (about 129.8 against 147.8, figures measured by an outside check of
// this case; both sums are recomputed here in double from the fitted
// parameters).
TEST(Detrend1, GeneralExponentialStartsFromThePositiveRate) {
  const std::vector<float> y = public_series("nm046.rwl", "644041");
  ASSERT_EQ(y.size(), 122u);  // 1829 to 1950
  EXPECT_FLOAT_EQ(y[0], 2.05f);
  const int32_t n = int32_t(y.size());

  // the start values
  std::vector<float> t(n), c(n), wz(n);
  ScriptConsole con;
  const GexpStart g = gexp(y, c, t, wz, 0.0f, con);
  ASSERT_GT(g.rate, 0.0f);  // a decline: the rate is positive
  for (int32_t i = 0; i < n; ++i) t[i] = float(i + 1);
  // the simplex fit from a start vector: a, c, p, d
  auto fit_from = [&](float rate, float* v) {
    float simplex[kSimplexRows * kSimplexCols] = {};
    float values[kSimplexRows] = {};
    const float start[kSimplexCols] = {g.a, rate, 0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < kSimplexCols; ++j) simplex[j * kSimplexRows] = start[j];
    gamoeba({simplex, values, kSimplexRows, kSimplexCols, 4}, {kGeneralExpMode, t, y, kFitCapacity}, c, con);
    for (int32_t j = 0; j < 4; ++j) v[j] = simplex[j * kSimplexRows];
  };
  float positive[4], negated[4];
  fit_from(g.rate, positive);
  fit_from(-g.rate, negated);

  Fit f(8, y);
  ASSERT_EQ(f.option, 8);
  // the record is the fit from the positive rate
  EXPECT_EQ(f.rec.a, positive[0]);
  EXPECT_EQ(f.rec.c, std::fabs(positive[1]));
  EXPECT_EQ(f.rec.pith_offset, positive[2]);
  EXPECT_EQ(f.rec.asymptote, positive[3]);
  EXPECT_NE(f.rec.a, negated[0]);

  const double ss_positive = general_exponential_ss(y, positive[0], positive[1], positive[2], positive[3]);
  const double ss_negated = general_exponential_ss(y, negated[0], negated[1], negated[2], negated[3]);
  EXPECT_NEAR(ss_positive, 129.8, 0.1);
  EXPECT_NEAR(ss_negated, 147.8, 0.1);
  EXPECT_LT(ss_positive, ss_negated);
}

TEST(StartValues, HughdiAndGexpOnExactCurves) {
  // ln y = ln 2 + 0.5 ln t - 0.02 t exactly: the normal equations give it back
  // and the rescaling factor is 1.
  const int n = 50;
  std::vector<float> t(n), y(n), c(n), wz(n);
  for (int i = 0; i < n; ++i) {
    t[i] = float(i + 1);
    y[i] = float(2.0 * std::sqrt(i + 1.0) * std::exp(-0.02 * (i + 1)));
  }
  const HughdiStart h = hughdi(t, y, n, c, 0.0f);
  EXPECT_NEAR(h.a, 2.0f, 1e-4f);
  EXPECT_NEAR(h.b, 0.5f, 1e-5f);
  EXPECT_NEAR(h.c, -0.02f, 1e-6f);
  EXPECT_NEAR(c[9], y[9], 1e-4f);
  // ln(y/t) = ln 3 - 0.04 t exactly for y = 3 t e^(-0.04 t).
  for (int i = 0; i < n; ++i) y[i] = float(3.0 * (i + 1) * std::exp(-0.04 * (i + 1)));
  ScriptConsole con;
  std::vector<float> wt(n);
  const GexpStart g = gexp(y, c, wt, wz, 0.0f, con);
  EXPECT_NEAR(g.a, 3.0f, 1e-4f);
  EXPECT_NEAR(g.rate, 0.04f, 1e-6f);
  EXPECT_NEAR(c[19], y[19], 1e-4f);
}

TEST(StartValues, GexpWithoutPositiveValuesStops) {
  std::vector<float> y = {0.0f, -1.0f}, c(2), wt(2), wz(2);
  ScriptConsole con;
  EXPECT_THROW(gexp(y, c, wt, wz, 0.0f, con), ProgramStop);
  EXPECT_EQ(con.output(), "\n *** n1 .le. 0 in sbr gexp ***\n\n\n");
}

TEST(Xmean, MeanAndEmptyStop) {
  const float x[4] = {1.0f, 2.0f, 4.0f, 5.0f};
  float m = 0;
  ScriptConsole con;
  xmean(x, 4, m, con);
  EXPECT_EQ(m, 3.0f);
  EXPECT_THROW(xmean(x, 0, m, con), ProgramStop);
  EXPECT_EQ(con.output(), "\n error in xmean: n=0\n\n");
}

TEST(Detrend1, SplineCodes) {
  // Code 30 on 200 values: period 30; code -50: 50% of 200 = 100 years.
  std::vector<float> y(200);
  for (int i = 0; i < 200; ++i) y[i] = float(1.0 + 0.3 * std::sin(0.2 * i) + 0.002 * i);
  const std::pair<int, int> cases[] = {{30, 30}, {-50, 100}, {-10, 20}};
  for (const auto& [code, period] : cases) {
    Fit f(code, y);
    std::vector<float> s(200);
    float p;
    ScriptConsole con;
    spline(200, y.data(), s.data(), p, period, con);
    EXPECT_EQ(f.option, code);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(f.curve[i], s[i]) << code << " " << i;
    for (float r : {f.rec.a, f.rec.b, f.rec.c, f.rec.asymptote, f.rec.pith_offset, f.rec.tag}) EXPECT_EQ(r, 0.0f);
  }
  // -10 on 5 values asks for half a year: a failed fit, not a NaN curve.
  Fit g(-10, {1.0f, 2.0f, 3.0f, 2.0f, 1.0f});
  EXPECT_EQ(g.curve[0], -9999.0f);
  EXPECT_TRUE(all_finite(g.curve.data(), 5));
}

TEST(Detrend1, SmootherOptions) {
  // a straight line comes back from every smoother, the option unchanged
  // (the running median of width 9 flattens the first and last 4 values to
  // the nearest full-window median)
  std::vector<float> line(60);
  for (int i = 0; i < 60; ++i) line[i] = 3.0f - 0.02f * float(i + 1);
  for (int32_t opt : {-3, -4, -5}) {
    Fit f(opt, line, 9);
    EXPECT_EQ(f.option, opt);
    for (int i = 0; i < 60; ++i) {
      const int k = opt == -3 ? std::clamp(i, 4, 55) : i;
      // (lowess: robustness weights of residuals at rounding level add noise of 1e-4)
      EXPECT_NEAR(f.curve[i], line[k], opt == -4 ? 1e-4f : 1e-5f) << opt << " " << i;
    }
    EXPECT_EQ(f.con.output(), "");
  }
  // lowess: a window of 7 years on 23 values fits 7 points at a time (7/23 in
  // 32-bit reals times 23 falls just below 7), the same as a fraction of 7.5/23
  std::vector<float> y(23);
  for (int i = 0; i < 23; ++i) y[i] = float(2.0 + 0.4 * std::sin(1.3 * i) + 0.02 * i);
  Fit lw(-4, y, 7);
  std::vector<float> want(23);
  lowess(y.data(), want.data(), 23, 7.5f / 23.0f);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(lw.curve[i], want[i]) << i;
  // running median: an even window becomes odd in the caller's variable; a
  // window below 1 is taken as 1, the curve is the series, not a stale one
  Fit rm(-3, y, 4);
  EXPECT_EQ(rm.param, 3);
  Fit r0(-3, y, 0);
  EXPECT_EQ(r0.param, 1);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(r0.curve[i], y[i]);
  EXPECT_EQ(r0.con.output(), "");
  // super smoother on 23 values: one running-lines smooth of span 0.3, i.e.
  // half window int(0.15*23 + 0.5) = 3; the centre value is the least-squares
  // line over values 9..15 at value 12
  Fit ss(-5, y, 0);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int k = 9; k <= 15; ++k) {
    sx += k;
    sy += y[k - 1];
  }
  for (int k = 9; k <= 15; ++k) {
    sxx += (k - sx / 7) * (k - sx / 7);
    sxy += (k - sx / 7) * (y[k - 1] - sy / 7);
  }
  EXPECT_NEAR(ss.curve[11], sy / 7 + sxy / sxx * (12 - sx / 7), 1e-5);
  // every value the smoother wrote is finite and none is stale
  for (int i = 0; i < 23; ++i) EXPECT_NE(ss.curve[i], 77.0f);
}

TEST(Detrend1, FirstDifferences) {
  const int n = 40;
  std::vector<float> y(n);
  for (int i = 0; i < n; ++i) y[i] = float(2.0 + 0.5 * std::sin(0.7 * i) + 0.03 * i);
  Fit f(-1, y);
  EXPECT_EQ(f.option, -1);
  EXPECT_EQ(f.n, n - 1);
  EXPECT_EQ(f.y[0], kMissing);
  // Ratios of the shortened series to its spline of int(39/3) = 13 years.
  std::vector<float> s(n - 1);
  float p;
  ScriptConsole con;
  spline(n - 1, y.data() + 1, s.data(), p, 13, con);
  double mr = 0, md = 0;
  for (int i = 0; i < n - 1; ++i) {
    mr += y[i + 1] / s[i];
    md += f.y[i + 1];
  }
  mr /= n - 1;
  md /= n - 1;
  double vr = 0, vd = 0, cov = 0, mdiff = 0;
  for (int i = 0; i < n - 1; ++i) mdiff += y[i + 1] - y[i];
  mdiff /= n - 1;
  double vdiff = 0;
  for (int i = 0; i < n - 1; ++i) {
    vr += std::pow(y[i + 1] / s[i] - mr, 2);
    vd += std::pow(f.y[i + 1] - md, 2);
    cov += (f.y[i + 1] - md) * ((y[i + 1] - y[i]) - mdiff);
    vdiff += std::pow((y[i + 1] - y[i]) - mdiff, 2);
    EXPECT_EQ(f.curve[i], s[i]);
  }
  EXPECT_NEAR(md, mr, 1e-5);
  EXPECT_NEAR(std::sqrt(vd), std::sqrt(vr), 1e-5);
  // The result is the differences under a rising linear map: correlation 1.
  EXPECT_NEAR(cov / std::sqrt(vd * vdiff), 1.0, 1e-5);
}

TEST(Detrend1, FirstDifferencesOfShortSeriesUseTheMeanLine) {
  // Four rings or fewer: no spline of the shortened series can be fitted;
  // the series gets the horizontal mean line instead and the run goes on.
  for (int n = 1; n <= 4; ++n) {
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) y[i] = float(i + 1);  // mean (n + 1) / 2
    Fit f(-1, y);
    EXPECT_EQ(f.option, 6);
    EXPECT_EQ(f.n, n);
    EXPECT_FLOAT_EQ(f.rec.asymptote, (n + 1) / 2.0f);
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(f.curve[i], (n + 1) / 2.0f);
    EXPECT_EQ(f.y[0], 1.0f);  // the series is left as it was
    EXPECT_NE(f.con.output().find("first differences need 5 values or more"), std::string::npos);
  }
}

TEST(Detrend1, FirstDifferencesWithoutFiniteRatiosUseTheMeanLine) {
  // Forty zero rings: the spline of the series is 0, so no difference has a
  // ratio to it; the series gets its mean line (0) and keeps its 40 rings.
  std::vector<float> y(40, 0.0f);
  Fit f(-1, y);
  EXPECT_EQ(f.option, 6);
  EXPECT_EQ(f.n, 40);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(f.y[i], 0.0f) << i;  // the series as it was
    EXPECT_EQ(f.curve[i], 0.0f) << i;
  }
  EXPECT_NE(f.con.output().find("first differences without finite ratios to their spline"), std::string::npos);
}

TEST(Calind, RatiosAndRescaledDifferences) {
  // y = (2, 3, 4, 6), curve = (1, 2, 2, 3): ratios (2, 1.5, 2, 2).
  const float c[4] = {1.0f, 2.0f, 2.0f, 3.0f};
  float r[4] = {2.0f, 3.0f, 4.0f, 6.0f};
  calind(r, c, 4, 1);
  EXPECT_FLOAT_EQ(r[0], 2.0f);
  EXPECT_FLOAT_EQ(r[1], 1.5f);
  EXPECT_FLOAT_EQ(r[2], 2.0f);
  EXPECT_FLOAT_EQ(r[3], 2.0f);
  // Differences y - curve = (1, 1, 2, 3): mean 1.75, sd sqrt(2.75/3) = 0.9574271;
  // ratios: mean 1.875, sd sqrt(0.1875/3) = 0.25. Index = (d - 1.75)/0.9574271*0.25 + 1.875:
  // d = 1: 1.6791627, d = 2: 1.9402791, d = 3: 2.2013955.
  float d[4] = {2.0f, 3.0f, 4.0f, 6.0f};
  calind(d, c, 4, 2);
  EXPECT_NEAR(d[0], 1.6791627f, 1e-6f);
  EXPECT_NEAR(d[1], 1.6791627f, 1e-6f);
  EXPECT_NEAR(d[2], 1.9402791f, 1e-6f);
  EXPECT_NEAR(d[3], 2.2013955f, 1e-6f);
  EXPECT_NEAR((d[0] + d[1] + d[2] + d[3]) / 4, 1.875f, 1e-6f);
}

// A series on its curve: every difference is 0, their spread 0; the indices
// are the ratios' mean, 1, instead of 0/0.
TEST(Calind, DifferencesWithoutSpreadTakeTheRatiosMean) {
  const float c[3] = {1.5f, 2.0f, 2.5f};
  float d[3] = {1.5f, 2.0f, 2.5f};
  calind(d, c, 3, 2);
  for (float v : d) EXPECT_EQ(v, 1.0f);
}

}  // namespace
}  // namespace tovrin
