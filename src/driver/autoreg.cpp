// The autoregression stage: the pooled model of all index series, then one
// model per series that turns it into its residual series.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/groupstats.h"
#include "driver/chronsteps.h"
#include "driver/stages.h"
#include "plots/arhist1.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "series/text.h"
#include "timeseries/armod.h"
#include "timeseries/pool.h"

namespace tovrin {

// Draws the pooled model's chart only when the summary plots option is 2 or 3 or the pooled
// autoregression plot option is 1; the chart covers the model's order over n years.
void pooled_chart(const PooledFit& fit, int32_t n, const ICommands& ic, std::string_view name, Units& units) {
  if (ic.summary_plots() == 2 || ic.summary_plots() == 3 || ic.plot_pooled_ar() == 1)
    arhist1(fit.chart, fit.model.order, name, n, units);
}

namespace {

// The plot of one series' ordinary and robust residuals over its ar outlier
// ratios (r[0] to r[4] of the robust fit); plot_on becomes 0 when the user
// wants no more.
void outlier_plot(const RobarWork& w, int32_t ny, int32_t first, const Ident& id, int32_t& plot_on, Units& units) {
  // One value of 1.0 per year, drawn as the second lower curve beside the outlier ratios in r[2].
  std::vector<float> one(std::size_t(ny), 1.0f);
  const std::vector<float> no_third(std::size_t(ny), -999.0f);  // -999 first: no third series
  const std::string name = without_blanks(id.view());
  YearPlot yp;
  yp.y1 = w.r[0].data(), yp.y2 = w.r[1].data(), yp.y3 = w.r[4].data();
  yp.z1 = w.r[2].data(), yp.z2 = one.data(), yp.z3 = no_third.data();
  yp.n = ny, yp.first_year = first, yp.variant = 1, yp.kind = 1;
  yp.name = name;
  yp.upper_title = " with and without outliers", yp.lower_title = " autoregressive outliers";
  yp.upper_xlabel = yp.lower_xlabel = "years", yp.ylabel = "indices (y)", yp.zlabel = "outliers (z)";
  // The empty record must stay alive until crnplt1 returns, since the plot reads it through
  // yp.record.
  const CurveRecord record{};
  yp.record = &record;
  yp.line_name = "with outliers";  // the ordinary residuals
  yp.curve_name = "without outliers";  // the robust residuals
  int32_t method = 0;
  crnplt1(yp, plot_on, method, units);
}

// The outlier plots are wanted: option (11,2) or any summary plots.
bool outlier_plots(const ICommands& ic) { return ic.plot_ar_outliers() > 0 || ic.summary_plots() > 0; }

}  // namespace

// Builds the two hooks armod calls: one per series for its outlier plot, and one once the outlier
// ratios are held. Both capture t, ic, cmd and units by reference, so the returned steps must not
// outlive them; save_ratios is moved into the second hook.
ArmodSteps ar_outlier_steps(const Tsi1& t, const ICommands& ic, const Commands& cmd, Units& units,
                            std::function<void()> save_ratios) {
  ArmodSteps s;
  s.outliers = [&units](const RobarWork& w, int32_t ny, int32_t first, const Ident& id, int32_t& plot_on) {
    outlier_plot(w, ny, first, id, plot_on, units);
  };
  s.ratios_held = [&t, &ic, &cmd, &units, save = std::move(save_ratios)] {
    if (outlier_plots(ic)) crnplt3("autoregressive outliers", "years", "index units", kArOutlierSeries, t, ic, cmd, units);
    // Saving needs both a save layout above 0 and a callable save; an empty function skips it.
    if (ic.save_layout() > 0 && save) save();
  };
  return s;
}

void ar_outlier_counts(const Tsi2& y, int32_t nyears, int32_t first, const ICommands& ic, std::string_view name,
                       Units& units) {
  // The outlier counts exist only for autoregression method 2 or above, and they are drawn only
  // when outlier plots are wanted.
  if (ic.ar_method() < 2 || !outlier_plots(ic)) return;
  YearPlot yp;
  yp.y1 = y.column(kNegOutlierColumn), yp.y2 = y.column(kPosOutlierColumn);
  yp.z1 = y.column(kNegOutlierPctColumn), yp.z2 = y.column(kPosOutlierPctColumn);
  yp.n = nyears, yp.first_year = first, yp.variant = 1, yp.kind = 7;
  yp.name = name;
  yp.upper_title = " number of autoregressive outliers", yp.lower_title = " fraction of autoregressive outliers";
  yp.upper_xlabel = yp.lower_xlabel = "years", yp.ylabel = "number (y)", yp.zlabel = "fraction (z)";
  // The plot flag starts at the summary plots option; crnplt1 may clear it, and that result is not
  // used afterwards.
  int32_t plot_on = ic.summary_plots(), method = 0;
  crnplt1(yp, plot_on, method, units);
}

// Order matters: first the pooled fit, whose order sets armod's per-series models. Then the
// residual series are saved and plotted, and group statistics run last on the prewhitened series.
void autoregression_stage(Run& run) {
  static const Format kPooled(
      "(/t2,'|======================= pooled ','autoregression analysis =======================|')");
  static const Format kIndividual(
      "(/t2,'|================== individual ','series autoregression analyses =================|')");
  Units& units = run.units;
  Tsi1& t = run.tsi1;
  units.write(kReportUnit, kPooled, {});
  // With nc at 0 or below the mask is empty instead of having a negative size.
  const std::vector<int32_t> every_series(std::size_t(std::max(t.nc, 0)), 1);  // all series take part
  run.cmd.diag_switch() = 'n';
  const PooledFit fit = pool(t, t.nc, run.nyears, every_series, run.snap, units);
  // The pooled model stays in run for later steps: the residual chronology fits order + 1, and the
  // tov chronology filters with its coefficients and widens its limits by its vif.
  run.pooled = fit.model;
  pooled_chart(fit, run.nyears, run.snap, run.cmd.name_view(), units);
  units.write(kReportUnit, kIndividual, {});
  armod({t, run.tsi2, run.nyears, run.ar_table, run.stats}, run.pooled.order, run.snap, run.cmd, units,
        ar_outlier_steps(t, run.snap, run.cmd, units, [&run] { series_save(run, kSaveAutoOuts); }));
  // Row nc + 1 of d holds the first year of the whole span.
  ar_outlier_counts(run.tsi2, run.nyears, t.d(t.nc + 1, ify), run.snap, run.cmd.name_view(), units);

  series_save(run, kSaveRes);
  const int32_t plots = run.snap.summary_plots();
  if ((plots == 1 || plots == 3) && run.snap.mean_type() == 0) {
    // No residual chronology exists yet, so the mean curve's first year is marked missing. The
    // residual chronology step redraws these series with its mean.
    t.mean_curve[0] = kMissing;
    crnplt3("tree ring residuals", "years", "indices (y)", kResidualSeries, t, run.snap, run.cmd, units);
  }
  group_statistics(run, GroupStage::prewhitened);
}

}  // namespace tovrin
