#include "options/mlf.h"

namespace tovrin {

void mlf(ICommands& /*t*/, Commands& /*cmd*/, Units& units) {
  units.console().line(" *** options menu not available yet: log files not written (step skipped)");
}

}  // namespace tovrin
