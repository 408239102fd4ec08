/*
 * Stabilizes the variance of a mean chronology or of a single series. stabcrn copies the
 * chronology into x with curve set to 1 and writes report lines. It then runs stabbm for codes 1
 * and 2, or stabit1 with the code as the spline stiffness, and plots before and after when listing
 * is above 3. The spline path in stabit1 and stabit keeps the signed deviations from the mean and
 * fits a spline to their absolute values. It divides each deviation by the curve, restores the
 * sign, and rescales to the original mean and standard deviation, clamped at 0. Failures write a
 * console line and return false.
 */
#include "chronology/stabilize.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/spline.h"
#include "series/ask.h"
#include "series/blocks.h"
#include "series/fmt.h"
#include "series/pltdec1.h"
#include "series/stats.h"
#include "series/window.h"

namespace tovrin {

namespace {


// Writes the message, waits for return and stops the program; it never returns.
[[noreturn]] void fatal(Console& con, const Format& f) {
  con.write(f, {});
  wait_return(con);
  con.stop("", 1);
}

// A stiffness below -9 is a percentage of the n years.
void stiffness_in_years(int32_t& stiffness, int32_t n) {
  if (stiffness < -9) stiffness = percent_of_length(stiffness, n);
}

// The spline of the absolute deviations must be a usable divisor: spline
// failures (kSplineTooShort, kSplineNoSolution) and any non-positive
// value in a year taking part stop the stabilization.
bool curve_usable(const float* curve, const int32_t* count, int32_t n, bool masked,
                  Console& con) {
  static const Format kFailed{"(/1x,'*** spline curve fit failed: ','variance not stabilized ***')"};
  static const Format kNotPositive{
      "(/1x,'*** spline curve not positive: ','variance not stabilized ***')"};
  // The spline reports failure through a marker in the curve's first value.
  if (curve[0] == kSplineTooShort || curve[0] == kSplineNoSolution) {
    con.write(kFailed, {});
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    // Only years taking part are divided by the curve, so the others are not checked.
    if (masked && count[i] <= 0) continue;
    // Written negated so that a NaN curve value also fails.
    if (!(curve[i] > 0.0f)) {
      con.write(kNotPositive, {});
      return false;
    }
  }
  return true;
}

void no_spread(Console& con) {
  static const Format kNoSpread{
      "(/1x,'*** stabilized series has no spread: ','variance not stabilized ***')"};
  con.write(kNoSpread, {});
}

}  // namespace

bool stabbm(RbarWeighting& w, std::span<float> y, std::span<float> neff, Console& con) {
  static const Format kNoYears{"(/1x,'*** time series length .le. 0 in ','sbr stabbm ***')"};
  static const Format kNoRef{"(/1x,'*** reference period length .le. 0 ','in sbr stabbm ***')"};
  static const Format kRbar{"(/1x,'*** rbar .le. 0 in sbr stabbm ***')"};

  const float* x = w.x.data();
  const int32_t* count = w.count.data();
  const int32_t n = int32_t(w.x.size());
  const float rbar = w.rbar;
  if (n < 1) fatal(con, kNoYears);
  // Both zero means the whole span is the reference.
  if (w.ref_first == 0 && w.ref_last == 0) {
    w.ref_first = w.first;
    w.ref_last = w.last;
  }
  if (w.ref_last - w.ref_first + 1 < 1) fatal(con, kNoRef);
  // Returns before y is written, so the chronology stays as it was.
  if (rbar < 0.0f) {
    con.write(kRbar, {});
    return false;
  }

  float sum = 0.0f;
  int32_t used = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (count[i] > 0) {
      sum += x[i];
      ++used;
    }
  }
  // Mean over the years with series; 0 when no year has any.
  const float m = used > 0 ? sum / float(used) : 0.0f;

  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = count[i];
    if (c > 0) {
      // c = 10 and rbar = 0.5 give 10 / 5.5 ≈ 1.82; one series gives 1 for any rbar.
      neff[i] = float(c) / (float(c - 1) * rbar + 1.0f);
      y[i] = (x[i] - m) * std::sqrt(neff[i]);
    } else {
      neff[i] = 0.0f;
    }
  }

  // Mean and standard deviation of x and y over the reference years with series.
  const int32_t lo = std::max(w.ref_first - w.first, 0);
  const int32_t hi = std::min(w.ref_last - w.first, n - 1);
  float sx = 0.0f, sy = 0.0f;
  int32_t k = 0;
  for (int32_t i = lo; i <= hi; ++i) {
    if (count[i] > 0) {
      sx += x[i];
      sy += y[i];
      ++k;
    }
  }
  float mx = 0.0f, my = 0.0f, sdx = 0.0f, sdy = 0.0f;
  if (k > 0) {
    mx = sx / float(k);
    my = sy / float(k);
  }
  // The sample standard deviation divides by k - 1, so it needs two years.
  if (k > 1) {
    float ssx = 0.0f, ssy = 0.0f;
    for (int32_t i = lo; i <= hi; ++i) {
      if (count[i] > 0) {
        const float dx = x[i] - mx;
        const float dy = y[i] - my;
        ssx += dx * dx;
        ssy += dy * dy;
      }
    }
    sdx = std::sqrt(ssx / float(k - 1));
    sdy = std::sqrt(ssy / float(k - 1));
  }
  // Fewer than two reference years, all-equal values or a NaN all fail here.
  if (!(sdy > 0.0f)) {
    // Nothing to rescale by: keep the chronology as it was.
    for (int32_t i = 0; i < n; ++i) {
      if (count[i] > 0) y[i] = x[i];
    }
    no_spread(con);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    // Maps y's reference mean and standard deviation onto those of x.
    if (count[i] > 0) y[i] = (y[i] - my) / sdy * sdx + mx;
  }
  return true;
}

