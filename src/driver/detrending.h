// The detrending stage of a data file: every series turned into indices by
// one or two detrending passes, or by regional curve standardization.
#pragma once

#include "detrend/rcs.h"
#include "driver/run.h"

namespace tovrin {

// Detrending stage (option 4 not 0), closed by the group statistics of the
// indices. Option 4 = -2: regional curve standardization, its indices saved
// and the per-year series count taken back from year column 1. Otherwise one
// pass with option 4 and a second with option 5 when that is not 0, each
// followed by the plot and the save of its indices; first differences drop
// the span's first year when no series keeps it: the span, its detail row and
// the raw chronology's year column move up one year.
void detrending_stage(Run& run);

// The plots of regional curve standardization, for the data file of cmd.
RcsPlots rcs_plots(const Commands& cmd, Units& units);

}  // namespace tovrin
