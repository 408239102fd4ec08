// Gap filling: every missing value inside a raw series replaced by an
// estimate from the series' own growth trend and the site's robust
// chronology.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The smallest positive ring width a ring-width file holds (one thousandth
// of a millimetre): no filled value goes below it.
inline constexpr float kSmallestWidth = 0.001f;

// Bridge every run of more than 20 missing years (gaps: the calendar years
// of the missing values, ascending) of the series y (n values from year
// `first`, missing ones -9.99) by the line through the present years among
// up to 10 on each side, with weight 1. With one present neighbour the run
// takes its value; with none it keeps -9.99 and its weights for the spline.
void bridge_long_gaps(float* y, float* weight, int32_t n, int32_t first, const std::vector<int32_t>& gaps);

// One series of the gap filling for the caller's plot: its values y and its
// trend (n values from year `first`) and the calendar years of its missing
// values.
struct GapSeries {
  const Ident& id;
  const float* y;
  const float* trend;
  int32_t n;
  int32_t first;
  const std::vector<int32_t>& gaps;
};
// The caller's plot of a series of the gap filling; plot_on becomes 0 when
// the user wants no more plots.
using GapPlotFn = std::function<void(const GapSeries& s, int32_t& plot_on)>;

// fillin: every gap of the raw series filled from its own trend and the site's
// chronology. Fill the missing values of every series of t (below 0, or at or
// below 0 when option 3 transforms the data) between its first and last year.
// First pass, per series: the missing years marked -9.99; runs of more than 20
// missing years bridged by the line through up to 10 present years on each side
// (by their mean when only one is present, left to the spline when none is); a
// 20-year spline with missing years weighted 999 gives the series' trend, which
// with option 7 of 1 or 3 the user may refit with another stiffness at the
// console. Second pass: the biweight mean of the series present each year, as
// ratios to its spline of a third of the span and variance-stabilized, gives a
// chronology C; a missing year of a series becomes ((C - mean C) / sd C * sd r
// + mean r) * trend, r being the ratios of the series' present values to its
// trend (means and spreads over the series' years). A filled value at or below
// 0 is raised to kSmallestWidth; the number raised is returned (the caller
// reports it). A missing year without a chronology value stays -9.99. The
// trends are kept in memory between the passes, rounded as a compact series
// record stores them. A series with gaps goes to `plot` before each stiffness
// question, and after its fill while the gap plot flag (2,2) is 1 (with the
// stiffness dialogue it is set back to 1 for each series). counts: kMaxYears
// integers; w1, w2, w3: work series of kMaxYears values.
int32_t fillin(Tsi1& t, int32_t* counts, float* w1, float* w2, float* w3, const ICommands& ic, Units& units,
               const GapPlotFn& plot);

}  // namespace tovrin
