// Autoregressive fit of one series and its residual series.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "series/io.h"
#include "timeseries/filters.h"
#include "timeseries/memcof.h"

namespace tovrin {

// The five work series of a fit, kFilterWork values each (r[0] is R1 ...).
// After a fit r[3] holds the series as passed in.
struct RobarWork {
  std::array<std::vector<float>, 5> r;
  RobarWork() {
    for (auto& v : r) v.assign(kFilterWork, 0.0f);
  }
};

// The order p and r-squared of the model robar fitted last.
struct RobarFit {
  int32_t order = 0;
  float rsq = 0.0f;
};

// robar: a series replaced by its residuals from an ordinary or an
// outlier-resistant autoregressive fit.
// Fit x by Burg's method (memcof, by the order rule) and replace it by the
// residuals of the fit, prewhitened from backcasts, less their mean. Returns
// the order p and r-squared; coef (at least kMaxArOrder values) receives the
// p coefficients of the last pass, lag 1 first, and 0 for the lags beyond p
// (a pass of a lower order than an earlier one leaves none of the earlier
// pass's coefficients). method is option 9: 1 the
// ordinary fit (r[3] holds the series passed in). 2 and 3, the robust fit:
// five fits, each after the residuals of the series passed in were cleaned
// (Qn scale) and the series rebuilt from them; the fifth model is returned
// with the residuals of the series passed in (method 2) or of the cleaned
// series (method 3). Then r[0] holds the ordinary residuals + 1, r[1] the
// robust residuals + 1, r[2] the ar outlier ratio r[0] - r[1] + 1, r[4] the
// ordinary residuals.
RobarFit robar(std::span<float> x, RobarWork& w, OrderRule order, std::span<float> coef, int32_t method,
               Console& con);

}  // namespace tovrin
