// The release rule of growth-release detection.
#include "numerics/findrl.h"

#include "series/fmt.h"

namespace tovrin {

Releases findrl(const ReleaseSearch& s) {
  static const Format kLabel("(i4)");
  Releases r;
  if (s.method != 2 && s.method != 3) return r;
  // P is a whole percent, so P = 25 gives a threshold of 0.25 on the relative change g.
  const float threshold = float(s.percent) / 100.0f;
  const float k = float(s.se_limit);
  const float* g = s.g;
  // i counts change points from 0 here: candidates 2 .. c-3
  for (int32_t i = 2; i + 2 < s.c; ++i) {
    // Two strict rises must lead into i. The value after the peak may equal it, because the test
    // is g[i] >= g[i+1].
    const bool peak = g[i] > threshold && g[i - 2] < g[i - 1] && g[i - 1] < g[i] && g[i] >= g[i + 1];
    if (!peak) continue;
    if (s.method == 3 && !(s.m1[i] + k * s.s1[i] < s.m2[i] - k * s.s2[i])) continue;
    const int32_t year = s.year1 + i;
    // Release years ascend, so only the last one is checked. With spacing 10, a candidate 10 years
    // on is dropped and one 11 years on is kept.
    if (!r.years.empty() && year - r.years.back() <= s.spacing) continue;
    r.years.push_back(year);
    std::string label = kLabel.write({year});
    if (!label.empty() && label.back() == '\n') label.pop_back();
    r.labels.push_back(label);
  }
  return r;
}

}  // namespace tovrin
