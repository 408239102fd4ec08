// Autoregressive modelling of every series: each series replaced by its
// prewhitened (residual) series, with the model tables and summaries in the
// main report.
#pragma once

#include <cstdint>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Per-series AR table: 12 values per series, coefficients of lags 1 to 10,
// r-squared, order.
struct ArTable {
  std::vector<float> v = std::vector<float>(std::size_t(kMaxSeries) * 12, 0.0f);
  float* row(int j) { return v.data() + std::size_t(j - 1) * 12; }
  const float* row(int j) const { return v.data() + std::size_t(j - 1) * 12; }
};

// The highest order m and the order-choice flag of an order option o: 0 the
// pooled order (m = pooled + 1, flag 1), below 0 the AICc choice up to order
// 10 (m = 11, flag o), above 0 order o (m = o + 1, flag 1), an order above
// 10 taken as 10.
struct OrderRule {
  int32_t m, flag;
};
OrderRule order_rule(int32_t option, int32_t pooled);

// What armod works on: the series store (centred series in, residual series
// + 1 out, below 0 set to 0), the year columns (13 and 14 cleared over the n
// years of the span), the AR table and statistics table (out).
struct ArmodData {
  Tsi1& tsi1;
  Tsi2& tsi2;
  int32_t nyears;
  ArTable& table;
  SeriesStats& stats;
};

// Fit every series by option 9 (method) and 11 (order option; in batch mode
// the series' own ips), record the option used in ips, and write the model
// table (option 17 above 1), the coefficient summary, the statistics of the
// prewhitened series (option 17 above 1) and their summary.
void armod(ArmodData d, int32_t pooled_order, const ICommands& ic, const Commands& cmd, Units& units);

}  // namespace tovrin
