#include "detrend/curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "detrend/amoeba.h"
#include "detrend/smoothers.h"
#include "numerics/spline.h"
#include "series/blocks.h"
#include "series/counted.h"
#include "series/fmt.h"
#include "series/stats.h"
#include "series/window.h"

namespace tovrin {

namespace {

void fill(float* curve, int32_t N, float value) {
  for (int32_t i = 0; i < N; ++i) curve[i] = value;
}

// Mean and standard deviation by the shared moment routine.
void mean_sd(const float* x, int32_t n, float& mean, float& sd) {
  const Moments mo = moment(counted(x, n));
  mean = mo.ave;
  sd = mo.sdev;
}

// Straight line of any slope into the record (slope and intercept) and the curve.
void line_fit(int32_t N, int32_t n, const float* y, float* curve, CurveRecord& record) {
  record = CurveRecord{};
  trend(N, n, y, curve, record.c, record.asymptote);
}

// Horizontal line through the mean (its level in the record's asymptote).
void mean_fit(int32_t N, int32_t n, const float* y, float* curve, CurveRecord& record, Console& con) {
  record = CurveRecord{};
  xmean(y, n, record.asymptote, con);
  fill(curve, N, record.asymptote);
}

// Simplex fit of the mode to the series at the ages 1..n (into scratch) from
// the start vector `start` (the mode's order); the fitted vector into
// `fitted`, the fitted curve into the curve.
void simplex_fit(const float* start, int32_t ndim, int32_t mode, const CurveFitInput& in, float* fitted,
                 Console& con) {
  for (int32_t i = 0; i < in.n; ++i) in.scratch[i] = float(i + 1);
  float simplex[kSimplexRows * kSimplexCols] = {};
  float values[kSimplexRows] = {};
  for (int32_t j = 0; j < kSimplexCols; ++j) simplex[j * kSimplexRows] = start[j];
  const Simplex sx{simplex, values, kSimplexRows, kSimplexCols, ndim};
  gamoeba(sx, {mode, counted(in.scratch, in.n), counted(in.y, in.n), kFitCapacity}, counted(in.curve, in.N), con);
  for (int32_t j = 0; j < kSimplexCols; ++j) fitted[j] = simplex[j * kSimplexRows];
}

// True when curve[0..n-1] holds no NaN or infinity.
bool finite_curve(const float* curve, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(curve[i])) return false;
  return true;
}

// Friedman's super smoother of y on the abscissae 1..n with unit weights.
void super_smooth(int32_t n, const float* y, float* curve, float span, float alpha) {
  std::array<float, kMaxYears> x, w, copy;
  std::array<float, std::size_t(kMaxYears) * 7> scratch;
  for (int32_t i = 0; i < n; ++i) {
    x[i] = float(i + 1);
    w[i] = 1.0f;
    copy[i] = y[i];
  }
  supsmu(n, x.data(), copy.data(), w.data(), 1, span, alpha, curve, scratch.data());
}

// First differences of y[0..n-1], rescaled to the level and spread of the
// ratios of the shortened series to its spline of (n-1)/3 years.
void first_differences(float* y, float* curve, float* ratio, float* diff, int32_t& n,
                       Console& con) {
  const int32_t m = n - 1;
  for (int32_t i = 1; i < n; ++i) ratio[i - 1] = y[i];
  for (int32_t i = 1; i < n; ++i) diff[i - 1] = y[i] - y[i - 1];
  y[0] = kMissing;
  for (int32_t i = 1; i <= m; ++i) y[i] = diff[i - 1];
  n = m;

  float p = 0.0f;
  spline(m, ratio, curve, p, m / 3, con);
  for (int32_t i = 0; i < m; ++i) ratio[i] = ratio[i] / curve[i];

  float mean_d, sd_d, mean_r, sd_r;
  mean_sd(y + 1, m, mean_d, sd_d);
  mean_sd(ratio, m, mean_r, sd_r);
  for (int32_t i = 1; i <= m; ++i) {
    // Differences without spread carry no signal: they sit at the ratios' mean.
    y[i] = sd_d > 0.0f ? (y[i] - mean_d) / sd_d * sd_r + mean_r : mean_r;
  }
}

// ------------------------------------------------ one fit per curve model
// Each fit starts from the result of the option asked for (a zero record)
// and leaves its curve in in.curve; a fallback changes the result's option.

// Negative exponential with a positive asymptote (codes 1 and 2); a search
// that fails, or a curve that is not finite (flat ends leave the normal
// equations singular), falls back to a straight line: code 1 to any line
// (4), code 2 to a falling one (recorded as 5; a rising line becomes the
// mean line).
void negative_exponential(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  curve(counted(in.y, in.n), counted(in.curve, in.N), r.record, con);
  if (r.record.b <= 0.0f || r.record.asymptote < 0.0f || !finite_curve(in.curve, in.N)) {
    line_fit(in.N, in.n, in.y, in.curve, r.record);
    if (in.option == kNegExpElseLine) {
      r.option = kLine;
    } else {
      if (r.record.c > 0.0f) mean_fit(in.N, in.n, in.y, in.curve, r.record, con);
      r.option = kFallingLine;
    }
  }
}

// Straight line (codes 4 and 5); a rising line for code 5 becomes the mean line (6).
void straight_line(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  trend(in.N, in.n, in.y, in.curve, r.record.c, r.record.asymptote);
  if (in.option == kFallingLine && r.record.c > 0.0f) {
    mean_fit(in.N, in.n, in.y, in.curve, r.record, con);
    r.option = kMeanLine;
  }
}

// Horizontal line through the mean (code 6).
void mean_line(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  xmean(in.y, in.n, r.record.asymptote, con);
  fill(in.curve, in.N, r.record.asymptote);
}

// Negative exponential with any asymptote by the simplex (code 3); no
// decline, or no finite fit, falls back to a straight line (4).
void simplex_negative_exponential(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  const float start[kSimplexCols] = {0, 0, 0, 0, 0};
  float v[kSimplexCols];
  simplex_fit(start, 3, kNegExpMode, in, v, con);
  // v: a, c, d
  r.record.a = v[0];
  r.record.b = std::fabs(v[1]);
  r.record.asymptote = v[2];
  if (v[1] >= 0.0f || !finite_curve(in.curve, in.N)) {
    line_fit(in.N, in.n, in.y, in.curve, r.record);
    r.option = kLine;
  }
}

// Hugershoff curve by the simplex (code 7), from the start values of
// hughdi; start_curve keeps the start curve.
void hugershoff(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  for (int32_t i = 0; i < in.N; ++i) in.scratch[i] = float(i + 1);
  const HughdiStart h = hughdi(counted(in.scratch, in.N), counted(in.y, in.N), in.n, counted(in.curve, in.N), 0.0f);
  for (int32_t i = 0; i < in.n; ++i) in.start_curve[i] = in.curve[i];
  const float start[kSimplexCols] = {h.a, h.b, h.c, 0.0f, 0.0f};
  float v[kSimplexCols];
  simplex_fit(start, 5, kHugershoffMode, in, v, con);
  // v: a, b, c, p, d
  r.record.a = v[0];
  r.record.b = v[1];
  r.record.c = std::fabs(v[2]);
  r.record.asymptote = v[4];
  r.record.pith_offset = v[3];
  r.record.tag = float(kHugershoff);
}

// General exponential by the simplex (code 8), from the start values of
// gexp; start_curve keeps the start curve.
void general_exponential(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  const GexpStart g =
      gexp(counted(in.y, in.n), counted(in.curve, in.N), counted(in.scratch, in.n), counted(in.start_curve, in.n), 0.0f, con);
  for (int32_t i = 0; i < in.n; ++i) in.start_curve[i] = in.curve[i];
  // Start from a and the rate as gexp leaves them (the rate positive for a
  // decline), p = 0 and d = 0; the fitted rate's sign is dropped below.
  const float start[kSimplexCols] = {g.a, g.rate, 0.0f, 0.0f, 0.0f};
  float v[kSimplexCols];
  simplex_fit(start, 4, kGeneralExpMode, in, v, con);
  // v: a, c, p, d
  r.record.a = v[0];
  r.record.b = 1.0f;
  r.record.c = std::fabs(v[1]);
  r.record.asymptote = v[3];
  r.record.pith_offset = v[2];
  r.record.tag = float(kGeneralNegExp);
}

// Super smoother (code -5): cross-validated spans from 40 values on, else
// span 0.3; the parameter is its bass control alpha.
void super_smoother(const CurveFitInput& in, CurveFitResult& /*r*/, Console& /*con*/) {
  const float span = in.n >= 40 ? 0.0f : 0.3f;
  super_smooth(in.n, in.y, in.curve, span, float(in.parameter));
}

// Lowess (code -4): the window in years as a fraction of the series length,
// raised by the last bit where the product with n would fall short of the
// window.
void lowess_curve(const CurveFitInput& in, CurveFitResult& /*r*/, Console& /*con*/) {
  const int32_t window = in.parameter;
  float f = float(window) / float(in.n);
  for (int k = 0; k < 4 && window >= 1 && int32_t(f * float(in.n)) < window; ++k)
    f = std::nextafter(f, 2.0f * f);
  lowess(in.y, in.curve, in.n, f);
}

// Repeated running median of a copy of y (code -3). A window below 1 (a
// small percentage of a short series) or above n cannot be used and would
// leave the previous series' curve in place: it is clamped to 1 .. n (and
// made odd) in the result's parameter.
void running_median(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  if (r.parameter < 1) r.parameter = 1;
  if (r.parameter > in.n) r.parameter = in.n;
  for (int32_t i = 0; i < in.n; ++i) in.scratch[i] = in.y[i];
  int32_t passes = 0, err = 0;
  msmoor(in.scratch, in.curve, in.start_curve, in.n, r.parameter, passes, err, kMaxYears, con);
}

// First differences (code -1), rescaled: y takes them and the result's n
// drops by one. Too short a series, or differences whose rescaling is no
// number (ratios to a spline that is not positive, a series of zeros), give
// the mean line (6) on the series as it was.
void differences(const CurveFitInput& in, CurveFitResult& r, Console& con) {
  static const Format kShortDiff{
      "(1x,'>> first differences need 5 values or more, not',i3,': horizontal line through mean')"};
  static const Format kNoRatios{
      "(1x,'>> first differences without finite ratios to their spline: horizontal line through mean')"};
  if (in.n < 5) {
    con.write(kShortDiff, {in.n});
    mean_fit(in.N, in.n, in.y, in.curve, r.record, con);
    r.option = kMeanLine;
    return;
  }
  const std::vector<float> measured(in.y, in.y + in.n);
  first_differences(in.y, in.curve, in.scratch, in.start_curve, r.n, con);
  if (!finite_curve(in.y + 1, r.n)) {
    con.write(kNoRatios, {});
    std::copy(measured.begin(), measured.end(), in.y);
    r.n = int32_t(measured.size());
    mean_fit(in.N, r.n, in.y, in.curve, r.record, con);
    r.option = kMeanLine;
  }
}

// Cubic smoothing spline of the period the code gives (any code without a
// model of its own).
void smoothing_spline(const CurveFitInput& in, CurveFitResult& /*r*/, Console& con) {
  float p = 0.0f;
  spline(in.n, in.y, in.curve, p, spline_period(in.option, in.n), con);
}

// The fit of each growth-curve code; codes not listed are splines.
using ModelFit = void (*)(const CurveFitInput& in, CurveFitResult& r, Console& con);
struct Model {
  int32_t code;
  ModelFit fit;
};
constexpr Model kModels[] = {
    {kNegExpElseLine, negative_exponential},
    {kNegExpElseFalling, negative_exponential},
    {kNegExpAnyK, simplex_negative_exponential},
    {kLine, straight_line},
    {kFallingLine, straight_line},
    {kMeanLine, mean_line},
    {kHugershoff, hugershoff},
    {kGeneralNegExp, general_exponential},
    {kFirstDifferences, differences},
    {kRunningMedian, running_median},
    {kLowess, lowess_curve},
    {kSuperSmoother, super_smoother},
};

ModelFit model_fit(int32_t code) {
  for (const Model& m : kModels)
    if (m.code == code) return m.fit;
  return smoothing_spline;
}

}  // namespace

