// Year plots in two or three panels: a series with its growth curve over its
// indices, chronologies over their sample depth, running statistics, outlier
// counts, bootstrap bands.
#pragma once

#include <cstdint>
#include <string_view>

#include "series/curve_record.h"
#include "series/io.h"

namespace tovrin {

// What a year plot draws. Every array holds n values (n 1 to kMaxYears; a
// null array reads as zeros). A curve (a spline or a growth curve) whose
// first value is -999 is not drawn.
// Plot kinds:
//   1 a series (y1) and its growth curve (y2), with the first linearised
//     fit (z3, not drawn when z3[0] is -999), over its indices (z1) and their
//     spline (z2; neither drawn when z2[0] is 0), with the fit's captions:
//     the formula of the curve fitted and its coefficients from the record,
//     or the window of a smoother or spline
//   2 an untransformed series and its spline (y1, y2) over the transformed
//     series and its spline (z1, z2)
//   3 a chronology and its spline over a second one, and the sample depth
//     (counts) in a third panel; reference line at the mean of y1 (variant 1)
//     or at 1.0 (variant 2)
//   4 mean segment length (y1, y2) over mean tree age (z1, z2)
//   5 running rbar (y1) with error bars of 2 standard errors (z2) at the
//     window years (y2 holds the x values) over running EPS (z1)
//   6 a regional-curve trend (y1, y2) over its residuals (z1, z2)
//   7 outlier numbers (y1, y2) over outlier fractions (z1, z2)
//   8 residuals (y1, y2) over endogenous outliers (z1, z2)
//   9 a bootstrap band: mean y1 between y2 and y3 over its splined version
//     z1 between z2 and z3; reference line at the mean of y1 (variant 1) or
//     1.0 (variant 2 and above)
struct YearPlot {
  const float* y1 = nullptr;
  const float* y2 = nullptr;
  const float* y3 = nullptr;
  const float* z1 = nullptr;
  const float* z2 = nullptr;
  const float* z3 = nullptr;
  const int32_t* counts = nullptr;  // sample depth
  int32_t n = 0;
  int32_t first_year = 0;  // x(i) = first year + i - 1 (all kinds but 5)
  int32_t variant = 1;
  int32_t kind = 1;
  std::string_view name;  // put in front of both titles
  std::string_view upper_title;
  std::string_view lower_title;
  std::string_view upper_xlabel;  // not drawn
  std::string_view ylabel;
  std::string_view lower_xlabel;
  std::string_view zlabel;
  const CurveRecord* record = nullptr;  // curve coefficient record for the captions of kind 1
  // the window of a running median or lowess, the period of a spline, or the
  // alpha of the super smoother, for the captions of kind 1
  int32_t window = 0;
  // kind 1: the names of the series (y1) and of its curve (y2) in a legend
  // above the upper panel, each in its colour; none when both are empty
  std::string_view line_name;
  std::string_view curve_name;
};

// crnplt1: draws a year plot in two or three panels (a series and its
// growth curve, chronologies and their depth, running statistics ...).
// Draw the year plot in a plot cycle on the plot device of the unit table.
// The answer "n" at its menu (or end of input) sets plot_on to 0. method is
// the growth-curve option of the fit (kind 1 captions; kNoDetrending where
// none); a negative exponential that came out as a line sets it to kLine.
void crnplt1(const YearPlot& plot, int32_t& plot_on, int32_t& method, Units& units);

}  // namespace tovrin