bool stabit1(float* x, float* curve, float* y, const int32_t* count, int32_t n,
             int32_t& stiffness, int32_t len, Console& con) {
  (void)len;
  const Moments xm = moment1(counted(x, n), counted(count, n));
  const float m = xm.ave, s = xm.sdev;

  // The signed deviations wait here until the curve is known to be usable.
  std::vector<float> d(std::size_t(std::max(n, 0)), 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    if (count[i] > 0) {
      d[i] = x[i] - m;
      // x becomes the absolute deviations the spline is fitted to; years without series keep their
      // chronology value and a zero d.
      x[i] = std::fabs(d[i]);
    }
  }
  stiffness_in_years(stiffness, n);
  float p = 0.0f;
  // p is an output of spline that is not read afterwards.
  spline(n, x, curve, p, stiffness, con);
  if (!curve_usable(curve, count, n, true, con)) return false;

  for (int32_t i = 0; i < n; ++i) {
    if (count[i] > 0) {
      const float r = x[i] / curve[i];
      // Divides the size of the deviation by the curve and restores its sign.
      d[i] = d[i] < 0.0f ? -r : r;
    }
  }
  const Moments dm = moment1(counted(d.data(), n), counted(count, n));
  const float my = dm.ave, sdy = dm.sdev;
  // A zero s would flatten the result to m, so it is rejected too.
  if (!(sdy > 0.0f) || !(s > 0.0f)) {
    no_spread(con);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (count[i] > 0) {
      const float v = (d[i] - my) / sdy * s + m;
      // Clamped at 0: m = 1.0, s = 0.2 and a standardized value of -6 give -0.2, which is stored
      // as 0.
      y[i] = v < 0.0f ? 0.0f : v;
    }
  }
  return true;
}

bool stabit(float* x, float* curve, float* y, const int32_t* count, int32_t n,
            int32_t& stiffness, Console& con) {
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (count[i] > 3) ++k;
  }
  // Mean and standard deviation of the well-replicated values when there
  // are enough of them, else of all values.
  const bool deep = k > n / 3;
  float sum = 0.0f, ss = 0.0f;
  int32_t used = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!deep || count[i] > 3) {
      sum += x[i];
      ss += x[i] * x[i];
      ++used;
    }
  }
  float m = 0.0f, s = 0.0f;
  if (used > 0) m = sum / float(used);
  if (used > 1) {
    // One-pass sample variance; rounding can make it slightly negative, hence the check below.
    const float v = (ss - m * m * float(used)) / float(used - 1);
    if (v > 0.0f) s = std::sqrt(v);
  }

  std::vector<float> d(std::size_t(std::max(n, 0)), 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    // Unlike stabit1, every year takes part, whatever its count.
    d[i] = x[i] - m;
    x[i] = std::fabs(d[i]);
  }
  stiffness_in_years(stiffness, n);
  float p = 0.0f;
  spline(n, x, curve, p, stiffness, con);
  if (!curve_usable(curve, count, n, false, con)) return false;

  for (int32_t i = 0; i < n; ++i) {
    const float r = x[i] / curve[i];
    d[i] = d[i] < 0.0f ? -r : r;
  }
  // Moments over all n deviations.
  const Moments dm = moment(counted(d.data(), n));
  const float my = dm.ave, sdy = dm.sdev;
  if (!(sdy > 0.0f)) {
    no_spread(con);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    const float v = (d[i] - my) / sdy * s + m;
    y[i] = v < 0.0f ? 0.0f : v;
  }
  return true;
}