CurveFitResult detrend1(const CurveFitInput& in, Console& con) {
  CurveFitResult r;
  r.option = in.option;
  r.n = in.n;
  r.parameter = in.parameter;
  model_fit(in.option)(in, r, con);
  return r;
}

namespace {

// The search of curve() on the rate b of a*exp(-b*t) + d.
constexpr int32_t kCurveMinValues = 20;      // fewer values: no fit
constexpr int32_t kCurveEndYears = 10;       // years averaged at each end for the start rate
constexpr double kCurveFlatRate = 1.0e-8;    // start rate when the ends do not decline
constexpr double kCurveFirstStep = 5.0e-4;   // first step of the rate
constexpr double kCurveLastStep = 5.0e-7;    // the search ends once the step halves below this
constexpr int32_t kCurveMaxSteps = 34;       // steps before the search gives up
// bound on n*|b|: beyond it exp(-b*t) over the n years leaves the range that
// the 32-bit curve values hold without underflow or overflow
constexpr double kCurveMaxExponent = 112.8;
// sums of exp(-b*t) and of its squares outside these make the normal
// equations of a and d unsafe to solve
constexpr double kCurveSumFloor = 1.0e-15;
constexpr double kCurveSumLimit = 1.0e15;
// an asymptote d above this (in the units of the measurements) is no
// decline towards a level: the fit is rejected (b = 0)
constexpr double kCurveMaxAsymptote = 9999.0;

}  // namespace

