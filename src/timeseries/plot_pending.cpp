// PLACEHOLDER for the plots of this subsystem until the plot routines land.
#include "timeseries/plot_pending.h"

namespace tovrin {

void plot_pending(Console& con, std::string_view what) {
  static const Format kSkipped("(1x,'==> ',a,' not available yet (skipped)')");
  con.write(kSkipped, {what});
}

}  // namespace tovrin
