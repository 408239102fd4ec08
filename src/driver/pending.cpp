// PLACEHOLDERS for the steps and stages still to come, and the stage sequence
// after the raw data. Each stage function below stands for one stage; replace
// its body by the real stage.
#include "driver/pending.h"

#include "driver/chronsteps.h"
#include "driver/detrending.h"
#include "driver/stages.h"

namespace tovrin {

void stage_pending(Run& run, std::string_view what) {
  static const Format kSkipped("(1x,'==> ',a,' not available yet (skipped)')");
  run.units.console().write(kSkipped, {what});
}

bool fillin_pending(Run& run) {
  stage_pending(run, "gap filling: the gaps stay as read, no \"_gap.txt\"");
  return false;
}

void nowacki_pending(float* /*x*/, const Ident& id, int32_t& /*first*/, int32_t& /*n*/, int32_t /*window*/,
                     int32_t /*percent*/, int32_t /*se_limit*/, char /*prefilter*/, float* /*w3*/, float* /*w4*/,
                     float* /*w5*/, int32_t /*bound*/, int32_t& /*plot_on*/, Console& con) {
  static const Format kSkipped("(1x,'==> release detection of ',a,' not available yet (skipped)')");
  con.write(kSkipped, {id});
}

namespace {

// PLACEHOLDER stages, one function each, in the order they run.
void transformation_stage(Run& run) { stage_pending(run, "transformation stage"); }
void autoregression_stage(Run& run) { stage_pending(run, "autoregression stage"); }
void residual_chronology(Run& run) { stage_pending(run, "residual chronology"); }
void endogenous_outliers(Run& run) { stage_pending(run, "endogenous outliers"); }
void tov_chronology(Run& run) { stage_pending(run, "tov chronology"); }
void year_table_and_summary(Run& run) {
  stage_pending(run, "main report closing line, year table, summary plots and spectra");
}

}  // namespace

void later_stages(Run& run) {
  const ICommands& o = run.snap;
  if (o(3, 1) > 0) transformation_stage(run);
  if (o(12, 1) != 0) raw_chronology(run);
  detrending_stage(run);  // sets the pass number to 0; runs when option 4 is not 0
  if (o(12, 1) != 0 && o(4, 1) != 0) {
    // PLACEHOLDER: until regional curve standardization is built its series
    // stay raw measurements, which make no standard chronology.
    if (o(4, 1) == -2)
      stage_pending(run, "standard chronology of the regional-curve indices");
    else
      standard_chronology(run);
  }
  if (o(9, 1) > 0) autoregression_stage(run);
  if (o(9, 1) > 0 && o(12, 1) != 0) {
    residual_chronology(run);
    if (o(20, 1) > 0) endogenous_outliers(run);
    tov_chronology(run);
  }
  year_table_and_summary(run);
}

}  // namespace tovrin