void curve(std::span<const float> y, std::span<float> crv, CurveRecord& record, Console& con) {
  const int32_t n = int32_t(y.size()), N = int32_t(crv.size());
  static const Format kShort{"('>> sbr curve:  only',i3,' values, no exponential curve fit')"};
  static const Format kTooMany{"('>> sbr curve: over 34 iterations')"};

  auto fail = [&] {
    record.b = kFailedFit;
    crv[0] = kFailedFit;
  };
  if (n < kCurveMinValues) {
    con.write(kShort, {n});
    fail();
    return;
  }

  double m1 = 0.0, m2 = 0.0;
  for (int32_t i = 0; i < kCurveEndYears; ++i) m1 += double(y[i]);
  for (int32_t i = n - kCurveEndYears; i < n; ++i) m2 += double(y[i]);
  m1 /= double(kCurveEndYears);
  m2 /= double(kCurveEndYears);
  double b = (std::log(m1) - std::log(m2)) / double(n - kCurveEndYears);
  // No decline between the ends, or ends whose mean is not positive: start
  // from a tiny rate.
  if (!(b > 0.0)) b = kCurveFlatRate;
  double s = kCurveFirstStep;

  // the sum of the measurements, the same for every rate tried
  double sy = 0.0;
  for (int32_t t = 1; t <= n; ++t) sy += double(y[t - 1]);
  double a = 0.0, d = 0.0;
  // Least-squares a, d of y on exp(-q t) and the sum of squares; false when
  // the rate overflows or the sums leave a safe range. The curve is formed
  // first and summed after, so that no running sum waits on a call of exp.
  auto evaluate = [&](double q, double& ss) {
    if (double(n) * std::fabs(q) > kCurveMaxExponent) return false;
    for (int32_t t = 1; t <= n; ++t) crv[t - 1] = float(std::exp(-q * double(t)));
    double sx = 0.0, sxx = 0.0, sxy = 0.0;
    for (int32_t t = 1; t <= n; ++t) {
      const double x = double(crv[t - 1]);
      sx += x;
      sxx += x * x;
      sxy += x * double(y[t - 1]);
    }
    if (sx > kCurveSumLimit || sx < kCurveSumFloor || sxx > kCurveSumLimit || sxx < kCurveSumFloor)
      return false;
    d = (sxx * sy - sx * sxy) / (sxx * double(n) - sx * sx);
    a = (sy - double(n) * d) / sx;
    ss = 0.0;
    for (int32_t t = 1; t <= n; ++t) {
      const double r = double(y[t - 1]) - d - a * double(crv[t - 1]);
      ss += r * r;
    }
    return true;
  };

  double ss_best = 0.0;
  bool improving = true;
  int32_t iteration = 0;
  bool ended = false;
  for (iteration = 1; iteration <= kCurveMaxSteps; ++iteration) {
    if (iteration == 1 && !evaluate(b, ss_best)) return fail();
    double ss_lo = 0.0, ss_hi = 0.0;
    const double b0 = b;
    if (!evaluate(b0 - s, ss_lo)) return fail();
    if (!evaluate(b0 + s, ss_hi)) return fail();
    bool found = false;
    if (ss_lo < ss_best) {
      b = b0 - s;
      ss_best = ss_lo;
      found = true;
    }
    if (ss_hi < ss_best) {
      b = b0 + s;
      ss_best = ss_hi;
      found = true;
    }
    if (improving && found) {
      s *= 2.0;
    } else {
      improving = false;
      s *= 0.5;
      if (s <= kCurveLastStep) {
        ended = true;
        break;
      }
    }
  }
  if (!ended) {
    con.write(kTooMany, {});
    return fail();
  }

  if (d > kCurveMaxAsymptote || a <= 0.0 || b < 0.0) b = 0.0;
  record.a = float(a);
  record.b = float(b);
  record.asymptote = float(d);
  record.pith_offset = float(iteration);
  record.tag = float(sy);
  for (int32_t t = 1; t <= N; ++t) crv[t - 1] = float(a * std::exp(-b * double(t)) + d);
}

