// The transformation stage: every series transformed, saved, and measured
// as a group.
#include "detrend/trnfrm.h"
#include "driver/groupstats.h"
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
  series_plot(run, kPlotTrn);
  group_statistics(run, GroupStage::transformed);
}

}  // namespace tovrin
