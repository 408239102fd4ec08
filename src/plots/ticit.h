// Axis ticks and nice scales of the plots.
#pragma once

#include <cstdint>

#include "plots/style.h"

namespace tovrin {

// A nice scale of a range: n intervals of a step from the table of interval
// multipliers. fault is 1 (and nothing else set) when max < min or n < 2, or
// when a limit or the range is not a finite number.
struct Scale {
  float min = 0.0f;
  float step = 0.0f;
  float max = 0.0f;
  int32_t fault = 0;
};

// Nice numbers for a graph scale (algorithm AS 96, Stirling 1981): the raw
// step (max - min)/(n - 1) normalised into [1, 10) and raised to the next
// multiplier of 1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10; the n - 1 steps
// centred on the data, starting at 0 for a range from 0 or above that fits
// the scale, ending at 0 for a range up to 0 that fits it. A range of relative
// width 5e-6 or less counts as empty and is widened to or from 0 first.
Scale scale(float min, float max, int32_t n);

// ticit: the tick steps and minor tick counts of a plot's three axes,
// from the limits the plot routine set.
// Tick steps and minor counts of the three axes of a plot, from the limits
// the plot routine set. x: by the width of the range (10 and 10 up to 50
// years ... 250 and 5 up to 2000; a nice scale of 10 intervals beyond). y and
// z: the maximum rounded up (to the next half unit, the unit 1, 10 or 100 by
// its size), then by the width (0.5 and 4 up to 2 ... 100 and 5 up to 500; a
// nice scale of 10 intervals beyond, which also sets the minimum).
void ticit(Axes& a);

}  // namespace tovrin
