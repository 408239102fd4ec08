// PLACEHOLDERS for the steps and stages still to come. Each function below
// stands for one stage; replace it by the real stage.
#include "driver/pending.h"

namespace tovrin {

void stage_pending(Run& run, std::string_view what) {
  static const Format kSkipped("(1x,'==> ',a,' not available yet (skipped)')");
  run.units.console().write(kSkipped, {what});
}

// PLACEHOLDER stages, one function each.
void rcs_standard_chronology(Run& run) {
  // Until regional curve standardization is built its series stay raw
  // measurements, which make no standard chronology.
  stage_pending(run, "standard chronology of the regional-curve indices");
}

}  // namespace tovrin
