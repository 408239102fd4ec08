// The autoregression stage: the pooled model of all index series, then one
// model per series that turns it into its residual series.
#include <algorithm>

#include "driver/groupstats.h"
#include "driver/chronsteps.h"
#include "driver/stages.h"
#include "plots/arhist1.h"
#include "plots/crnplt3.h"
#include "timeseries/armod.h"
#include "timeseries/pool.h"

namespace tovrin {

void pooled_chart(const PooledFit& fit, int32_t n, const ICommands& ic, std::string_view name, Units& units) {
  if (ic.summary_plots() == 2 || ic.summary_plots() == 3 || ic.plot_pooled_ar() == 1)
    arhist1(fit.chart, fit.model.order, name, n, units);
}

void autoregression_stage(Run& run) {
  static const Format kPooled(
      "(/t2,'|======================= pooled ','autoregression analysis =======================|')");
  static const Format kIndividual(
      "(/t2,'|================== individual ','series autoregression analyses =================|')");
  Units& units = run.units;
  Tsi1& t = run.tsi1;
  units.write(kReportUnit, kPooled, {});
  std::fill_n(run.pool_flags.begin(), t.nc, 1);
  run.cmd.diag_switch() = 'n';
  const PooledFit fit = pool(t, t.nc, run.nyears, run.pool_flags.data(), run.icom, units);
  run.pooled = fit.model;
  pooled_chart(fit, run.nyears, run.icom, run.cmd.name_view(), units);
  units.write(kReportUnit, kIndividual, {});
  armod({t, run.tsi2, run.nyears, run.ar_table, run.stats}, run.pooled.order, run.icom, run.cmd, units,
        [&run] { series_save(run, kSaveAutoOuts); });

  series_save(run, kSaveRes);
  const int32_t plots = run.snap.summary_plots();
  if ((plots == 1 || plots == 3) && run.snap.mean_type() == 0) {
    t.mean_curve[0] = kMissing;
    crnplt3("tree ring residuals", "years", "indices (y)", kResidualSeries, t, run.icom, run.cmd, units);
  }
  group_statistics(run, GroupStage::prewhitened);
}

}  // namespace tovrin
