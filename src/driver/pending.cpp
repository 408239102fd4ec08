// The console line of a step that is not available yet.
#include "driver/pending.h"

namespace tovrin {

void stage_pending(Run& run, std::string_view what) {
  static const Format kSkipped("(1x,'==> ',a,' not available yet (skipped)')");
  run.units.console().write(kSkipped, {what});
}

}  // namespace tovrin
