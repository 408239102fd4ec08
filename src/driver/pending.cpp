// The console line of a step that is not available yet.
#include "driver/pending.h"

namespace tovrin {

void stage_pending(Run& run, std::string_view what) {
  run.units.console().not_available(what);
}

}  // namespace tovrin
