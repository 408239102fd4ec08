// The detrending stage of a data file: every series turned into indices by
// one or two detrending passes.
#pragma once

#include "driver/run.h"

namespace tovrin {

// Detrending stage (option 4 not 0): one pass with option 4, a second with
// option 5 when that is not 0, each followed by the save of its indices.
// First differences drop the span's first year: the span, its detail row and
// the raw chronology's year column move up one year. Regional curve
// standardization (option 4 = -2) is not built yet and is skipped with a line.
void detrending_stage(Run& run);

}  // namespace tovrin
