// The detrending stage: one or two detrending passes over every series, or
// regional curve standardization.
#include "driver/detrending.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "detrend/detrend.h"
#include "detrend/rcs.h"
#include "driver/chronsteps.h"
#include "driver/groupstats.h"
#include "driver/stages.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "series/fmt.h"
#include "series/text.h"

namespace tovrin {

namespace {

// Regional curve standardization; the per-year series count goes back to
// that of the raw chronology (kDepthColumn), which rcs used for its ages.
void rcs_road(Run& run) {
  run.cmd.header = run.header_copy;
  // the growth curve by age, and the work of the regional curve: one age's
  // values (also the aligned series and the band's splines), the tail of the
  // report, the scale per age, the biweight's sample and work, and the
  // saves' integers and series list
  std::vector<float> age_curve(kMaxYears), values(kMaxYears), tail(kMaxYears), scale(kMaxYears),
      sample(kMaxYears), biweight_work(kMaxYears);
  std::vector<int32_t> save_ints(kMaxYears), save_list(kMaxSeries + 4);
  RcsArrays a{run.tsi2,         age_curve.data(), run.depth.data(), run.stats,      values.data(),
              tail.data(),      scale.data(),     sample.data(),    biweight_work.data(), save_ints.data(),
              save_list.data(), run.largest_mean, run.pith.data(),  run.data_title, run.se.data(),
              run.lo.data(),    run.hi.data(),    run.record,       run.boot};
  rcs(a, run.tsi1, run.snap, run.cmd, run.units, rcs_plots(run.snap, run.cmd, run.units));
  for (int32_t i = 1; i <= run.nyears; ++i) run.depth[std::size_t(i - 1)] = int32_t(run.tsi2.at(i, kDepthColumn));
  series_save(run, kSaveRcsInd2);
}

// One detrending pass with option 4, a second with option 5 when that is not 0.
void passes(Run& run) {
  static const Format kFirst{
      "(/t2,'|------------------------ results ','of first detrending -------------------------|')"};
  static const Format kSecond{
      "(/t2,'|------------------------ results ','of second detrending ------------------------|')"};
  Units& units = run.units;
  Tsi1& t = run.tsi1;
  // the growth curve of the series being fitted and the work of its fit
  std::vector<float> curve(kMaxYears), measured(kMaxYears), fit(kMaxYears), start_curve(kMaxYears),
      plot_curve(kMaxYears);
  std::vector<int32_t> ints(kMaxYears);
  for (int32_t pass = 1; pass <= 2; ++pass) {
    const int32_t method = run.snap.curve_option(pass);
    units.write(kReportUnit, pass == 1 ? kFirst : kSecond, {});
    run.cmd.header = run.header_copy;
    const DetrendWork work{.curve = curve.data(),
                           .measured = measured.data(),
                           .fit = fit.data(),
                           .start_curve = start_curve.data(),
                           .plot_curve = plot_curve.data(),
                           .record = run.record,
                           .ints = ints.data()};
    detrend(work, pass, run.stats, t, run.snap, run.cmd, units, detrend_plots(run.snap, run.cmd, units));

    // the detail file gives the series their first years back
    if (method == kFirstDifferences) run.first_differenced = true;

    // First differences: the pass moved the span's first year up when no
    // series keeps it; the span and the raw chronology follow.
    if (method == kFirstDifferences && t.nc > 0 && t.d(t.nc + 1, ify) > run.first_year) {
      run.first_year += 1;
      run.nyears -= 1;
      t.d(t.nc + 1, ify) = run.first_year;
      float* raw = run.tsi2.column(kRawColumn);
      std::copy(raw + 1, raw + 1 + std::max(run.nyears, 0), raw);
    }

    series_plot(run, kPlotInd);
    series_save(run, pass == 1 ? kSaveInd1 : kSaveInd2);
    if (pass == 1 && run.snap.curve_option(2) == kNoDetrending) break;
  }
}

}  // namespace

void fit_plot(const FitView& v, int32_t& plot_flag, int32_t& option, Units& units) {
  const FitPlot& f = v.fit;
  const std::string name = without_blanks(f.ident.view());
  YearPlot p;
  p.y1 = f.measured;
  p.y2 = f.curve;
  p.y3 = f.start_curve;
  p.z1 = v.indices;
  p.z2 = v.spline;
  p.z3 = f.plot_curve;
  p.counts = f.counts;
  p.n = v.n;
  p.first_year = f.first_year;
  p.variant = 1;
  p.kind = 1;
  p.name = name;
  p.upper_title = f.title;
  p.lower_title = " tree-ring indices";
  p.upper_xlabel = "years";
  p.ylabel = "measurements (y)";
  p.lower_xlabel = "years";
  p.zlabel = "indices (z)";
  p.record = &f.record;
  p.window = v.window;
  crnplt1(p, plot_flag, option, units);
}

DetrendPlots detrend_plots(const ICommands& ic, const Commands& cmds, Units& units) {
  DetrendPlots d;
  d.fit = [&units](const FitView& v, int32_t& plot_flag, int32_t& option) { fit_plot(v, plot_flag, option, units); };
  d.curves = [&ic, &cmds, &units](const Tsi1& t, int32_t pass) {
    if (pass == 1)
      crnplt3("1st-detrending curves with mean", "years", "measurements", kFirstCurves, t, ic, cmds, units);
    else
      crnplt3("2nd-detrending curves with mean", "years", "indices", kSecondCurves, t, ic, cmds, units);
  };
  return d;
}

namespace {

// A year plot of the view (kind `kind`, variant 1) with the series above
// labelled by ylabel and the series below by zlabel.
YearPlot view_plot(const RcsView& v, int32_t kind, std::string_view ylabel, std::string_view zlabel) {
  YearPlot p;
  p.y1 = v.y1, p.y2 = v.y2, p.y3 = v.y3;
  p.z1 = v.z1, p.z2 = v.z2, p.z3 = v.z3;
  p.counts = v.counts;
  p.n = v.n;
  p.first_year = v.first;
  p.kind = kind;
  p.variant = 1;
  p.name = v.name;
  p.ylabel = ylabel;
  p.zlabel = zlabel;
  p.record = v.record;
  p.window = v.window;
  return p;
}

// The plots of the regional curve by cambial age.
void age_plot(YearPlot& p, std::string_view upper, std::string_view lower, int32_t& plot_on, int32_t method,
              Units& units) {
  p.upper_title = upper;
  p.lower_title = lower;
  p.upper_xlabel = p.lower_xlabel = "cambial age";
  crnplt1(p, plot_on, method, units);
}

}  // namespace

RcsPlots rcs_plots(const ICommands& ic, const Commands& cmd, Units& units) {
  RcsPlots p;
  p.weights = [&cmd, &units](const WeightsSummary& w) { weights_plot(w, cmd.name_view(), units); };
  p.aligned = [&ic, &cmd, &units](const Tsi1& t) {
    crnplt3("rcs-aligned data with mean", "cambial age", "measurements", kAgeAlignedSeries, t, ic, cmd, units);
  };
  // the reference line at the mean of the regional curve (variant 1): ring
  // widths do not scatter about 1.0
  p.band = [&units](const RcsView& v, int32_t& plot_on) {
    YearPlot y = view_plot(v, 9, "ring widths (y)", "ring widths (z)");
    age_plot(y, " rcs ring width bootstrap", " splined rcs bootstrap", plot_on, 0, units);
  };
  p.review = [&units](const RcsView& v, int32_t& plot_flag, int32_t option) {
    YearPlot y = view_plot(v, 6, "measurements (y)", "indices (z)");
    age_plot(y, " rcs growth trend", " rcs residuals", plot_flag, option, units);
  };
  p.series = [&units](const RcsView& v, int32_t& plot_flag, int32_t option) {
    YearPlot y = view_plot(v, 1, "measurements (y)", "rcs indices (z)");
    y.upper_title = y.lower_title = "    ";
    y.upper_xlabel = y.lower_xlabel = "years";
    crnplt1(y, plot_flag, option, units);
  };
  return p;
}

void detrending_stage(Run& run) {
  static const Format kHeading{
      "(/t2,'|================== detrended data ','curve fits and statistics ==================|')"};
  if (run.snap.curve_option(1) == kNoDetrending) return;
  run.units.write(kReportUnit, kHeading, {});
  if (run.snap.curve_option(1) == kRegionalCurve)
    rcs_road(run);
  else
    passes(run);
  group_statistics(run, GroupStage::detrended);
}

}  // namespace tovrin
