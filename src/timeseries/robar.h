// Autoregressive fit of one series and its residual series.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "series/io.h"
#include "timeseries/filters.h"

namespace tovrin {

// The five work series of a fit, kFilterWork values each (r[0] is R1 ...).
// After a fit r[3] holds the series as passed in.
struct RobarWork {
  std::array<std::vector<float>, 5> r;
  RobarWork() {
    for (auto& v : r) v.assign(kFilterWork, 0.0f);
  }
};

// Fit x[0..n-1] by Burg's method (highest order m, order-choice flag as for
// memcof) and replace it by the residuals of the fit, prewhitened from
// backcasts, less their mean. Returns the order p, r-squared and coef[0..p-1].
// method is option 9: 1 the ordinary fit (r[3] holds the series passed in).
// 2 and 3, the robust fit: five fits, each after the residuals of the series
// passed in were cleaned (Qn scale) and the series rebuilt from them; the
// fifth model is returned with the residuals of the series passed in
// (method 2) or of the cleaned series (method 3). Then r[0] holds the
// ordinary residuals + 1, r[1] the robust residuals + 1, r[2] the ar outlier
// ratio r[0] - r[1] + 1, r[4] the ordinary residuals.
void robar(float* x, int n, RobarWork& w, int m, int32_t flag, float* coef, int32_t& p, float& rsq, int32_t method,
           Console& con);

}  // namespace tovrin
