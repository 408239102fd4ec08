// The detrending pass: growth curve, curve table and indices for every series.
#include "detrend/detrend.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "detrend/curves.h"
#include "detrend/fitreports.h"
#include "detrend/refit.h"
#include "numerics/biwgt.h"
#include "series/fmt.h"
#include "series/pltdec1.h"
#include "series/sis.h"
#include "series/text.h"
#include "series/window.h"

namespace tovrin {

namespace {

// What the pass reads of the options, and what it carries from one series to
// the next.
struct Pass {
  int32_t number = 1;         // 1 or 2
  int32_t option = 0;         // the pass's growth-curve option
  int32_t parameter = 0;      // its window or alpha
  int32_t robust = 0;         // detrending method: 1 plain, 2 robust
  int32_t interactive = 0;    // interactive detrending; the dialogue may switch it off
  int32_t plot_flag = 0;      // plot every fit; the dialogue may switch it off
  int32_t index_method = 0;   // 1 ratios, 2 differences
  int32_t printout = 0;       // listing level
  int32_t save_layout = 0;    // layout of the curve save, 0 none
  bool mean_curve = false;    // the curves are averaged into the mean curve
  bool scratch = false;       // the curves are kept for the save or the mean curve
  char answer = 'n';          // the last answer to "change curve fit?"
  bool continued_before = false;  // the last series' curve went to zero or below
  bool differenced = false;   // a series of this pass lost its first year
  std::string_view fit_title; // upper title of the plot of a fit
};

Pass read_pass(const ICommands& ic, int32_t number) {
  Pass p;
  p.number = number == 2 ? 2 : 1;
  p.option = ic.curve_option(p.number);
  p.parameter = ic.curve_param(p.number);
  p.robust = ic.robust_detrend();
  p.interactive = ic.interactive_detrend();
  p.plot_flag = ic.plot_curves(p.number);
  p.index_method = ic.index_method();
  p.printout = ic.printout();
  p.save_layout = ic.save_layout();
  p.mean_curve = ic.summary_plots() == 1 || ic.summary_plots() == 3;
  p.scratch = p.save_layout > 0 || p.mean_curve;
  p.fit_title = p.number == 2                            ? " 2nd detrending  "
                : ic.curve_option(2) == kNoDetrending ? " detrending      "
                                                      : " 1st detrending  ";
  return p;
}

// One series on its way through the fits: where it stands in the matrix as
// measured, where it stands now (first differences drop its first year), the
// curve it is fitted with, and what its fits went through.
struct SeriesFit {
  int32_t j = 0;           // series number
  float* col = nullptr;    // its column of the series matrix
  int32_t first_year = 0;  // first year as measured
  int32_t n_full = 0;      // years as measured
  int32_t r_full = 0;      // row of the first year as measured
  int32_t n = 0;           // years now
  int32_t r0 = 0;          // row of the first year now
  int32_t option = 0;      // the curve fitted (after a fallback)
  int32_t asked = 0;       // the curve asked for
  int32_t window = 0;      // window or alpha of a smoother
  bool negative = false;   // the curve has a value <= 0
  bool keep_asking = false;
  bool continued = false;  // a curve of this series went to zero or below
  float* values() const { return col + (r0 - 1); }
};

// The file of the pass's growth curves: the data file's base name plus the
// pass suffix.
std::string curve_file_name(const Commands& cmds, int32_t pass) {
  return base_name(cmds.name_view()) + (pass == 2 ? "_crv2.txt" : "_crv1.txt");
}

// Create a file of the pass fresh; a file that cannot be created, or that
// would replace an input or another output of the run, ends the run.
void create_or_stop(Units& units, int unit, const std::string& name) {
  static const Format kCannot{"(/1x,'*** cannot create file: ',a)"};
  if (units.create_output(unit, name)) return;
  units.console().write(kCannot, {name});
  units.console().stop(" ", 1);
}

// The curves of the pass, kept in memory from the fits to the end of the
// pass as text blocks, one per series: header "(a8,3i6)" and the values
// "(10f9.4)". The indices wait meanwhile as they are, never rounded.
struct ScratchBlocks {
  std::string curves;
};

const Format& block_head() {
  static const Format kHead{"(a8,3i6)"};
  return kHead;
}
const Format& block_values() {
  static const Format kValues{"(10f9.4)"};
  return kValues;
}

void write_block(std::string& blocks, const Ident& id, int32_t first, int32_t n, const float* values) {
  const std::array<Out, 4> head{Out(id), Out(first), Out(first + n - 1), Out(n)};
  block_head().append(blocks, head);
  const std::array<Out, 1> v{Out(std::span<const float>(values, std::size_t(n)))};
  if (n > 0) block_values().append(blocks, v);
}

// Read the blocks of every series back into the series matrix, each on the
// rows of its years, the rows above it missing.
void read_blocks(const std::string& blocks, Tsi1& t) {
  StringLines lines(blocks);
  const int32_t first = t.d(t.nc + 1, ify);
  for (int32_t j = 1; j <= t.nc; ++j) {
    int32_t a = 0, b = 0, n = 0;
    block_head().read(lines, {t.ident(j), a, b, n});
    const int32_t r0 = t.d(j, ify) - first + 1;
    float* col = t.series(j);
    for (int32_t r = 1; r < r0; ++r) col[r - 1] = kMissing;
    if (n > 0) block_values().read(lines, {std::span<float>(col + (r0 - 1), std::size_t(n))});
  }
}

// The indices back into the series matrix exactly as they were kept, each
// series missing above its first year.
void restore_indices(const std::vector<float>& indices, Tsi1& t) {
  std::copy(indices.begin(), indices.end(), t.x.begin());
  const int32_t first = t.d(t.nc + 1, ify);
  for (int32_t j = 1; j <= t.nc; ++j) std::fill_n(t.series(j), std::max(t.d(j, ify) - first, 0), kMissing);
}

// The heading of the pass on the console.
void announce(const Pass& pass, bool continued, Console& con) {
  static const Format kFirst{"(/1x,'first detrending of individual tree-ring ','series'/)"};
  static const Format kSecond{"(/1x,'second detrending of individual tree-ring ','series'/)"};
  static const Format kFirstCont{"(/1x,'first detrending of individual tree-ring ','series continued'/)"};
  static const Format kSecondCont{"(/1x,'second detrending of individual tree-ring ','series continued'/)"};
  if (continued)
    con.write(pass.number == 1 ? kFirstCont : kSecondCont, {});
  else
    con.write(pass.number == 1 ? kFirst : kSecond, {});
}

// The heading of the curve table and the legend of the curve options.
void report_legend(const Pass& pass, Units& units) {
  static const Format kHeadPlain{
      "(/t2,'|--------------- growth curve used ','for detrending tree-ring data --------------|')"};
  static const Format kHeadRobust{
      "(/t2,'|------------ robust growth curve used ','for detrending tree-ring data -------------|')"};
  static const std::array<Format, 17> kLegend{
      Format{"(1x,'  option')"},
      Format{"(t3,'   -5: variable span smoother','         f(i) = variable span smooth')"},
      Format{"(t3,'   -4: lowess robust smoother','         f(i) = lowess robust smooth')"},
      Format{"(t3,'   -3: median smoothing','               f(i) = median sharp/smooth')"},
      Format{"(t3,'  -2:  regional curve ','detrending      f(i) = one age-aligned curve')"},
      Format{"(t3,'  -1:  first-differences','              f(i) = y(i) - y(i-1)')"},
      Format{"(t3,'   1:  neg expon curve, ','no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)')"},
      Format{"(t3,'   2:  neg expon curve, ','no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)')"},
      Format{"(t3,'   3:  neg expon curve  ','(general)     f(i) = a*exp(-b*t(i)) + d   (any d)')"},
      Format{"(t3,'   4:  linear regression ','(any slope)  f(i) = +/-c*t(i) + d')"},
      Format{"(t3,'   5:  linear regression ','(neg slope)  f(i) = -c*t(i) + d   ')"},
      Format{"(t3,'   6:  horizontal line through ','mean   f(i) = mean(y(i)) = d')"},
      Format{"(t3,'   7:  hugershoff growth ','function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d')"},
      Format{"(t3,'   8:  general exponential (b = 1)    ','f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d')"},
      Format{"(t3,'  >9:  cubic smoothing spline','         fixed 50 pct variance cutoff')"},
      Format{"(t3,' <-9:  cubic smoothing spline','         pct n 50 pct variance cutoff')"},
      Format{"(/3x,'(a, b, c are coefficients, d is intercept ','or asymptote, p is pith offset)')"}};
  if (pass.printout <= 1) return;
  units.write(kReportUnit, pass.robust == 1 ? kHeadPlain : kHeadRobust, {});
  for (const Format& f : kLegend) units.write(kReportUnit, f, {});
}

// Fit the series' curve once. First differences drop the series' first year;
// any other curve with a value of zero or below is shown on the console.
void fit_once(SeriesFit& s, const DetrendWork& work, Tsi1& t, Console& con) {
  static const Format kNegative{
      "(/1x,'*** series: ',a8,2x,'growth curve goes ','negative! ***'/1x,'year: ',i6,2x,f7.3)"};
  // window of the running median and lowess: at most n; a negative window is
  // a percentage of n
  if (s.option == kRunningMedian || s.option == kLowess) {
    if (s.window > s.n) s.window = s.n;
    if (s.window < 0) s.window = percent_window(s.window, s.n, s.option == kRunningMedian);
  }
  s.asked = s.option;
  const CurveFitResult fit =
      detrend1({s.values(), work.curve, work.fit, work.start_curve, s.n, s.n, s.option, s.window}, con);
  s.option = fit.option;
  s.window = fit.parameter;
  work.record = fit.record;

  if (s.option == kSuperSmoother) work.record.asymptote = float(s.window);
  if (s.option == kHugershoff || s.option == kGeneralNegExp)
    std::copy(work.start_curve, work.start_curve + s.n, work.plot_curve);
  else
    work.plot_curve[0] = kFailedFit;

  s.negative = false;
  if (s.option == kFirstDifferences) {
    // the first year has no difference: the series starts one row later
    t.d(s.j, ify) += 1;
    s.n = fit.n;
    s.r0 += 1;
    return;
  }
  // a curve value at or below zero, or one that is not a number, makes no
  // indices: the series goes to the refit dialogue
  const int32_t i = first_unusable(work.curve, s.n);
  if (i < 0) return;
  con.write(kNegative, {t.ident(s.j), t.d(s.j, ify) + i, work.curve[i]});
  s.continued = true;
  s.keep_asking = true;
  s.negative = true;
  work.record.tag = float(s.option);
  con.pause(" hit <ret> to display the dirty dog!");
}

// The series' row of the curve table: the smoother and its window, or the
// curve's coefficients (after a line saying so when the fit fell back to
// another curve).
void report_row(const Pass& pass, SeriesFit& s, CurveRecord& record, const Tsi1& t, Units& units) {
  static const Format kTableHead{
      "(/t2,'series   ident     option       ','a           b           c           d         p')"};
  static const Format kMedianRow{"(t2,i5,3x,a8,i4,i5,11x,'median filter curve and window width')"};
  static const Format kLowessRow{"(t2,i5,3x,a8,i4,i5,11x,'lowess robust curve and window width')"};
  static const Format kSupsmuRow{"(t2,i5,3x,a8,i4,i5,11x,'friedman super smoother curve and alpha')"};
  static const Format kSplineRow{"(t2,i5,3x,a8,i5,i5,9x,'smoothing spline curve and window width')"};
  static const Format kFailedRow{"(t2,i5,3x,a8,i7,3x,'--> curve fit option failed ','and changed to: ',i5)"};
  static const Format kCurveRow{"(t2,i5,3x,a8,i7,1x,4f12.6,i8)"};
  if (pass.printout <= 1) return;
  const int32_t j = s.j;
  const bool yes = pass.answer == 'y' || pass.answer == 'Y';
  if ((j == 1 && !yes) || pass.printout == 4 || j % 20 == 0) units.write(kReportUnit, kTableHead, {});
  if (s.option == kRunningMedian) {
    record.tag = float(s.window);
    units.write(kReportUnit, kMedianRow, {j, t.ident(j), s.option, s.window});
  } else if (s.option == kLowess) {
    record.tag = float(s.window);
    units.write(kReportUnit, kLowessRow, {j, t.ident(j), s.option, s.window});
  } else if (s.option == kSuperSmoother) {
    units.write(kReportUnit, kSupsmuRow, {j, t.ident(j), s.option, s.window});
  } else if (is_spline_code(s.option)) {
    s.window = spline_period(s.option, s.n);
    units.write(kReportUnit, kSplineRow, {j, t.ident(j), s.option, s.window});
    record.tag = float(s.window);
  } else {
    const bool offset = s.option == kNegExpAnyK || s.option == kHugershoff || s.option == kGeneralNegExp;
    const int32_t p = offset ? int32_t(record.pith_offset) : 0;
    if (s.option != pass.option && !yes)
      units.write(kReportUnit, kFailedRow, {j, t.ident(j), pass.option, s.option});
    else if (yes && s.option != s.asked)
      units.write(kReportUnit, kFailedRow, {j, t.ident(j), s.asked, s.option});
    units.write(kReportUnit, kCurveRow, {j, t.ident(j), s.option, record.a, record.b, record.c, record.asymptote, p});
  }
}

// Years per block of the long listing's text plot of a series of n years.
int32_t block_years(int32_t n) {
  return n <= 200 ? 5 : n <= 400 ? 10 : n <= 800 ? 20 : n <= 1600 ? 40 : n <= 2000 ? 50 : 100;
}

// The series' indices in place of its values: first differences are moved to
// a mean of 1, every other series is divided by (or less) its curve. The
// long listing plots the series, its curve and its indices.
void make_indices(const Pass& pass, const SeriesFit& s, const DetrendWork& work, const Tsi1& t, Units& units) {
  float* series = s.values();
  if (s.option == kFirstDifferences) {
    float m = 0.0f;
    xmean(series, s.n, m, units.console());
    for (int32_t i = 0; i < s.n; ++i) series[i] = series[i] - m + 1.0f;
  } else {
    calind(series, work.curve, s.n, pass.index_method);
  }
  if (pass.printout == 4)
    pltdec1(work.measured, work.curve, series, s.n, t.d(s.j, ify), block_years(s.n), units, kReportUnit, 4,
            pass.interactive);
}

// Fit series j, report it and make its indices, through the refit dialogue
// until the user keeps a fit.
SeriesFit fit_series(Pass& pass, int32_t j, const DetrendWork& work, Tsi1& t, const FitPlotFn& draw, Units& units) {
  SeriesFit s;
  s.j = j;
  s.col = t.series(j);
  s.first_year = t.d(j, ify);
  s.n_full = t.d(j, ily) - s.first_year + 1;
  s.r_full = s.first_year - t.d(t.nc + 1, ify) + 1;
  s.n = s.n_full;
  s.r0 = s.r_full;
  s.option = pass.option;
  s.window = pass.parameter;
  std::copy(s.values(), s.values() + s.n, work.measured);

  for (;;) {
    fit_once(s, work, t, units.console());
    if (!s.negative) {
      report_row(pass, s, work.record, t, units);
      make_indices(pass, s, work, t, units);
    }
    const FitPlot plot{work.measured, work.curve, work.start_curve, work.plot_curve, work.ints,
                       work.record,   t.ident(j), t.d(j, ify),      pass.fit_title};
    RefitState state{pass.interactive, pass.plot_flag, pass.answer,    pass.option, s.option,
                     s.window,         s.negative,     s.keep_asking, s.continued, plot, draw};
    if (!refit_wanted(state)) {
      pass.answer = ' ';
      return s;
    }
    // a curve that cannot make indices is never accepted: the dialogue
    // ends the run instead
    if (refit_dialogue(state, s.values(), work.fit, s.n, units) == Refit::accept) return s;

    // a new curve: the series as measured goes back into the matrix (a
    // differenced series gets its first year back) and is fitted again
    t.d(j, ify) = s.first_year;
    s.n = s.n_full;
    s.r0 = s.r_full;
    std::copy(work.measured, work.measured + s.n, s.values());
  }
}

// First differences: when no series starts in the span's first year any more,
// the span (detail row nc+1) and the series matrix move up one year.
void move_span_after_differences(Tsi1& t) {
  const int32_t nc = t.nc;
  if (nc <= 0) return;
  const int32_t span_first = t.d(nc + 1, ify);
  int32_t earliest = t.d(1, ify);
  for (int32_t j = 2; j <= nc; ++j) earliest = std::min(earliest, t.d(j, ify));
  if (earliest <= span_first) return;
  const int32_t rows = t.d(nc + 1, ily) - span_first + 1;
  t.d(nc + 1, ify) = span_first + 1;
  for (int32_t j = 1; j <= nc; ++j) {
    float* c = t.series(j);
    std::copy(c + 1, c + rows, c);
    c[rows - 1] = kMissing;
  }
}

// The mean curve: the arithmetic mean of the curves in the series matrix,
// year by year.
void mean_curve(Tsi1& t, const DetrendWork& work, Console& con) {
  const int32_t nc = t.nc;
  const int32_t rows = t.d(nc + 1, ily) - t.d(nc + 1, ify) + 1;
  for (int32_t i = 1; i <= rows; ++i) {
    int32_t k = 0;
    for (int32_t j = 1; j <= nc; ++j) {
      const float v = t.at(i, j);
      if (v != kMissing) work.measured[k++] = v;
    }
    if (k > 0) {
      const std::size_t sk = std::size_t(k);
      t.mean_curve[std::size_t(i - 1)] =
          biwgt({work.measured, sk}, {work.start_curve, sk}, kArithmeticMean, con).mean;
    } else {
      t.mean_curve[std::size_t(i - 1)] = kMissing;
    }
  }
}

// Save the curves of the series matrix to the curve file of the pass, in the
// save layout, after the data file's header lines tagged with the pass for
// the Tucson and "cr" layouts.
void save_curves(const Pass& pass, const DetrendWork& work, Tsi1& t, const ICommands& ic, Commands& cmds,
                 Units& units) {
  static const Format kHeaderLine{"(a)"};
  create_or_stop(units, kWorkUnit, curve_file_name(cmds, pass.number));
  if (pass.save_layout <= 3) {
    for (Field<85>& h : cmds.header) {
      const char* tag = pass.number == 2 ? " crv2" : " crv1";
      for (int c = 0; c < 5; ++c) h[std::size_t(80 + c)] = tag[c];
      h[85] = ' ';
      units.write(kWorkUnit, kHeaderLine, {h});
    }
  }
  std::array<int32_t, kMaxSeries + 4> list;
  sis(t, work.measured, work.ints, list.data(), std::string(85, ' '), "crv", units, ic);
  units.close(kWorkUnit, true);
}

}  // namespace

void detrend(const DetrendWork& work, int32_t pass_number, SeriesStats& stats, Tsi1& t, const ICommands& ic,
             Commands& cmds, Units& units, const DetrendPlots& plots) {
  Console& con = units.console();
  Pass pass = read_pass(ic, pass_number);
  ScratchBlocks scratch;

  announce(pass, false, con);
  report_legend(pass, units);
  for (int32_t j = 1; j <= t.nc; ++j) {
    if (pass.continued_before) announce(pass, true, con);
    const SeriesFit s = fit_series(pass, j, work, t, plots.fit, units);
    if (s.option == kFirstDifferences) pass.differenced = true;
    if (pass.scratch) {
      write_block(scratch.curves, t.ident(j), t.d(j, ify), s.n, work.curve);
    }
    t.d(j, idt) = s.option;
    pass.continued_before = s.continued;
  }
  if (pass.differenced) move_span_after_differences(t);

  if (pass.scratch) {
    const std::vector<float> indices(t.x.begin(), t.x.begin() + std::ptrdiff_t(t.nc) * kMaxYears);
    read_blocks(scratch.curves, t);  // the series matrix takes the growth curves
    if (pass.mean_curve) {
      mean_curve(t, work, con);
      if (plots.curves) plots.curves(t, pass.number);
    }
    if (pass.save_layout > 0) save_curves(pass, work, t, ic, cmds, units);
    restore_indices(indices, t);  // and the indices again
  }
  sstat(t, stats, t.nc, units, kReportUnit, pass.printout);
}

}  // namespace tovrin