void trend(int32_t N, int32_t n, const float* y, float* crv, float& slope, float& intercept) {
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    const double x = double(i);
    const double v = double(y[i - 1]);
    sx += x;
    sy += v;
    sxx += x * x;
    sxy += x * v;
  }
  double b = 0.0, c = 0.0;
  if (n >= 2) {
    b = (sxy - sy * sx / double(n)) / (sxx - sx * sx / double(n));
    c = sy / double(n) - b * sx / double(n);
  } else if (n == 1) {
    // One value has no slope: the line stands level through it.
    c = sy;
  }
  slope = float(b);
  intercept = float(c);
  for (int32_t i = 1; i <= N; ++i) crv[i - 1] = float(b * double(i) + c);
}

HughdiStart hughdi(std::span<const float> t, std::span<const float> y, int32_t n, std::span<float> crv, float exclude) {
  const int32_t N = int32_t(crv.size());
  HughdiStart start;
  double k = 0, st = 0, sl = 0, sll = 0, stt = 0, stl = 0, sz = 0, szl = 0, szt = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (y[i] == exclude || y[i] <= 0.0f || t[i] <= 0.0f) continue;
    const double ti = double(t[i]);
    const double li = std::log(ti);
    const double zi = std::log(double(y[i]));
    k += 1.0;
    st += ti;
    sl += li;
    sll += li * li;
    stt += ti * ti;
    stl += ti * li;
    sz += zi;
    szl += zi * li;
    szt += zi * ti;
  }
  // Normal equations of ln y = alpha + beta ln t + gamma t, by cofactors.
  //   | k   sl   st  |   | alpha |   | sz  |
  //   | sl  sll  stl | * | beta  | = | szl |
  //   | st  stl  stt |   | gamma |   | szt |
  auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23,
                 double a31, double a32, double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
           a13 * (a21 * a32 - a22 * a31);
  };
  const double det = det3(k, sl, st, sl, sll, stl, st, stl, stt);
  const double alpha = det3(sz, sl, st, szl, sll, stl, szt, stl, stt) / det;
  const double beta = det3(k, sz, st, sl, szl, stl, st, szt, stt) / det;
  const double gamma = det3(k, sl, sz, sl, sll, szl, st, stl, szt) / det;

  double a = std::exp(alpha);
  const double b = beta;
  start.c = float(gamma);
  for (int32_t i = 0; i < N; ++i) {
    const double ti = double(t[i]);
    crv[i] = float(a * std::pow(ti, b) * std::exp(gamma * ti));
  }
  // Rescale the start curve to the level of the series.
  double sdiff = 0.0, scurve = 0.0;
  for (int32_t i = 0; i < N; ++i) {
    if (y[i] == exclude) continue;
    sdiff += double(y[i]) - double(crv[i]);
    scurve += double(crv[i]);
  }
  const double scale = sdiff / scurve + 1.0;
  if (scale != 0.0) {
    a *= scale;
    for (int32_t i = 0; i < N; ++i) crv[i] = float(double(crv[i]) * scale);
  }
  start.a = float(a);
  start.b = float(b);
  return start;
}

