// The refit dialogue of the detrending pass: look at a series' fit, keep it or
// choose another growth curve.
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

// How the refit dialogue of a series ends (a program stop throws).
enum class Refit { accept, refit };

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
};

// True while the pass asks about every fit or the series' curve went to zero
// or below: the series goes to the refit dialogue.
bool refit_wanted(const RefitState& s);

// The refit dialogue of one fitted series of n values (indices: its indices,
// work: n values of work): look at the fit, keep it or choose another curve
// (Refit::refit with the new option and window in s). A curve with a value of
// zero or below cannot be kept: the user changes it, or the program ends with
// the chronology files of the data file and of the run deleted.
Refit refit_dialogue(RefitState& s, const float* indices, float* work, int32_t n, Units& units);

}  // namespace tovrin
