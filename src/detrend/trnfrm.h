// Transformations of the measurement series (logarithms, inverse hyperbolic
// sine, the spread-versus-level power transform), the spread-versus-level
// pairs they rest on, and the power adjustment of a finished chronology
// towards zero skewness.
#pragma once

#include <cstdint>
#include <functional>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// mndf: the log level/spread pairs of consecutive values x(i), x(i+1):
// level (x(i) + x(i+1)) * 0.5 (mode 1) or x(i+1) (mode 2), spread
// |x(i+1) - x(i)|. A pair counts when level > 0 and spread > 0; ln(level)
// and ln(spread) are packed from level[0] and spread[0] on, m is their number.
void mndf(const float* x, int32_t n, int32_t& m, float* level, float* spread, int32_t mode);
// mndf1: the same over a year mask: a pair counts only when both years' mask is
// above 0.
void mndf1(const float* x, const int32_t* mask, int32_t n, int32_t& m, float* level, float* spread,
           int32_t mode);

// One value transformed by code (1 ln x, 2 ln(x + 1/6), 3 asinh, 4 or more
// the power p, or ln x when p is 0; 0 or below: unchanged); a value without a
// logarithm takes a floor (ln 0.01 for codes 1 and 2, ln 0.05 for p = 0).
float transform_value(float x, int32_t code, float p);

// The power of the spread-versus-level test: 1 - b, set to 0 below 0.05 and
// to 1 above 1.
float spread_level_power(float b);

// The detail-table code `itn` of a series transformed by option 3 = option
// with power p: the option itself up to 3, else 1000 p truncated, at least 4.
int32_t transform_code(int32_t option, float p);

// One series before and after its transformation, for the caller's plot: n
// values from year `first` as measured (old) and transformed (x), the option
// and power used, and two work series of n values the plot may use for its splines.
struct TransformedSeries {
  const Ident& id;
  const float* old;
  const float* x;
  float* measured_spline;     // work of n values: the plot's spline of the series as measured
  float* transformed_spline;  // work of n values: the plot's spline of the transformed series
  int32_t n;
  int32_t first;
  int32_t option;
  float p;
};
// The caller's plot of a transformed series; plot_on becomes 0 when the user
// wants no more plots.
using TransformPlot = std::function<void(const TransformedSeries& s, int32_t& plot_on)>;

// trnfrm: the transformed series and their transform statistics. Transform
// every series of t in place by option 3 (in batch mode by each series' own
// `itn`), rescale it onto its untransformed range, and report skewness and the
// spread-versus-level test before and after it (main report, unit 11; the
// per-series lines when the printout option is above 1, the summary always).
// stats columns 1-10 receive the statistics (rows 1-8 at the end their summary
// over all series); tsi2 rows 1..nc of columns 1-6 the transform statistics of
// the bar charts (series/transform_columns.h). In interactive mode `itn`
// receives the code used (1000 p, at least 4, for the power transforms). With
// the plot flag of option 3 each series goes to `plot` until the user wants no more plots. sorted, spread_work, measured: work
// series of kMaxYears values (a series' values in order, the work of its
// spread-versus-level test, the series as measured).
void trnfrm(Tsi1& t, Tsi2& t2, float* sorted, float* spread_work, float* measured, SeriesStats& stats,
            const ICommands& ic, const Commands& cmd, Units& units, const TransformPlot& plot);

// symmetry: a chronology adjusted towards zero skewness: ten passes of a power
// q taken from the spread-versus-level slope of the years with mask above 0
// (q = 1 - |b| for a right-skewed, 1 + |b| for a left-skewed series; powers
// accumulate from pass to pass); the pass of least |skewness| is rescaled to
// the chronology's mean and standard deviation. A pass whose power is 0 or
// below is skipped. Unchanged when no pass lowers |skewness|. w1..w4: work
// series of n values (transformed copy, level list, spread list, best copy).
void symmetry(float* chron, float* w1, float* w2, float* w3, float* w4, int32_t n, const int32_t* mask);

}  // namespace tovrin
