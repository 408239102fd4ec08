// The coefficient record of a growth curve: what a fit leaves for the curve
// table of the report and the captions of the fit's plot.
#pragma once

namespace tovrin {

// The coefficients of the curve fitted to one series (or to the regional
// curve), by growth-curve option:
//   1, 2, 3  a*exp(-b*t) + asymptote
//   4, 5     c*t + asymptote (the intercept)
//   6        asymptote (the mean)
//   7        a*(t+p)^b*exp(-c*(t+p)) + asymptote, p the pith offset
//   8        the same with b = 1
// A smoother or spline leaves every coefficient at 0 (the super smoother its
// alpha in `asymptote`).
struct CurveRecord {
  float a = 0.0f;
  // the rate of the negative exponential (positive for a decline; -999 for a
  // failed fit), the exponent of the Hugershoff curve, 1 for the general
  // exponential
  float b = 0.0f;
  // the slope of a line; the rate of the Hugershoff curve and the general
  // exponential (positive for a decline)
  float c = 0.0f;
  // the asymptote, a line's intercept or the mean line's level (d in the
  // report, k on the plot)
  float asymptote = 0.0f;
  // the pith offset p of the simplex fits (options 3, 7, 8); the steps of the
  // search on the rate for options 1 and 2
  float pith_offset = 0.0f;
  // the sum of the series (options 1 and 2), the option of the Hugershoff and
  // general exponential fits (7, 8) or of a curve that went to zero or below,
  // the window of a smoother or spline, -2 for the regional curve
  float tag = 0.0f;
};

}  // namespace tovrin
