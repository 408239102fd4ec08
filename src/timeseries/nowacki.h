// Growth-release detection: running means of a series and the relative
// growth change between consecutive windows.
#pragma once

#include <cstdint>

#include "numerics/findrl.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// What one release search computed, in the caller's arrays: the series as
// searched (n values from year `first`, after the prefilter), its window
// means M and their errors S (`windows` of each; 0 when nothing was
// computed) and the relative changes G (`changes` of them, none when 0 or
// below).
struct RunningMeans {
  const float* x = nullptr;
  const float* m = nullptr;
  const float* se = nullptr;
  const float* g = nullptr;
  int32_t first = 0;
  int32_t n = 0;
  int32_t windows = 0;
  int32_t changes = 0;
};

// nowacki: growth releases of a series: sudden lasting rises of its running
// means.
// Release detection of one series x[0..n-1] from year `first`, by the method
// of option 20 (2 release detection, 3 with the standard-error test):
//   prefilter   f(j) = .25 x(j) + .5 x(j+1) + .25 x(j+2), j = 1..n-2; x := f,
//               n := n - 2, first := first + 1 (the year of the middle value)
//   windows     M(i) = mean of x(i..i+w-1), S(i) = s(i) / sqrt(w) with s the
//               standard deviation (divisor w - 1), i = 1..N, N = n - w + 1
//   changes     G(i) = (M(i+w) - M(i)) / M(i), i = 1..C, C = n - 2w + 1
// m, se and g receive M, S and G (kMaxYears values each). A series with no
// change point (w <= n < 2w) has its running means and no release; a series
// shorter than one window has nothing. A window below 2 years (no standard
// error) is refused with a console line.
RunningMeans nowacki(float* x, const Ident& id, int32_t& first, int32_t& n, const ReleaseSettings& s, float* m,
                     float* se, float* g, Units& units);

}  // namespace tovrin