bool stabcrn(const Stabilization& s, std::span<float> xs, std::span<float> curves, Units& units) {
  static const Format kRbarDone{"(/t12,'*** variance stabilized with ','gulmet rbar-weighted method ***')"};
  static const Format kRbarNot{"(/t11,'*** gulmet rbar-weighted ','stabilization not done: rbar.lt.0 ***')"};
  static const Format kSpline{"(/t18,'*** variance stabilized with ','spline curve fit ***')"};
  static const Format kBefore{"(/t19,'*** series before variance stabilization ***')"};
  static const Format kAfter{"(//t14,'*** curve fit and series after ','variance stabilization ***')"};
  static const Format kPeriod{"(t25,'spline curve fit used: ',i5,'  years')"};
  static const Format kSplineFailed{"(/t14,'*** spline curve fit failed: ','variance not stabilized ***')"};

  Console& con = units.console();
  float* chron = s.chron.data();
  const int32_t* count = s.count.data();
  const int32_t n = int32_t(s.chron.size());
  const int32_t first = s.first, code = s.code, listing = s.listing;
  const float rbar = s.rbar;
  float* x = xs.data();
  float* curve = curves.data();
  // Codes 1 and 2 run the rbar-weighted method only (2 shows its lines too).
  const bool weighted = code == 1 || code == 2;
  for (int32_t i = 0; i < n; ++i) {
    x[i] = chron[i];
    // A flat curve of 1 is what the before plot shows.
    curve[i] = 1.0f;
  }
  if (listing > 0) {
    if (weighted)
      units.write(kReportUnit, rbar >= 0.0f ? kRbarDone : kRbarNot, {});
    else
      units.write(kReportUnit, kSpline, {});
  }
  // Width of the block-mean text plots by the length of the chronology.
  const int32_t width = n < 101 ? 5 : n < 501 ? 10 : n < 1001 ? 20 : n < 2001 ? 50 : 100;
  if (listing > 3) {
    units.write(kReportUnit, kBefore, {});
    pltdec1(x, curve, chron, n, first, width, units, kReportUnit, 4, 0);
  }

  bool changed = false;
  // stabit1 may rewrite a percentage stiffness into years, and the after listing prints that
  // value.
  int32_t stiffness = code;
  if (weighted) {
    if (rbar >= 0.0f) {
      for (int32_t i = 0; i < n; ++i) curve[i] = 1.0f;
      RbarWeighting w{.x = {x, std::size_t(n)},
                      .count = s.count,
                      .first = first,
                      .last = first + n - 1,
                      .ref_first = first,
                      .ref_last = first + n - 1,
                      .rbar = rbar};
      // y is the chronology itself and x its copy, so stabbm works in place; the curve buffer
      // receives the effective numbers of series.
      changed = stabbm(w, s.chron, curves.first(std::size_t(n)), con);
    }
  } else {
    // Also in place: chron gets the stabilized values, x the absolute deviations and curve the
    // spline.
    changed = stabit1(x, curve, chron, count, n, stiffness, kMaxYears, con);
    if (!changed && listing > 0) units.write(kReportUnit, kSplineFailed, {});
  }

  if (listing > 3) {
    units.write(kReportUnit, kAfter, {});
    if (weighted) {
      // The curve buffer holds the effective numbers of series, so it is reset to 1 for the plot.
      for (int32_t i = 0; i < n; ++i) curve[i] = 1.0f;
    } else {
      units.write(kReportUnit, kPeriod, {stiffness});
    }
    pltdec1(x, curve, chron, n, first, width, units, kReportUnit, 4, 0);
  }
  return changed;
}

}  // namespace tovrin
