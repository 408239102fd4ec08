// Ordinary autoregressive fit of one series: Burg fit, prewhitening from
// backcasts, residuals centred on 0.
#include "timeseries/robar.h"

#include <algorithm>

#include "timeseries/memcof.h"

namespace tovrin {

namespace {

// x(t) := x(t) - mean of x (32-bit sum in order / n).
void centre(float* x, int n) {
  float sum = 0.0f;
  for (int t = 0; t < n; ++t) sum += x[t];
  const float mean = sum / float(n);
  for (int t = 0; t < n; ++t) x[t] -= mean;
}

}  // namespace

void robar(float* x, int n, RobarWork& w, int m, int32_t flag, float* coef, int32_t& p, float& rsq,
           int32_t /*method*/, Console& con) {
  float* r1 = w.r[0].data();
  float* r4 = w.r[3].data();
  std::copy_n(x, n, r4);
  memcof(x, n, m, p, rsq, coef, flag, r1, w.r[1].data(), w.r[2].data());
  std::copy_n(r4, n, x);
  albino(x, r1, n, p, coef, kFilterWork, con);
  centre(x, n);
}

}  // namespace tovrin
