// Growth curves of one tree-ring series and its indices.
//
// Growth-curve options fitted here:
//   1, 2  negative exponential a*exp(-b*t) + d, d >= 0 (fallback: line, 4 or 5)
//   3     negative exponential with any d, by the simplex (fallback: line, 4)
//   4     straight line c*t + d;  5  the same with slope <= 0 (fallback: mean, 6)
//   6     horizontal line through the mean
//   7     Hugershoff curve a*(t+p)^b*exp(-c*(t+p)) + d, by the simplex
//   8     general exponential (Hugershoff with b = 1), by the simplex
//   -1    first differences (fallback: mean, 6)
//   >= 10 cubic smoothing spline of that period; <= -10 of that percent of n
//   -3    repeated running median of an odd window (clamped to 1..n)
//   -4    robust lowess, span fraction window / n
//   -5    super smoother, bass control alpha = the parameter
//
// Each fit leaves its coefficients in a CurveRecord (series/curve_record.h).
#pragma once

#include <cstdint>
#include <span>

#include "series/curve_record.h"
#include "series/io.h"

namespace tovrin {

inline constexpr float kFailedFit = -999.0f;

// What a growth-curve fit works on. y holds the series (n values fitted;
// first differences replace them), curve receives the curve at t = 1..N,
// scratch and start_curve are work series of kMaxYears values (on return
// from options 7 and 8 start_curve holds the start curve of the simplex fit;
// the other curves use it as scratch too).
// parameter is the smoother's window or alpha as the caller prepared it.
struct CurveFitInput {
  float* y;
  float* curve;
  float* scratch;
  float* start_curve;
  int32_t N;
  int32_t n;
  int32_t option;
  int32_t parameter;
};

// How the fit ended: the option finally used (after a fallback), the values
// of the series now (n - 1 after first differences), the window the running
// median used (clamped to 1..n and made odd; the parameter as given for the
// other options) and the curve's coefficients.
struct CurveFitResult {
  int32_t option = 0;
  int32_t n = 0;
  int32_t parameter = 0;
  CurveRecord record;
};

// detrend1: fit the growth curve of one option to a series and evaluate it.
// Option -1 replaces y by its rescaled first differences (y[0] = -9.99);
// too short a series, or differences whose rescaling is no number, fall back
// to the mean line (6).
CurveFitResult detrend1(const CurveFitInput& in, Console& con);

// curve: the negative exponential a*exp(-b*t) + d of least squares, by a search
// on the rate b (a and d solved for each b), fitted to y and evaluated at
// t = 1 .. curve.size(). A failed fit leaves -999 in record.b and curve[0]; a
// rejected one comes back with b = 0.
void curve(std::span<const float> y, std::span<float> curve, CurveRecord& record, Console& con);

// trend: the least-squares straight line of y[i-1] on i; curve[i-1] = slope*i +
// intercept for i = 1..N when N > 0.
void trend(int32_t N, int32_t n, const float* y, float* curve, float& slope, float& intercept);

// Start values of the Hugershoff curve a*t^b*exp(c*t) (c negative for a decline).
struct HughdiStart {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

// hughdi: start values of the Hugershoff curve a*t^b*exp(c*t) by least
// squares of ln y on ln t and t over the first n values, and the start curve
// at the ages t rescaled to the level of y (t, y and curve equally long).
// Values equal to `exclude` are skipped.
HughdiStart hughdi(std::span<const float> t, std::span<const float> y, int32_t n, std::span<float> curve,
                   float exclude);

// Start values of the general exponential a*t*exp(-rate*t) (rate positive for a decline).
struct GexpStart {
  float a = 0.0f;
  float rate = 0.0f;
};

// gexp: start values of the general exponential a*t*exp(-rate*t) by least
// squares of ln(y/t) on t = 1 .. y.size(), and the start curve at t = 1 ..
// curve.size(). work_t and work_z (as long as y) receive the abscissae and
// log values used. No value of y, or none positive, stops the program.
GexpStart gexp(std::span<const float> y, std::span<float> curve, std::span<float> work_t, std::span<float> work_z,
               float exclude, Console& con);

// xmean: the arithmetic mean of x; n < 1 stops the program.
void xmean(const float* x, int32_t n, float& mean, Console& con);

// calind: the indices of a series, ratios series/curve, or (mode 2)
// differences series - curve rescaled to the mean and standard deviation of
// the ratios.
void calind(float* series, const float* curve, int32_t n, int32_t mode);

// The first of curve[0..n-1] that cannot make indices: a value at or below
// zero, or one that is not a finite number (a NaN from a failed fit
// included); -1 when every value can. Every curve is checked here before its
// indices are formed.
int32_t first_unusable(const float* curve, int32_t n);

}  // namespace tovrin
