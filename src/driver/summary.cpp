// The end of a data file's stage sequence: the closing line of the main
// report, the year table, the summary plots and the chronology spectra.
#include <array>
#include <string_view>
#include <vector>

#include "detrend/spline.h"
#include "plots/crnplt1.h"
#include "driver/pending.h"
#include "driver/stages.h"
#include "timeseries/sfreq.h"

namespace tovrin {

namespace {

// One variant of the year table: its header, its row layout and the year
// columns written after the year and `num`.
struct TableVariant {
  const Format& head;
  const Format& row;
  std::vector<int> columns;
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
  static const TableVariant kVariants[2][2] = {
      {{kH6, kR6, {2, 3, 4, 5, 6, 7}}, {kH10, kR10, {2, 3, 4, 5, 6, 7, 13, 14, 15, 16}}},
      {{kH11, kR11, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
       {kH15, kR15, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}},
  };
  return kVariants[rcs ? 1 : 0][robust ? 1 : 0];
}

// One of the summary's two-panel plots: two year columns, each with its
// spline of period n / divisor.
struct PairPlot {
  int kind, variant;      // plot kind and variant of the year plot
  int upper, lower;       // year columns of the two panels
  int divisor;            // spline period = years / divisor
  std::string_view upper_title, lower_title, y_label, z_label;
};

constexpr PairPlot kChronologyPlot{3, 1, 4, 5, 10,
                                   " raw ring width chronology", " standard chronology",
                                   "measurements (y)", "indices (z)"};
constexpr PairPlot kResidualPlot{3, 2, 6, 7, 10,
                                 " residual chronology", " tovrin chronology",
                                 "indices (y)", "indices (z)"};
constexpr PairPlot kSegmentPlot{4, 1, 2, 3, 3,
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

// The splines of both columns into work series 1 and 3, then the year plot
// with the sample depth; "n" at its menu sets the plot-on flag to 0.
void pair_plot(Run& run, const PairPlot& plot) {
  summary_spline(run, run.tsi2.column(plot.upper), run.work1.data(), plot.divisor);
  summary_spline(run, run.tsi2.column(plot.lower), run.work3.data(), plot.divisor);
  YearPlot p;
  p.y1 = run.tsi2.column(plot.upper), p.y2 = run.work1.data(), p.y3 = run.work4.data();
  p.z1 = run.tsi2.column(plot.lower), p.z2 = run.work3.data(), p.z3 = run.work5.data();
  p.counts = run.depth.data();
  p.n = run.nyears;
  p.first_year = run.first_year;
  p.variant = plot.variant;
  p.kind = plot.kind;
  p.name = run.cmd.name_view();
  p.upper_title = plot.upper_title, p.lower_title = plot.lower_title;
  p.upper_xlabel = "years", p.ylabel = plot.y_label, p.lower_xlabel = "years", p.zlabel = plot.z_label;
  int32_t method = 0;
  crnplt1(p, run.plot_on, method, run.units);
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
  const TableVariant& v = table_variant(o.curve_option(1) == -2, o.ar_method() >= 2);
  const Tsi2& y = run.tsi2;
  const std::string_view tab(&run.tab, 1);
  std::vector<Out> items(v.columns.size() + 1, Out(tab));
  run.units.write(kTableUnit, v.head, std::span<const Out>(items));
  for (int32_t i = 1; i <= run.nyears; ++i) {
    items.clear();
    items.emplace_back(run.first_year + i - 1);
    items.emplace_back(tab);
    items.emplace_back(y.at(i, 1));
    for (int k : v.columns) {
      items.emplace_back(tab);
      items.emplace_back(y.at(i, k));
    }
    run.units.write(kTableUnit, v.row, std::span<const Out>(items));
  }
}

void summary(Run& run) {
  static const Format kNoRbar("(/1x,'*** no running rbar plotted ***')");
  static const Format kOneSeries("(1x,'*** only 1 series processed ***')");
  const ICommands& o = run.snap;
  const int32_t p = o.summary_plots();
  const bool chronologies = o.mean_type() != 0;
  int32_t& f = run.plot_on;
  auto plots = [&f] { return f == 2 || f == 3; };

  f = p;
  if (plots() && chronologies) pair_plot(run, kChronologyPlot);
  if (o.curve_option(1) != 0 && chronologies) {
    if (o.ar_method() != 0) {
      if (f < p)
        f = 0;
      else if (plots())
        pair_plot(run, kResidualPlot);
    }
    sfreq(run.tsi2, run.nyears, 3, 5, p, run.cmd.name_view(), run.units, kWorkUnit);
  }
  if (p > f) f = 0;
  if (plots() && chronologies && run.tsi1.nc > 1) pair_plot(run, kSegmentPlot);
  if (p > f) f = 0;
  if (f < 2 && o.plot_running_rbar() > 0) f = 2;
  if (plots() && run.tsi1.nc == 1) {
    run.units.console().write(kNoRbar, {});
    run.units.console().write(kOneSeries, {});
    return;
  }
  // PLACEHOLDER: the running-rbar plots (and their test of the number of
  // windows) come with the running rbar tables and the plot routines.
  if (p > f) f = 0;
  if (plots()) stage_pending(run, "running rbar plots");
}

void year_table_and_summary(Run& run) {
  close_report(run);
  year_table(run);
  summary(run);
}

}  // namespace tovrin
