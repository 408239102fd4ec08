// The end of a run that a growth curve with a value of zero or below stopped.
#pragma once

#include "series/io.h"

namespace tovrin {

// The user ends the run rather than change a growth curve that reaches zero
// or below: the partial outputs of the current data file (year table,
// chronology and error files, units 12, 13, 17) are deleted, the run-wide
// chronology files (units 30-39) are cut back to what the earlier data files
// wrote (deleted when they wrote nothing), and the program stops (status 1).
[[noreturn]] void end_negative_run(Units& units);

}  // namespace tovrin
