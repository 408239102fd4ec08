// The release rule of growth-release detection: the years in which the
// relative growth change between consecutive windows peaks above a
// threshold, with the settings of a release search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// findrl: the growth releases of a series: change point i (3 <= i <= C - 2)
// is a candidate when G(i) > P/100 and G(i-2) < G(i-1) < G(i) >= G(i+1) (a
// peak reached by two rises); method 3
// also asks M1(i) + k S1(i) < M2(i) - k S2(i); any other method finds none.
// A candidate in year Y = year1 + i - 1 becomes a release when it is the
// first or lies more than `spacing` years after the last release.
Releases findrl(const ReleaseSearch& s);

}  // namespace tovrin
