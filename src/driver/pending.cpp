// PLACEHOLDERS for the steps and stages still to come. Each function below
// stands for one stage; replace it by the real stage.
#include "driver/pending.h"


namespace tovrin {

void stage_pending(Run& run, std::string_view what) {
  static const Format kSkipped("(1x,'==> ',a,' not available yet (skipped)')");
  run.units.console().write(kSkipped, {what});
}

void nowacki_pending(float* /*x*/, const Ident& id, int32_t& /*first*/, int32_t& /*n*/, int32_t /*window*/,
                     int32_t /*percent*/, int32_t /*se_limit*/, char /*prefilter*/, float* /*w3*/, float* /*w4*/,
                     float* /*w5*/, int32_t /*bound*/, int32_t& /*plot_on*/, Console& con) {
  static const Format kSkipped("(1x,'==> release detection of ',a,' not available yet (skipped)')");
  con.write(kSkipped, {id});
}

// PLACEHOLDER stages, one function each.
void rcs_standard_chronology(Run& run) {
  // Until regional curve standardization is built its series stay raw
  // measurements, which make no standard chronology.
  stage_pending(run, "standard chronology of the regional-curve indices");
}
void year_table_and_summary(Run& run) {
  stage_pending(run, "main report closing line, year table, summary plots and spectra");
}

}  // namespace tovrin
