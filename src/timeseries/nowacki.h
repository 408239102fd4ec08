// Growth-release detection: running means of a series, the relative growth
// change between consecutive windows, and the years of release.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The settings of one release search: running-mean window w in years,
// percent growth change threshold P, standard-error multiplier k, and the
// prefilter answer ('y' or 'Y' smooths the series first).
struct ReleaseSettings {
  int32_t window = 0;
  int32_t percent = 0;
  int32_t se_limit = 0;
  char prefilter = 'N';
};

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

// What findrl searches: the window means before and after each change point
// with their standard errors (m1, s1, m2, s2), the relative changes g, the
// number of change points c, the year of change point 1, the smallest number
// of years between releases, the thresholds P and k and the method.
struct ReleaseSearch {
  const float* m1;
  const float* s1;
  const float* m2;
  const float* s2;
  const float* g;
  int32_t c;
  int32_t year1;
  int32_t spacing;
  int32_t percent;
  int32_t se_limit;
  int32_t method;
};

// The releases found: their years and labels (each year written "(i4)").
struct Releases {
  std::vector<int32_t> years;
  std::vector<std::string> labels;
};

// Change point i (3 <= i <= C - 2) is a candidate when G(i) > P/100 and
// G(i-2) < G(i-1) < G(i) >= G(i+1) (a peak reached by two rises); method 3
// also asks M1(i) + k S1(i) < M2(i) - k S2(i); any other method finds none.
// A candidate in year Y = year1 + i - 1 becomes a release when it is the
// first or lies more than `spacing` years after the last release.
Releases findrl(const ReleaseSearch& s);

}  // namespace tovrin
