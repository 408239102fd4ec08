// The end of a data file's stage sequence: the closing line of the main
// report, the year table, the summary plots and the chronology spectra.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "driver/groupstats.h"
#include "driver/stages.h"
#include "numerics/spline.h"
#include "plots/crnplt1.h"
#include "plots/plt6.h"
#include "series/text.h"
#include "timeseries/sfreq.h"

namespace tovrin {

namespace {

// One variant of the year table: its header, its row layout and the year
// columns written after the year and `num`.
struct TableVariant {
  const Format& head;
  const Format& row;
  std::vector<YearColumn> columns;
};

// The variant by option 4 (-2: regional curve standardization) and option 9
// (1 ordinary, 2 or 3 robust autoregression with outlier counts).
const TableVariant& table_variant(bool rcs, bool robust) {
  static const Format kH6("('year',a,'num',a,'seg',a,'age',a,'raw',a,'std',a,'res',a,'tov')");
  static const Format kH10(
      "('year',a,'num',a,'seg',a,'age',a,'raw',a,'std',a,'res',a,'tov',a,'nabs',a,'pabs',a,'npct',a,'ppct')");
  static const Format kH11(
      "('year',a,'num',a,'seg',a,'age',a,'raw',a,'std',a,'res',a,'tov',a,'rcs yr',a,'num',a,'rcs',a,'sig',a,"
      "'crv')");
  static const Format kH15(
      "('year',a,'num',a,'seg',a,'age',a,'raw',a,'std',a,'res',a,'tov',a,'rcs yr',a,'num',a,'rcs',a,'sig',a,"
      "'crv',a,'nabs',a,'pabs',a,'npct',a,'ppct')");
  static const Format kR6("(1x,i6,a,f5.0,6(a,f8.3))");
  static const Format kR10("(1x,i6,a,f5.0,10(a,f8.3))");
  static const Format kR11("(1x,i6,a,f5.0,11(a,f8.3))");
  static const Format kR15("(1x,i6,a,f5.0,15(a,f8.3))");
  // the columns of every variant, then those of the regional curve and of the outlier counts
  static const std::vector<YearColumn> kSpan = {kSegmentColumn, kAgeColumn, kRawColumn,
                                                kStdColumn,     kResColumn, kTovColumn};
  static const std::vector<YearColumn> kRcs = {kRcsAgeColumn, kRcsDepthColumn, kRcsColumn, kRcsScaleColumn,
                                               kRcsCurveColumn};
  static const std::vector<YearColumn> kOutliers = {kNegOutlierColumn, kPosOutlierColumn, kNegOutlierPctColumn,
                                                    kPosOutlierPctColumn};
  auto joined = [](std::initializer_list<const std::vector<YearColumn>*> parts) {
    std::vector<YearColumn> v;
    for (const auto* p : parts) v.insert(v.end(), p->begin(), p->end());
    return v;
  };
  static const TableVariant kVariants[2][2] = {
      {{kH6, kR6, kSpan}, {kH10, kR10, joined({&kSpan, &kOutliers})}},
      {{kH11, kR11, joined({&kSpan, &kRcs})}, {kH15, kR15, joined({&kSpan, &kRcs, &kOutliers})}},
  };
  return kVariants[rcs ? 1 : 0][robust ? 1 : 0];
}

// One of the summary's two-panel plots: two year columns, each with its
// spline of period n / divisor.
struct PairPlot {
  int kind, variant;        // plot kind and variant of the year plot
  YearColumn upper, lower;  // year columns of the two panels
  int divisor;            // spline period = years / divisor
  std::string_view upper_title, lower_title, y_label, z_label;
};

constexpr PairPlot kChronologyPlot{3, 1, kRawColumn, kStdColumn, 10,
                                   " raw ring width chronology", " standard chronology",
                                   "measurements (y)", "indices (z)"};
constexpr PairPlot kResidualPlot{3, 2, kResColumn, kTovColumn, 10,
                                 " residual chronology", " tovrin chronology",
                                 "indices (y)", "indices (z)"};
constexpr PairPlot kSegmentPlot{4, 1, kSegmentColumn, kAgeColumn, 3,
                                " mean segment length", " mean tree age",
                                "segment length (y)", "tree age (z)"};

// A first value that tells the year plot to leave a series out.
constexpr float kNotDrawn = -999.0f;

// The summary spline of a year column; a span too short for a period of one
// year or more gets no spline (marked not drawn).
void summary_spline(Run& run, const float* y, float* smooth, int divisor) {
  const int32_t period = run.nyears / divisor;
  if (period < 1) {
    smooth[0] = kNotDrawn;
    return;
  }
  float p = 0.0f;
  spline(run.nyears, y, smooth, p, period, run.units.console());
}

// A summary plot of the data file: its kind and variant, the per-year series
// count, the name and the axis labels.
YearPlot summary_plot(const Run& run, int kind, int variant, std::string_view y_label, std::string_view z_label) {
  YearPlot p;
  p.counts = run.depth.data();
  p.variant = variant;
  p.kind = kind;
  p.name = run.cmd.name_view();
  p.upper_xlabel = "years", p.ylabel = y_label, p.lower_xlabel = "years", p.zlabel = z_label;
  return p;
}

// The splines of both columns, then the year plot with the sample depth;
// "n" at its menu sets the plot-on flag to 0.
void pair_plot(Run& run, const PairPlot& plot) {
  std::vector<float> upper_spline(kMaxYears), lower_spline(kMaxYears);
  summary_spline(run, run.tsi2.column(plot.upper), upper_spline.data(), plot.divisor);
  summary_spline(run, run.tsi2.column(plot.lower), lower_spline.data(), plot.divisor);
  YearPlot p = summary_plot(run, plot.kind, plot.variant, plot.y_label, plot.z_label);
  p.y1 = run.tsi2.column(plot.upper), p.y2 = upper_spline.data();
  p.z1 = run.tsi2.column(plot.lower), p.z2 = lower_spline.data();
  p.n = run.nyears;
  p.first_year = run.first_year;
  p.upper_title = plot.upper_title, p.lower_title = plot.lower_title;
  int32_t method = 0;
  crnplt1(p, run.plot_on, method, run.units);
}

// One running-rbar plot: the stage whose table it shows, whether the options
// asked for that stage, whether a stage not asked for ends the plots (else
// only its own plot is left out), the upper title's text, the lower title
// and the plot variant.
struct RbarPlot {
  GroupStage stage;
  bool (*asked)(const ICommands&);
  bool ends;
  std::string_view upper_text, lower_title;
  int variant;
};

constexpr RbarPlot kRbarPlots[] = {
    {GroupStage::raw, [](const ICommands&) { return true; }, false, " raw running rbar,", " raw running eps", 3},
    {GroupStage::transformed, [](const ICommands& o) { return o.transform() > 0; }, false,
     " transform running rbar,", " transform running eps", 4},
    {GroupStage::detrended, [](const ICommands& o) { return o.curve_option(1) != kNoDetrending; }, true,
     " detrend running rbar,", " detrend running eps", 5},
    {GroupStage::prewhitened, [](const ICommands& o) { return o.ar_method() != 0; }, true,
     " residual running rbar,", " residual series running eps", 6},
};

// Running rbar with its error bars over running EPS, one point per window of
// the stage's table (its rbar, middle years, EPS and standard errors). The
// upper title: the text from column 1 of the titles buffer, the window and
// the overlap "(2i4)" from two columns after it.
void rbar_plot(Run& run, const RbarPlot& plot, int32_t first_year) {
  static const Format kWindow("(2i4)");
  const RunrTable& table = run.runr_tables[runr_index(plot.stage)];
  const int32_t m = run.runr_counts[runr_index(plot.stage)];
  const std::size_t windows = std::size_t(std::max(m, 0));
  std::vector<float> rbar(windows), years(windows), eps(windows), serr(windows);
  for (int32_t w = 1; w <= m; ++w) {
    const std::size_t i = std::size_t(w - 1);
    rbar[i] = table.at(w, rr_rbar), years[i] = table.at(w, rr_year);
    eps[i] = table.at(w, rr_eps), serr[i] = table.at(w, rr_serr);
  }
  Field<85> title;
  put_at(title.span(), 1, plot.upper_text);
  std::string numbers = kWindow.write({run.snap.rbar_window(), run.snap.rbar_overlap()});
  numbers.pop_back();  // the line end
  put_at(title.span(), plot.upper_text.size() + 2, numbers);

  YearPlot p = summary_plot(run, 5, plot.variant, "rbar (y)", "eps (z)");
  p.y1 = rbar.data(), p.y2 = years.data();
  p.z1 = eps.data(), p.z2 = serr.data();
  p.n = m;
  p.first_year = first_year;
  p.upper_title = title.view(), p.lower_title = plot.lower_title;
  int32_t method = 0;
  crnplt1(p, run.plot_on, method, run.units);
}

// The running-rbar plots of the stages in order, from the first year of the
// raw table's first window. "n" at a plot menu means no more plots; a table
// the data file did not compute has nothing to show.
void rbar_plots(Run& run) {
  const int32_t first_year = int32_t(run.runr_tables[0].at(1, rr_year));
  for (const RbarPlot& plot : kRbarPlots) {
    if (!plot.asked(run.snap)) {
      if (plot.ends) return;
      continue;
    }
    if (run.plot_on != 2 && run.plot_on != 3) return;
    if (run.runr_counts[runr_index(plot.stage)] > 0) rbar_plot(run, plot, first_year);
  }
}

}  // namespace

void close_report(Run& run) {
  static const Format kClosing(
      "(/t2,'|=============================',' \"this is the end\" ','==============================|')");
  run.units.write(kReportUnit, kClosing, {});
}

void year_table(Run& run) {
  const ICommands& o = run.snap;
  if (o.mean_type() == 0 || o.ar_method() == 0) return;
  const TableVariant& v = table_variant(o.curve_option(1) == kRegionalCurve, o.ar_method() >= 2);
  const Tsi2& y = run.tsi2;
  const std::string_view tab(&run.tab, 1);
  std::vector<Out> items(v.columns.size() + 1, Out(tab));
  run.units.write(kTableUnit, v.head, std::span<const Out>(items));
  for (int32_t i = 1; i <= run.nyears; ++i) {
    items.clear();
    items.emplace_back(run.first_year + i - 1);
    items.emplace_back(tab);
    items.emplace_back(y.at(i, kDepthColumn));
    for (YearColumn k : v.columns) {
      items.emplace_back(tab);
      items.emplace_back(y.at(i, k));
    }
    run.units.write(kTableUnit, v.row, std::span<const Out>(items));
  }
}

void spectra_plot(const Spectra& s, int32_t plot_option, Units& units) {
  if (s.rows == 0 || (plot_option != 2 && plot_option != 3)) return;
  const std::array<std::string_view, 3> names = {"STD", "RES", "TOV"};
  plt6(s.rows, s.table.data(), s.count, s.log_scale, names, units);
}

void summary(Run& run) {
  static const Format kNoRbar("(/1x,'*** no running rbar plotted ***')");
  static const Format kOneSeries("(1x,'*** only 1 series processed ***')");
  static const Format kOneSegment("(1x,'*** number of segments is 1 ***')");
  const ICommands& o = run.snap;
  const int32_t p = o.summary_plots();
  const bool chronologies = o.mean_type() != 0;
  int32_t& f = run.plot_on;
  auto plots = [&f] { return f == 2 || f == 3; };

  f = p;
  if (plots() && chronologies) pair_plot(run, kChronologyPlot);
  if (o.curve_option(1) != kNoDetrending && chronologies) {
    if (o.ar_method() != 0) {
      if (f < p)
        f = 0;
      else if (plots())
        pair_plot(run, kResidualPlot);
    }
    spectra_plot(sfreq(run.tsi2, run.nyears, 3, kStdColumn, run.cmd.name_view(), run.units, kWorkUnit), p, run.units);
  }
  if (p > f) f = 0;
  if (plots() && chronologies && run.tsi1.nc > 1) pair_plot(run, kSegmentPlot);
  if (p > f) f = 0;
  if (f < 2 && o.plot_running_rbar() > 0) f = 2;
  if (plots() && (run.tsi1.nc == 1 || run.runr_windows < 2)) {
    run.units.console().write(kNoRbar, {});
    run.units.console().write(run.tsi1.nc == 1 ? kOneSeries : kOneSegment, {});
    return;
  }
  if (p > f) f = 0;
  if (plots()) rbar_plots(run);
}

void year_table_and_summary(Run& run) {
  close_report(run);
  year_table(run);
  summary(run);
}

}  // namespace tovrin
