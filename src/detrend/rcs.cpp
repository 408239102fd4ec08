// Regional curve standardization.
#include "detrend/rcs.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "chronology/limits.h"
#include "chronology/robsum.h"
#include "detrend/curves.h"
#include "detrend/fitreports.h"
#include "detrend/pith.h"
#include "detrend/rcsreview.h"
#include "series/crnwrite.h"
#include "series/fmt.h"
#include "series/pltdec1.h"
#include "series/sis.h"
#include "series/stats.h"
#include "series/text.h"
#include "series/window.h"

namespace tovrin {

namespace {

// The options rcs reads, copied at entry.
struct RcsOptions {
  int32_t option;     // growth curve of the regional curve (option 5)
  int32_t param;      // its window
  int32_t plot_flag;  // plot the curve fits (4,3)
  int32_t robust;     // option 6
  int32_t opt7;       // interactive detrending
  int32_t opt8;       // index method
  int32_t boot_plot;  // (12,2)
  int32_t boot_on;    // (12,3)
  int32_t stiffness;  // (12,4)
  int32_t printout;   // option 17
  int32_t save;       // option 18
  int32_t summary;    // option 19

  explicit RcsOptions(const ICommands& ic)
      : option(ic.curve_option(2)),
        param(option == kRunningMedian || option == kLowess ? ic.curve_param(2) : 0),
        plot_flag(ic.plot_curves(1)),
        robust(ic.robust_detrend()),
        opt7(ic.interactive_detrend()),
        opt8(ic.index_method()),
        boot_plot(ic.plot_bootstrap()),
        boot_on(ic.bootstrap_limits()),
        stiffness(ic.bootstrap_stiffness()),
        printout(ic.printout()),
        save(ic.save_layout()),
        summary(ic.summary_plots()) {}
};

// The alignment by cambial age: m the smallest offset, N the ages spanned.
struct Alignment {
  int32_t m = 0;
  int32_t N = 0;
  int32_t first = 0;  // calendar span set aside
  int32_t last = 0;
};

// Move every series to the rows of its cambial ages: ring k of a series with
// offset p goes to row p - m + k. Its detail row takes the ages of its first
// and last ring; rows nc+1 and nc+2 take the ages spanned.
Alignment align(Tsi1& t, std::vector<int32_t>& saved, const int32_t* pith, int32_t method, float* w1) {
  auto sd = [&](int row, int col) -> int32_t& { return saved[std::size_t(row - 1) * 10 + std::size_t(col - 1)]; };
  const int32_t nc = t.nc;
  Alignment a;
  a.m = 9999;
  for (int32_t j = 1; j <= nc; ++j) a.m = std::min(a.m, pith[j - 1]);
  const int32_t span_first = t.d(nc + 1, ify);
  a.N = -9999;
  for (int32_t j = 1; j <= nc; ++j) {
    const int32_t p = pith[j - 1];
    t.d(j, idt) = sd(j, idt) = method;
    t.d(j, yfp) = sd(j, yfp) = p;
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    const int32_t o = t.d(j, ify) - span_first;
    float* col = t.series(j);
    std::copy(col + o, col + o + n, w1);
    std::fill(col + o, col + o + n, kMissing);
    std::copy(w1, w1 + n, col + (p - a.m));
    t.d(j, ify) = p + 1;
    t.d(j, ily) = p + n;
    a.N = std::max(a.N, p - a.m + n);
  }
  a.first = t.d(nc + 1, ify);
  a.last = t.d(nc + 1, ily);
  for (int row : {nc + 1, nc + 2}) {
    t.d(row, ify) = sd(row, ify) = a.m + 1;
    t.d(row, ily) = sd(row, ily) = a.N + a.m;
  }
  return a;
}

// Back to calendar years: the detail table as saved (with the calendar span),
// and every series' indices on the rows of its years.
void restore(Tsi1& t, std::vector<int32_t>& saved, const Alignment& a, const int32_t* pith, float* w1) {
  const int32_t nc = t.nc;
  saved[std::size_t(nc) * 10 + (ify - 1)] = a.first;
  saved[std::size_t(nc) * 10 + (ily - 1)] = a.last;
  std::copy(saved.begin(), saved.end(), t.detail.begin());
  for (int32_t j = 1; j <= nc; ++j) {
    const int32_t r0 = pith[j - 1] - a.m;
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    const int32_t o = t.d(j, ify) - a.first;
    float* col = t.series(j);
    std::copy(col + r0, col + r0 + n, w1);
    std::fill(col, col + r0 + n, kMissing);
    std::copy(w1, w1 + n, col + o);
  }
}

// A series save by cambial age (option 18): the tagged header lines for the
// Tucson and column layouts, then every series.
void aged_save(const std::string& name, std::string_view tag, std::string_view kind, RcsArrays& a, Tsi1& t,
               const ICommands& ic, Commands& cmd, Units& units) {
  static const Format kLine{"(a)"};
  if (!units.create_output(kWorkUnit, name)) units.console().stop(" *** cannot create the file " + name);
  if (ic.save_layout() < 4) {
    for (auto& h : cmd.header) {
      put_at(h.span(), 81, tag);
      units.write(kWorkUnit, kLine, {h});
    }
  }
  sis(t, a.w1, a.iwork, a.list, a.title.view(), kind, units, ic);
  units.close(kWorkUnit, true);
}

// Bootstrap limits of the regional curve: the splines of the curve and of the
// run of ages with limits (the other ages take the curve and its spline), and
// the limits table.
void limits(RcsArrays& a, Tsi1& t, const RcsOptions& o, int32_t N, const std::string& base, const RcsPlots& plots,
            Units& units) {
  std::vector<uint8_t> no_limit(static_cast<std::size_t>(N));
  for (int32_t r = 0; r < N; ++r) no_limit[std::size_t(r)] = a.lo[r] == 0.0f;
  int32_t k0 = 0, np = 0;
  limit_run(a.lo, N, k0, np);
  LimitBand b{1, N, a.tsi2.column(kRcsDepthColumn), t.mean_curve.data(), a.lo, a.hi, a.w1, a.w3, a.w4};
  limit_splines(b, k0, np, no_limit.data(), o.stiffness, units);
  if (o.boot_plot > 0 && plots.band) {
    RcsView v;
    v.y1 = t.mean_curve.data(), v.y2 = a.lo, v.y3 = a.hi;
    v.z1 = a.w1, v.z2 = a.w3, v.z3 = a.w4;
    v.counts = a.count, v.n = N, v.first = 1, v.record = &a.record, v.name = base;
    int32_t flag = o.summary;
    plots.band(v, flag);
  }
  const std::string name = base + "_rcs_95%cl.txt";
  if (!write_limits(b, "  year    nc     std    2.5%   97.5%     spl    2.5%   97.5%", o.stiffness, name, units))
    units.console().stop(" *** cannot create the file " + name);
}

// The head of the curve report.
void report_head(const RcsOptions& o, Units& units) {
  static const Format kPlain{
      "(/t2,'|--------------- growth curve used ','for detrending tree-ring data --------------|')"};
  static const Format kRobust{
      "(/t2,'|----------- robust growth curve used ','for detrending tree-ring data -----------|')"};
  static const Format kOption{"(t2,'  option'/)"};
  static const Format kRow{"(t3,a,a)"};
  static const Format kLegend{"(/t4,'(a, b, c are coefficients, d is intercept ','or asymptote, p is pith offset)')"};
  static const Format kColumns{"(/t2,'series   ident     option       ','a           b           c           d         p')"};
  static const std::pair<const char*, const char*> kOptions[15] = {
      {"  -5: friedman variable span smoother", "         f(i) = variable span smooth"},
      {"  -4: lowess robust smoother", "         f(i) = pct series length"},
      {"  -3: median smoothing", "               f(i) = median width in years"},
      {"  -2:  regional curve ", "detrending      f(i) = one age-aligned curve"},
      {"  -1:  first-differences", "              f(i) = y(i) - y(i-1)"},
      {"   1:  neg expon curve, ", "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   2:  neg expon curve, ", "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   3:  neg expon curve, ", "(general)     f(i) = a*exp(-b*t(i+p)) + d (any d)"},
      {"   4:  linear regression ", "(any slope)  f(i) = +/-c*t(i) + d"},
      {"   5:  linear regression ", "(neg slope)  f(i) = -c*t(i) + d   "},
      {"   6:  horizontal line through ", "mean   f(i) = mean(y(i)) = d"},
      {"   7:  hugershoff growth ", "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"   8:  general exponential (b = 1)    ", "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"  >9:  cubic smoothing spline", "         fixed 50 pct variance cutoff"},
      {" <-9:  cubic smoothing spline", "         pct n 50 pct variance cutoff"},
  };
  units.write(kReportUnit, o.robust == 1 ? kPlain : kRobust, {});
  units.write(kReportUnit, kOption, {});
  for (const auto& [x, y] : kOptions) units.write(kReportUnit, kRow, {x, y});
  units.write(kReportUnit, kLegend, {});
  units.write(kReportUnit, kColumns, {});
}

// The report line of an accepted fit.
void report_fit(int32_t option, int32_t param, const CurveRecord& record, Units& units) {
  static const Format kWindowRow{"(t2,'  all',3x,'  rcs ',i5,i7,8x,a)"};
  static const Format kCurveRow{"(t2,'  all',3x,'  rcs ',i8,2x,4f12.6,i8)"};
  const char* text = option == kRunningMedian   ? "median smoothed rcs curve and window width"
                     : option == kLowess        ? "lowess smoothed rcs curve and window width"
                     : option == kSuperSmoother ? "friedman variable span smoothed rcs curve"
                     : is_spline_code(option)   ? "spline smoothed rcs curve and window width"
                                                : nullptr;
  if (text) {
    units.write(kReportUnit, kWindowRow, {option, param, text});
    return;
  }
  const int32_t p = option == kHugershoff || option == kGeneralNegExp ? int32_t(record.pith_offset) : 0;
  units.write(kReportUnit, kCurveRow, {option, record.a, record.b, record.c, record.asymptote, p});
}

// The fit of the regional curve and what the review changes in it.
struct Fit {
  RcsReviewState s;
  int32_t m = 0;  // cambial age of row 0 less 1
  std::string_view base;  // names the plots
};

// Fit the growth curve to the first F ages of the regional curve (its year
// column) and produce C values. The mean curve takes the regional curve, work
// series 1 a copy. A smoother or spline fitted to fewer ages than the curve
// has is carried on beyond them with its last value. The whole curve is
// scanned: a value of 0 or below, or one that is not a finite number, sets
// the negative state with a message.
void fit_curve(Fit& f, RcsArrays& a, Tsi1& t, Console& con) {
  static const Format kNegative{"(/t2,'*** rcs growth curve goes negative! ','***'/t2,'year: ',i6,f7.3)"};
  RcsReviewState& s = f.s;
  s.negative = false;
  s.param = rcs_window(s.option, s.param, s.F);
  const float* crv = a.tsi2.column(kRcsColumn);
  for (int32_t r = 0; r < s.C; ++r) {
    a.w1[r] = t.mean_curve[std::size_t(r)] = crv[r];
    a.curve[r] = 0.0f;
  }
  const CurveFitResult fit = detrend1({t.mean_curve.data(), a.curve, a.w3, a.w4, s.C, s.F, s.option, s.param}, con);
  s.option = fit.option;
  s.param = fit.parameter;
  a.record = fit.record;
  a.record.tag = float(kRegionalCurve);
  const bool smoothed = s.option == kRunningMedian || s.option == kLowess || s.option == kSuperSmoother ||
                        is_spline_code(s.option);
  if (smoothed && s.F < s.C) std::fill(a.curve + s.F, a.curve + s.C, a.curve[s.F - 1]);
  const int32_t r = first_unusable(a.curve, s.C);
  if (r < 0) return;
  con.write(kNegative, {r + 1 + f.m, a.curve[r]});
  s.negative = true;
  con.pause(" hit <ret> to display the dirty dog!");
}

// Mean and standard deviation of n values.
std::pair<float, float> mean_sd(const float* x, int32_t n) {
  const Moments mo = moment(counted(x, n));
  return {mo.ave, mo.sdev};
}

// Every series' measurements over the growth curve at its ages, and its
// indices, while the series plot flag (4,3) stays 1; the captions show the
// curve's option and window (or alpha). With differences the
// measurements are rebuilt as index + curve, rescaled to the series' mean and
// standard deviation.
void series_plots(RcsArrays& a, Tsi1& t, const Alignment& al, const std::vector<std::pair<float, float>>& moments,
                  int32_t option, int32_t window, const ICommands& ic, const RcsPlots& plots) {
  int32_t flag = ic.plot_curves(1);
  const bool differences = ic.index_method() == 2;
  for (int32_t j = 1; j <= t.nc && flag == 1; ++j) {
    const int32_t r0 = a.pith[j - 1] - al.m;
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    const float* index = t.series(j) + (t.d(j, ify) - al.first);
    for (int32_t k = 0; k < n; ++k) {
      a.w1[k] = differences ? index[k] + a.curve[r0 + k] : index[k] * a.curve[r0 + k];
      a.w3[k] = 1.0f;
    }
    if (differences) {
      const auto [m, s] = mean_sd(a.w1, n);
      const auto [keep_m, keep_s] = moments[std::size_t(j - 1)];
      for (int32_t k = 0; k < n; ++k) a.w1[k] = (a.w1[k] - m) / s * keep_s + keep_m;
    }
    a.w5[0] = -999.0f;
    const std::string name = without_blanks(t.ident(j).view());
    RcsView v;
    v.y1 = a.w1, v.y2 = a.curve + r0, v.y3 = a.w4;
    v.z1 = index, v.z2 = a.w3, v.z3 = a.w5;
    v.counts = a.count, v.n = n, v.first = t.d(j, ify), v.record = &a.record, v.name = name;
    v.window = window;
    if (plots.series) plots.series(v, flag, option);
  }
}

// Fit, report and review until a curve is accepted.
void fit_and_review(Fit& f, RcsArrays& a, Tsi1& t, const RcsOptions& o, const RcsPlots& plots, Units& units) {
  static const Format kTruncated{"(16x,'*** rcs curve and data truncated for fitting at age: ',i5)"};
  Console& con = units.console();
  RcsReviewState& s = f.s;
  // the regional curve with its growth curve over its index and a line of ones
  auto plot = [&] {
    for (int32_t r = 0; r < s.C; ++r) {
      a.w1[r] = a.tsi2.column(kRcsColumn)[r];
      a.w3[r] = 1.0f;
    }
    a.w5[0] = -999.0f;
    if (!plots.review) return;
    RcsView v;
    v.y1 = a.w1, v.y2 = a.curve, v.y3 = a.w4;
    v.z1 = t.mean_curve.data(), v.z2 = a.w3, v.z3 = a.w5;
    v.counts = a.count, v.n = s.C, v.first = 1, v.record = &a.record, v.name = f.base;
    plots.review(v, s.plot_flag, s.option);
  };
  auto truncate = [&](int32_t L) {
    s.F = L;
    units.write(kReportUnit, kTruncated, {L});
    fit_curve(f, a, t, con);
    if (!s.negative) calind(t.mean_curve.data(), a.curve, s.C, o.opt8);
  };
  // the report line, the regional curve's index and its block means
  auto finish = [&] {
    if (o.printout > 1) report_fit(s.option, s.param, a.record, units);
    calind(t.mean_curve.data(), a.curve, s.C, o.opt8);
    if (o.printout == 4) {
      const int32_t C = s.C;
      const int32_t width = C < 201 ? 5 : C < 401 ? 10 : C < 801 ? 20 : C < 1601 ? 40 : C < 2001 ? 50 : 100;
      pltdec1(a.w1, a.curve, t.mean_curve.data(), C, 1, width, units, kReportUnit, 4, o.opt7);
    }
  };
  for (;;) {
    fit_curve(f, a, t, con);
    if (!s.negative) finish();
    const bool review = o.opt7 == 2 || s.plot_flag == 1 || s.negative || o.summary == 2 || o.summary == 3;
    // a curve that cannot make indices goes to the review, which never
    // accepts it
    if (!review || rcs_review(s, plot, truncate, units) == ReviewEnd::accept) return;
  }
}

}  // namespace

int32_t rcs_window(int32_t option, int32_t param, int32_t F) {
  if (is_spline_code(option)) param = option;
  const bool percent_spline = is_spline_code(option) && option < 0;
  if (option == kRunningMedian || option == kLowess || percent_spline) {
    if (param > F) param = F;
    if (param < 0) param = percent_window(param, F, option == kRunningMedian);
  }
  return param;
}

void rcs(RcsArrays& a, Tsi1& t, const ICommands& ic, Commands& cmd, Units& units, const RcsPlots& plots) {
  static const Format kRule{"(/t2,80('='))"};
  static const Format kEstimation{"(/1x,'regional curve estimation')"};
  Console& con = units.console();
  const int32_t nc = t.nc;
  if (nc < 1) return;
  const RcsOptions o(ic);
  pith_offsets(a.pith, t, cmd.batch(), o.printout, units);

  std::vector<int32_t> saved(t.detail.begin(), t.detail.begin() + std::size_t(nc + 2) * 10);
  const Alignment al = align(t, saved, a.pith, ic.curve_option(1), a.w1);
  const int32_t N = al.N;
  const std::string base = base_name(cmd.name_view());
  if (o.save > 0) aged_save(base + "_rcs_raw.txt", "  rcs", "raw", a, t, ic, cmd, units);

  // the regional curve: the mean of the aligned series by age
  Tsi2& y = a.tsi2;
  const MeanSeries out{.depth = a.count,
                       .seg = y.column(kSegmentColumn),
                       .age = y.column(kAgeColumn),
                       .crn = y.column(kRcsColumn),
                       .sd = a.w4,
                       .se = a.se,
                       .lo = a.lo,
                       .hi = a.hi,
                       .values = a.w1,
                       .tail = a.w3,
                       .sample = a.w5,
                       .work = a.w6};
  const WeightsSummary weights = robsum(out, a.big_mean, 0.0f, 'b', t, ic, cmd, units, a.boot);
  if (plots.weights) plots.weights(weights);
  for (int32_t r = 0; r < N; ++r) a.w1[r] = t.mean_curve[std::size_t(r)] = y.column(kRcsColumn)[r];
  if ((o.summary == 1 || o.summary == 3) && plots.aligned) plots.aligned(t);
  for (int32_t r = 1; r <= N; ++r) {
    y.at(r, kRcsAgeColumn) = float(r);
    y.at(r, kRcsDepthColumn) = float(a.count[r - 1]);
    y.at(r, kRcsScaleColumn) = a.w4[r - 1];  // the scale of the aligned series at the age
  }
  if (o.boot_on == 1) limits(a, t, o, N, base, plots, units);

  // the title and the chronology files
  if (a.title.view().substr(0, 6).find_first_not_of(' ') == std::string_view::npos) {
    int32_t used = 0;
    csr(cmd.name_view(), used, 2);
    a.title.set(std::string(cmd.name_view().substr(0, std::size_t(used))) + " -- no data title line provided --");
  }
  put_at(a.title.span(), 54, " age-aligned rcs chronology");
  CrnWrite c;
  c.ident.set(std::string_view(base).substr(0, std::min<std::size_t>(6, base.size())));
  c.n = N;
  c.values = y.column(kRcsColumn);
  c.se = a.se;
  c.depth = a.count;
  c.tag = "  rcs";
  c.word = "rcs";
  c.crn_unit = kRunWideFirst + 4;
  c.err_unit = kRunWideErrFirst + 4;
  write_chronology(c, cmd.header, cmd.out_code_view(), units);

  // the growth curve of the regional curve
  units.write(kReportUnit, kRule, {});
  a.record = CurveRecord{};
  con.write(kEstimation, {});
  if (o.printout > 1) report_head(o, units);
  Fit f;
  f.m = al.m;
  f.base = base;
  f.s.option = o.option;
  f.s.param = o.param;
  f.s.C = f.s.F = N;
  f.s.opt7 = o.opt7;
  f.s.plot_flag = o.plot_flag;
  f.s.summary = o.summary;
  fit_and_review(f, a, t, o, plots, units);

  // indices of every series against the curve at its own ages (differences
  // keep each series' mean and standard deviation for its plot)
  for (int32_t r = 1; r <= N; ++r) y.at(r, kRcsCurveColumn) = a.curve[r - 1];
  std::vector<std::pair<float, float>> moments(static_cast<std::size_t>(nc));
  for (int32_t j = 1; j <= nc; ++j) {
    const int32_t r0 = a.pith[j - 1] - al.m;
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    if (o.opt8 == 2) moments[std::size_t(j - 1)] = mean_sd(t.series(j) + r0, n);
    calind(t.series(j) + r0, a.curve + r0, n, o.opt8);
  }
  if (o.save > 0) aged_save(base + "_rcs_ind1.txt", " rcs ", "ind", a, t, ic, cmd, units);
  restore(t, saved, al, a.pith, a.w1);
  series_plots(a, t, al, moments, f.s.option, f.s.param, ic, plots);
  sstat(t, a.stats, nc, units, kReportUnit, o.printout);
}

}  // namespace tovrin
