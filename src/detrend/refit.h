// The refit dialogue of the detrending pass: look at a series' fit, keep it or
// choose another growth curve.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "series/ask.h"
#include "series/blocks.h"
#include "series/curve_record.h"
#include "series/io.h"

namespace tovrin {

// The growth-curve codes a user may choose: -5, -4, -3, 1 to 8, 10 and above,
// -10 and below (0, -1, -2, 9 and -6 .. -9 are no curve of their own here).
bool accepted_code(int32_t c);

// The window of a new running median (-3) or lowess (-4) on n years: a fixed
// width above 2 (at most n), or a percentage of n. For the median the width is
// made odd. False at end of input (no window chosen).
bool ask_window(Console& con, int32_t code, int32_t n, int32_t& window);

// The termination question of a curve that cannot make indices: "y", or end
// of input, ends the run (end_negative_run); otherwise the answer is returned.
char ask_termination(Units& units);

// How the refit dialogue of a series ends (a program stop throws).
enum class Refit { accept, refit };

// What the plot of a fit shows besides the indices and their spline: the
// series as measured, its growth curve, the fit's work curves (the start
// curve of a simplex fit, or -999 for none) and its coefficient record.
struct FitPlot {
  const float* measured;
  const float* curve;
  const float* start_curve;
  const float* plot_curve;
  const int32_t* counts;
  const CurveRecord& record;
  const Ident& ident;
  int32_t first_year;      // of the series now (first differences drop one)
  std::string_view title;  // " detrending      ", " 1st detrending  " or " 2nd detrending  "
};

// A fit as the refit dialogue shows it: what FitPlot holds, the series'
// indices and their spline (n values each; no spline when its first value is
// 0), and the window of a smoother, the period of a spline or the alpha of
// the super smoother.
struct FitView {
  const FitPlot& fit;
  const float* indices;
  const float* spline;
  int32_t n;
  int32_t window;
};
// The caller's plot of a fit: plot_flag becomes 0 when the user wants no
// more plots; a negative exponential that came out as a line sets option to 4.
using FitPlotFn = std::function<void(const FitView& v, int32_t& plot_flag, int32_t& option)>;

// What the refit dialogue works on: the pass's switches, which the user may
// turn off for the rest of the pass, and the series' fit.
struct RefitState {
  int32_t& interactive;  // interactive detrending, 2 or 3 = every series
  int32_t& plot_flag;    // the pass's plot flag, 1 = every series
  char& answer;          // the last answer to "change curve fit?"
  int32_t pass_option;   // the pass's growth-curve option
  int32_t& option;       // the series' option
  int32_t& window;       // its window or alpha
  bool negative;         // the current curve has a value <= 0
  bool& keep_asking;     // the series stays here until its curve is accepted
  bool continued;        // a curve of this series went to zero or below
  const FitPlot& plot;   // what the plot of the fit shows
  const FitPlotFn& draw; // the caller's plot of the fit (none when empty)
};

// True while the pass asks about every fit or the series' curve went to zero
// or below: the series goes to the refit dialogue.
bool refit_wanted(const RefitState& s);

// The refit dialogue of one fitted series of n values (indices: its indices,
// work: n values of work, which take their spline): look at the plot of the
// fit (s.draw; "n" at its menu turns the pass's plot flag off; a negative
// exponential that came out as a line becomes option 4), keep it or choose another curve
// (Refit::refit with the new option and window in s). A curve with a value of
// zero or below, or one that is not a finite number: the user changes it, or
// answers "y" to end the run (the current data file's chronology files
// deleted, the run-wide files cut back to the earlier data files); end of
// input ends the run the same way. Such a curve is never accepted.
Refit refit_dialogue(RefitState& s, const float* indices, float* work, int32_t n, Units& units);

}  // namespace tovrin
