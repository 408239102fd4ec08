// Cubic smoothing spline with a 50% frequency response at a given period.
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

// Failure codes of spline, left in smooth[0].
inline constexpr float kSplineTooShort = -9998.0f;  // fewer than 4 values
inline constexpr float kSplineNoSolution = -9999.0f;  // no positive definite system, or a period below a year

// spline: the cubic smoothing spline of a series: y[0..n-1] (one value a
// year, no missing values) smoothed by a cubic smoothing spline that passes
// half the amplitude of a sine wave of `period` years. p receives the
// smoothing parameter. Failures show only in smooth[0]:
//   kSplineTooShort    n < 4 (nothing else written, p untouched);
//   kSplineNoSolution  the system is not positive definite, or the period is below one
//          year (a console line names the cause).
// n above kMaxYears stops the program. smooth must not be y.
void spline(int32_t n, const float* y, float* smooth, float& p, int32_t period, Console& con);

// How spline_or_values came out, the worse outcome last.
enum class SplineFit { fitted, too_few_years, no_solution };

// The spline of y[0..n-1] into smooth; a spline that cannot be fitted (fewer
// than 4 values, or no solution) leaves the values unsplined, so that no
// failure code is ever taken for a value. n below 1: nothing to smooth.
SplineFit spline_or_values(int32_t n, const float* y, float* smooth, int32_t period, Console& con);

}  // namespace tovrin
