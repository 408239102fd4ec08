// One detrending pass over every series of the current data file.
//
// The detrend folder: growth curves and indices, transformations, gap filling
// and the regional curve. Its routines, by header:
//   detrend.h     detrend: one detrending pass, every series replaced by its indices
//   curves.h      detrend1: one growth-curve option fitted to a series (a table of curve models)
//                 curve: negative exponential by a search on its rate
//                 trend: least-squares straight line
//                 hughdi, gexp: start values of the Hugershoff curve and the general exponential
//                 xmean: arithmetic mean
//                 calind: indices, as ratios or rescaled differences
//                 first_unusable: the first curve value that cannot make indices
//   amoeba.h      gamoeba: least-squares growth curve by the downhill simplex search
//                 amoeba: the simplex search itself
//                 ametry: one reflected, expanded or contracted trial point
//                 gamoff: the sum of squares of the simplex model
//   smoothers.h   lowess, lowest: robust locally weighted regression and its local line
//                 msmoor, msmoo: repeated and single running medians
//                 supsmu, smooth: Friedman's super smoother and its running-lines smooth
//                 sort, rank: heapsort ascending, selection sort descending
//   refit.h       refit_dialogue, refit_wanted: the refit dialogue of a pass and when it comes
//                 accepted_code, ask_window, ask_termination: its code, window and end questions
//   negative.h    end_negative_run: the end of a run on a curve that reaches zero
//   fitreports.h  sstat: descriptive statistics of every series after a detrending
//   trnfrm.h      trnfrm: every series transformed, with its transform statistics
//                 mndf, mndf1: log level/spread pairs of consecutive values
//                 transform_value, spread_level_power, transform_code: one value, the power, the code
//                 symmetry: a chronology's power adjustment towards zero skewness
//   fillin.h      fillin: gaps filled from each series' trend and the site's chronology
//                 bridge_long_gaps: lines across runs of more than 20 missing years
//   rcs.h         rcs: regional curve standardization
//                 rcs_window: the window of the regional curve's smoother or spline
//   rcsreview.h   rcs_review: the review and refit dialogue of the regional curve
//   pith.h        pith_offsets: the pith offset of every series (detail table or file)
//                 snoop: a text file listed on the console
//                 aged_overflow: the first series that does not fit once aligned by age
#pragma once

#include <cstdint>
#include <functional>

#include "detrend/refit.h"
#include "series/blocks.h"
#include "series/curve_record.h"
#include "series/io.h"

namespace tovrin {

// The work series a detrending pass borrows, kMaxYears values each.
struct DetrendWork {
  float* curve;        // growth curve of the current series (out)
  float* measured;     // the series as measured before its fit; one year's curves for the mean curve
  float* fit;          // fit work; the indices' spline of the refit dialogue
  float* start_curve;  // fit work: the start curve of the simplex fits
  float* plot_curve;   // third curve of the fit plot: the start curve, or -999
  CurveRecord& record; // curve coefficient record of the current series (out)
  int32_t* ints;       // integer work series
};

// What the caller draws for a detrending pass: each fit in the refit
// dialogue, and all growth curves of the pass (in the series matrix `curves`,
// with their mean in its mean curve) when the summary plots ask for the mean
// curve. A missing function draws nothing.
struct DetrendPlots {
  FitPlotFn fit;
  std::function<void(const Tsi1& curves, int32_t pass)> curves;
};

// detrend: one detrending pass, every series replaced by its indices. Pass
// pass_number (1 or 2): fit the growth curve of the pass (option 4 for pass 1,
// option 5 for pass 2) to every series, list the curves in the main report, and
// replace every series of the series matrix by its indices. At the end of the
// pass the curves can be saved to "<base>_crv1.txt" / "<base>_crv2.txt" (save
// layout) and averaged into the mean curve of t (summary plots 1 or 3), and the
// statistics of the indices are reported (columns 1-7 of stats). With
// interactive detrending (2 or 3) or the pass's plot flag every fit goes to the
// refit dialogue on the console, where the user keeps it or chooses another
// curve; a curve with a value of zero or below, or one that is not a finite
// number, always does, and its indices are never formed: "y" to the termination
// question, or end of input in the dialogue, ends the run (status 1): the data
// file's chronology files deleted, the run-wide ones cut back to the earlier
// data files. First differences shorten every differenced series by its first
// year; when no series starts in the span's first year any more, the span
// (detail row nc+1) and the series matrix move up one year.
void detrend(const DetrendWork& work, int32_t pass_number, SeriesStats& stats, Tsi1& t, const ICommands& ic,
             Commands& cmds, Units& units, const DetrendPlots& plots);

}  // namespace tovrin
