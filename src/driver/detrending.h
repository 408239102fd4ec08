// The detrending stage of a data file: every series turned into indices by
// one or two detrending passes, or by regional curve standardization.
#pragma once

#include "detrend/detrend.h"
#include "detrend/rcs.h"
#include "driver/run.h"

namespace tovrin {

// Detrending stage (option 4 not 0), closed by the group statistics of the
// indices. Option 4 = -2: regional curve standardization, its indices saved
// and the per-year series count taken back from kDepthColumn. Otherwise one
// pass with option 4 and a second with option 5 when that is not 0, each
// followed by the plot and the save of its indices; first differences drop
// the span's first year when no series keeps it: the span, its detail row and
// the raw chronology's year column move up one year.
void detrending_stage(Run& run);

// The plot of one fit of a detrending pass: the series and its growth curve
// (with the start curve of a simplex fit) over its indices and their spline,
// with the fit's captions; plot_flag becomes 0 when the user wants no more
// plots, and a negative exponential that came out as a line sets option to 4.
void fit_plot(const FitView& v, int32_t& plot_flag, int32_t& option, Units& units);

// The plots of a detrending pass: each fit, and the growth curves of the
// pass with their mean.
DetrendPlots detrend_plots(const ICommands& ic, const Commands& cmds, Units& units);

// The plots of regional curve standardization, for the data file of cmd.
RcsPlots rcs_plots(const ICommands& ic, const Commands& cmd, Units& units);

}  // namespace tovrin
