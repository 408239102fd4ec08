#include "timeseries/nowacki.h"

#include <cmath>

namespace tovrin {

namespace {

// The 3-point binomial filter; x keeps n - 2 values.
void prefilter(float* x, int32_t& first, int32_t& n) {
  if (n < 3) return;
  for (int32_t j = 0; j + 2 < n; ++j) x[j] = 0.25f * x[j] + 0.5f * x[j + 1] + 0.25f * x[j + 2];
  n -= 2;
  first += 1;
}

}  // namespace

RunningMeans nowacki(float* x, const Ident& id, int32_t& first, int32_t& n, const ReleaseSettings& s, float* m,
                     float* se, float* g, Units& units) {
  static const Format kNoWindow(
      "(1x,'*** release detection of ',a,': a',i3,'-year window has no standard error (skipped)')");
  if (s.prefilter == 'y' || s.prefilter == 'Y') prefilter(x, first, n);
  const int32_t w = s.window;
  const int32_t windows = n - w + 1;
  const int32_t c = n - 2 * w + 1;
  if (w < 2) {  // only a log file can hold such a window
    units.console().write(kNoWindow, {id, w});
    return {};
  }
  if (windows < 1) return {};  // shorter than one window: nothing to compute
  const float fw = float(w);
  const float root_w = std::sqrt(fw);
  for (int32_t i = 0; i < windows; ++i) {
    float sum = 0.0f;
    for (int32_t t = i; t < i + w; ++t) sum += x[t];
    const float mean = sum / fw;
    float ss = 0.0f;
    for (int32_t t = i; t < i + w; ++t) ss += (x[t] - mean) * (x[t] - mean);
    m[i] = mean;
    se[i] = std::sqrt(ss / float(w - 1)) / root_w;
  }
  // no change point (n < 2w): the running means alone
  for (int32_t i = 0; i < c; ++i) g[i] = (m[i + w] - m[i]) / m[i];
  return {x, m, se, g, first, n, windows, c};
}

}  // namespace tovrin
