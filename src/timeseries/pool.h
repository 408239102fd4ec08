// The pooled autoregressive model: one model fitted to all index series of a
// data file together, from their pooled lagged cross-products.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// An autoregressive model: order, coefficients (coef[k-1] of lag k),
// r-squared and the variance inflation factor 1 / (1 - r-squared).
struct ArModel {
  int32_t order = 0;
  std::array<float, 16> coef{};
  float rsq = 0.0f;
  float vif = 1.0f;
};

// pooled_sums: the lagged cross-products of all series summed, lags 0 to 10.
// Pooled lagged sums c(0..10) of the nc series (take: nc flags): over every
// series j with take[j-1] == 2 and every series i with take[i-1] >= 1, the products x(i, t+k) x(j, t) over the
// years t where both series cover t to t+k. The pairs that a year t adds
// factor into (sum over i of x(i, t+k)) times (sum over j of x(j, t)), so
// the sums are formed year by year, in 64-bit.
std::array<double, 11> pooled_sums(const Tsi1& t, int32_t nc, std::span<const int32_t> take);

// pooled_order: the order of the pooled model chosen from its AIC values.
// The order chosen from AIC(0..10) by ipp: 0 the first minimum (the search
// stops at the first rise once an order of 1 or more was taken), below 0 the
// smallest AIC, 1 to 10 that order; equal values take the higher order.
int32_t pooled_order(const float aic[11], int32_t ipp);

// impulse_response: how a single shock echoes through the model's later years.
// Impulse-response (psi) weights of the model, as many as psi holds: psi(0) = 1,
// psi(t) = sum_{i=1..p} phi(i) psi(t-i).
void impulse_response(const ArModel& m, std::span<float> psi);

// What the chart of the pooled analysis shows, by lag 0 to 10 (lag 0 is 1 in
// every column but the first): the autocorrelation r, the partial
// autocorrelation phi(k,k), the model's coefficient (0 past its order) and
// the impulse response psi.
using PooledChart = std::array<std::array<float, 4>, 11>;

// The pooled model and its chart.
struct PooledFit {
  ArModel model;
  PooledChart chart{};
};

// pool: one autoregressive model fitted to all series of a data file together.
// Centre every flagged series (flags[j-1] == 1; flags at least nc long) on
// its own mean, form the pooled sums over the nc series of the n-year span,
// fit orders 1 to 10 by the Durbin-Levinson recursion, choose the order by
// option 10 and report the analysis to the main report and the console. A
// series that starts before the span is left out with a console line; a
// series with a value that is not a finite number is left out (armod names
// it). A non-positive c(0) or prediction-error sum gives order 0.
PooledFit pool(Tsi1& t, int32_t nc, int32_t n, std::span<const int32_t> flags, const ICommands& ic, Units& units);

}  // namespace tovrin
