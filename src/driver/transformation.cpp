// The transformation stage: every series transformed, saved, and measured
// as a group.
#include "detrend/trnfrm.h"
#include "driver/pending.h"
#include "driver/stages.h"
#include "series/fmt.h"

namespace tovrin {

void transformation_stage(Run& run) {
  static const Format kHeading{
      "(/t2,'|==================== transformed ','data statistical analyses ===================|')"};
  run.units.write(kReportUnit, kHeading, {});
  trnfrm(run.tsi1, run.tsi2, run.work1.data(), run.work3.data(), run.work5.data(), run.stats, run.icom, run.cmd,
         run.units);
  run.transformed = true;
  series_save(run, kSaveTrn);
  // PLACEHOLDER: the plot of the transformed series comes with the plot routines.
  if ((run.snap.summary_plots() == 1 || run.snap.summary_plots() == 3) && run.snap.mean_type() == 0)
    stage_pending(run, "transformed-data series plot");
  // PLACEHOLDER: the transformed-data group statistics come with rbar and the common period analysis.
  if (run.tsi1.nc > 1)
    stage_pending(run, "transformed-data group statistics (rbar, common period analysis, running rbar)");
}

}  // namespace tovrin
