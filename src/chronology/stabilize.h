// Variance stabilization of a mean chronology (or one series): the
// rbar-weighted method, which scales each year by its effective number of
// independent series, and the spline method, which divides the absolute
// deviations from the mean by a smoothing spline fitted to them.
#pragma once

#include <cstdint>
#include <span>

#include "series/io.h"

namespace tovrin {

// The chronology and settings of the rbar-weighted method.
struct RbarWeighting {
  std::span<const float> x;        // the chronology, n values, years first to last
  std::span<const int32_t> count;  // series per year: a year takes part when its count is above 0
  int32_t first = 0, last = 0;
  int32_t ref_first = 0, ref_last = 0;  // the reference years; both 0: set to first and last
  float rbar = 0.0f;
};

// stabbm: the rbar-weighted stabilization of w.x. y (out): each year with
// series becomes (x - m) sqrt(n') with n' = c / ((c - 1) rbar + 1), rescaled
// to the mean and standard deviation x has over the reference years; years
// without series keep their value. neff (out): n' per year, 0 without
// series. n < 1 or an empty reference period is fatal; rbar < 0 returns with
// nothing changed. When the reference years give y no spread to rescale by
// (fewer than two years, or all equal), y takes x's values and a console
// line says so. Returns true when y was stabilized.
bool stabbm(RbarWeighting& w, std::span<float> y, std::span<float> neff, Console& con);

// stabit1: the spline stabilization of a chronology over the years with
// series. x (in: the chronology;
// out: its absolute deviations from the mean in the years with series),
// curve (out: the spline of the deviations), y (out: the stabilized
// chronology, never below 0; years without series unchanged). stiffness: the
// spline's period in years; below -9 a percentage of n, replaced by the
// period in years. len is not used. When the spline fails or is not positive
// in a year with series, or the result has no spread, y is left as it was, a
// console line says so and false is returned.
bool stabit1(float* x, float* curve, float* y, const int32_t* count, int32_t n,
             int32_t& stiffness, int32_t len, Console& con);

// stabit: the spline stabilization of one series, all n values. The mean and standard
// deviation come from the values whose count is above 3 when there are more
// than n/3 of them, else from all values. Otherwise as stabit1.
bool stabit(float* x, float* curve, float* y, const int32_t* count, int32_t n,
            int32_t& stiffness, Console& con);

// A mean chronology to stabilize, and how.
struct Stabilization {
  std::span<float> chron;          // n values from year `first`, stabilized in place
  std::span<const int32_t> count;  // series per year
  int32_t first = 0;
  float rbar = 0.0f;
  int32_t code = 0;     // 1 or 2: the rbar-weighted method (2 shows its lines too); else the spline's stiffness
  int32_t listing = 0;  // the printout level (printout())
};

// stabcrn: the stabilization step of the mean-chronology builder, after its
// year loop: report lines on kReportUnit, then the rbar-weighted method (code
// 1 or 2, when rbar >= 0) or the spline method (any other code, the code
// being the spline's stiffness). x and curve are work series of n values
// (afterwards x holds the chronology before stabilization or its absolute
// deviations, curve 1.0 or the spline). Returns true when the chronology was
// changed.
bool stabcrn(const Stabilization& s, std::span<float> x, std::span<float> curve, Units& units);

}  // namespace tovrin