GexpStart gexp(std::span<const float> y, std::span<float> crv, std::span<float> work_t, std::span<float> work_z,
               float exclude, Console& con) {
  const int32_t n = int32_t(y.size()), N = int32_t(crv.size());
  static const Format kNone{"(/1x,'*** n .le. 0 in sbr gexp ***'/)"};
  static const Format kNoPositive{"(/1x,'*** n1 .le. 0 in sbr gexp ***'/)"};
  if (n < 1) {
    con.fatal(kNone, {});
  }
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (y[i - 1] > 0.0f && y[i - 1] != exclude) {
      work_t[k] = float(i);
      work_z[k] = std::log(y[i - 1]) - std::log(float(i));
      ++k;
    }
  }
  if (k == 0) {
    con.fatal(kNoPositive, {});
  }
  double mt = 0.0, mz = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    mt += double(work_t[i]);
    mz += double(work_z[i]);
  }
  mt /= double(k);
  mz /= double(k);
  double stt = 0.0, stz = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    const double dt = double(work_t[i]) - mt;
    stt += dt * dt;
    stz += dt * (double(work_z[i]) - mz);
  }
  // Least-squares slope of z on t (none from a single value).
  const double slope = k >= 2 ? stz / stt : 0.0;
  const double a = std::exp(mz - slope * mt);
  for (int32_t i = 1; i <= N; ++i) crv[i - 1] = float(double(i) * a * std::exp(slope * double(i)));
  return {float(a), float(-slope)};
}

void xmean(const float* x, int32_t n, float& mean, Console& con) {
  static const Format kNone{"(/1x,'error in xmean: n=0')"};
  if (n < 1) {
    con.fatal(kNone, {});
  }
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  mean = sum / float(n);
}

int32_t first_unusable(const float* crv, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!(crv[i] > 0.0f) || !std::isfinite(crv[i])) return i;
  return -1;
}

void calind(float* series, const float* crv, int32_t n, int32_t mode) {
  for (int32_t i = 0; i < n; ++i) series[i] = series[i] / crv[i];
  if (mode != 2) return;
  float mean_r, sd_r, mean_d, sd_d;
  mean_sd(series, n, mean_r, sd_r);
  for (int32_t i = 0; i < n; ++i) series[i] = series[i] * crv[i] - crv[i];
  mean_sd(series, n, mean_d, sd_d);
  // differences without spread (a series on its curve) all take the ratios' mean
  for (int32_t i = 0; i < n; ++i) series[i] = sd_d > 0.0f ? (series[i] - mean_d) / sd_d * sd_r + mean_r : mean_r;
}

}  // namespace tovrin
