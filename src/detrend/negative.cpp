// The end of a run on a growth curve with a value of zero or below.
#include "detrend/negative.h"

namespace tovrin {

void end_negative_run(Units& units) {
  static const Format kBye{"(/1x,'okay, hasta la vista, baby!'/)"};
  units.console().write(kBye, {});
  for (int u : {kTableUnit, kCrnsUnit, kErrsUnit}) units.close(u, false);
  for (int u = kRunWideFirst; u < kRunWideErrFirst + 5; ++u) units.close_back(u);
  units.console().stop("*** negative growth curve value ***", 1);
}

}  // namespace tovrin
