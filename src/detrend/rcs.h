// Regional curve standardization: one growth curve for all series, aligned
// by cambial age.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "chronology/bootstrap.h"
#include "chronology/wgts.h"
#include "series/blocks.h"
#include "series/curve_record.h"
#include "series/io.h"

namespace tovrin {

// The caller's arrays that rcs fills or works in (kMaxYears values each
// unless said otherwise).
struct RcsArrays {
  Tsi2& tsi2;          // the year columns of segment length, age and the regional curve's five
  float* curve;        // the fitted growth curve by age (out)
  int32_t* count;      // series per age (out)
  SeriesStats& stats;  // statistics of the indices (out)
  float* w1;           // work series
  float* w3;
  float* w4;           // the standard deviation per age, then work
  float* w5;
  float* w6;
  int32_t* iwork;      // integer work series of the saves
  int32_t* list;       // saved-series list (kMaxSeries + 4)
  float big_mean;      // largest raw series mean (bar scale of the report)
  int32_t* pith;       // pith offsets per series (kMaxSeries, out)
  Field<85>& title;    // the data title, completed here
  float* se;           // standard error of the regional curve by age (out)
  float* lo;           // its bootstrap limits by age (out)
  float* hi;
  CurveRecord& record;  // curve coefficient record (out)
  BootWork& boot;
};

// What one plot of rcs shows: six curves of n values from year (or age)
// `first`, y1 to y3 above and z1 to z3 below (a curve whose first value is
// -999 is not drawn), the series count per age, the growth-curve record, the
// name (the base name, or a series' identifier without blanks) and the
// window of the growth curve.
struct RcsView {
  const float* y1 = nullptr;
  const float* y2 = nullptr;
  const float* y3 = nullptr;
  const float* z1 = nullptr;
  const float* z2 = nullptr;
  const float* z3 = nullptr;
  const int32_t* counts = nullptr;
  int32_t n = 0;
  int32_t first = 1;
  const CurveRecord* record = nullptr;
  std::string_view name;
  int32_t window = 0;
};

// What the caller draws for rcs; a missing function draws nothing. The plot
// flags become 0 when the user wants no more plots; option is the growth
// curve's option (its captions).
//   weights  the biweight weights of the regional curve
//   aligned  the age-aligned series with the regional curve as their mean
//   band     the bootstrap band of the regional curve (mean, lower and upper
//            limit by age) over its splined version
//   review   the regional curve with its growth curve (and the simplex start
//            curve) over its indices and a line of ones, in the review
//   series   one series' measurements over the growth curve at its ages,
//            over its indices
struct RcsPlots {
  std::function<void(const WeightsSummary&)> weights;
  std::function<void(const Tsi1& aligned)> aligned;
  std::function<void(const RcsView& v, int32_t& plot_on)> band;
  std::function<void(const RcsView& v, int32_t& plot_flag, int32_t option)> review;
  std::function<void(const RcsView& v, int32_t& plot_flag, int32_t option)> series;
};

// rcs: regional curve standardization, the indices of every series against one
// growth curve by cambial age. Align every series by cambial age (pith offset +
// ring number), average them into the regional curve (with its standard errors,
// bootstrap limits and files), fit the growth curve of option 5 to it (reviewed
// in a dialogue by options 7, (4,3) and 19), divide every series by the curve
// at its own ages and move the indices back to calendar years. The detail table
// comes back as it was, except yfp (the offset used), idt (-2) and row nc+2
// (the span of cambial ages). Writes "_rcs_raw.txt", "_rcs_ind1.txt" (option
// 18), "_rcs_95%cl.txt" ((12,3) = 1), the "rcs" chronology on units 13, 17, 34
// and 39, and its report.
void rcs(RcsArrays& a, Tsi1& t, const ICommands& ic, Commands& cmd, Units& units, const RcsPlots& plots);

// rcs_window: the window of a running median (-3), lowess (-4) or spline
// (beyond +-9) fitted to F values: a spline's option is its parameter; a
// parameter above F becomes F, a negative one is that percentage of F
// (truncated), made odd for the running median.
int32_t rcs_window(int32_t option, int32_t param, int32_t F);

}  // namespace tovrin
