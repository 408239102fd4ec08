// Autoregressive fit of one series: the ordinary Burg fit, or a robust fit
// of five passes in which the residuals are cleaned with the Qn scale and the
// series rebuilt from them by the inverse filter.
#include "timeseries/robar.h"

#include <algorithm>
#include <cmath>

#include "timeseries/memcof.h"
#include "timeseries/qn.h"

namespace tovrin {

namespace {

constexpr int kPasses = 5;

// x(t) := x(t) - mean of x (32-bit sum in order / n).
void centre(float* x, int n) {
  float sum = 0.0f;
  for (int t = 0; t < n; ++t) sum += x[t];
  const float mean = sum / float(n);
  for (int t = 0; t < n; ++t) x[t] -= mean;
}

// Cleaning of residuals with scale 3s, s = Qn: u = x / 3s; |u| >= 1 gives 0,
// else x := 3s u exp(-exp(3 (|u| - 3))). A scale of 0 (more than half of the
// residuals equal) cleans nothing.
void clean(float* x, int n, float* copy) {
  std::copy_n(x, n, copy);
  const float s = qn({copy, std::size_t(n)});
  if (!(s > 0.0f)) return;
  const float s3 = 3.0f * s;
  for (int t = 0; t < n; ++t) {
    const float u = x[t] / s3;
    x[t] = std::abs(u) >= 1.0f ? 0.0f : s3 * u * std::exp(-std::exp(3.0f * (std::abs(u) - 3.0f)));
  }
}

}  // namespace

RobarFit robar(std::span<float> xs, RobarWork& w, OrderRule order, std::span<float> coefs, int32_t method,
               Console& con) {
  float* x = xs.data();
  const int n = int(xs.size());
  float* coef = coefs.data();
  int32_t p = 0;
  float rsq = 0.0f;
  float* r1 = w.r[0].data();
  float* r2 = w.r[1].data();
  float* r3 = w.r[2].data();
  float* r4 = w.r[3].data();
  float* r5 = w.r[4].data();
  std::copy_n(x, n, r4);
  for (int pass = 1;; ++pass) {
    const ArFit fit = memcof(xs, order, {{r1, xs.size()}, {r2, xs.size()}});
    p = fit.order, rsq = fit.rsq;
    // a lower order than an earlier pass's leaves no coefficient of that pass
    std::fill_n(coef, std::min(coefs.size(), std::size_t(kMaxArOrder)), 0.0f);
    std::copy(fit.coef.begin(), fit.coef.end(), coef);
    // the series to filter: the series as passed in, except in the last pass
    // of method 3, which keeps the cleaned series; method 2 first takes the
    // residuals of the cleaned series (at its level) in its last pass
    const std::span<const float> model(coef, std::size_t(p));
    if (method == 2 && pass == kPasses) {
      albino(xs, w.r[0], model, con);
      for (int t = 0; t < n; ++t) r2[t] = x[t] + 1.0f;
    }
    if (method != 3 || pass < kPasses) std::copy_n(r4, n, x);
    albino(xs, w.r[0], model, con);
    centre(x, n);
    if (method < 2) return {p, rsq};
    if (pass == 1) std::copy_n(x, n, r5);
    if (pass == kPasses) {
      for (int t = 0; t < n; ++t) {
        r1[t] = r5[t] + 1.0f;
        if (method == 3) r2[t] = x[t] + 1.0f;
        r3[t] = r1[t] - r2[t] + 1.0f;
      }
      return {p, rsq};
    }
    clean(x, n, r1);
    commie(xs, w.r[0], model, con);
  }
}

}  // namespace tovrin
