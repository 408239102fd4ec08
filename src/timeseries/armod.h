// Autoregressive modelling of every series: each series replaced by its
// prewhitened (residual) series, with the model tables and summaries in the
// main report.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"
#include "timeseries/robar.h"

namespace tovrin {

// Per-series AR table: 12 values per series, coefficients of lags 1 to 10,
// r-squared, order.
struct ArTable {
  std::vector<float> v = std::vector<float>(std::size_t(kMaxSeries) * 12, 0.0f);
  float* row(int j) { return v.data() + std::size_t(j - 1) * 12; }
  const float* row(int j) const { return v.data() + std::size_t(j - 1) * 12; }
};

// order_rule: the fit order a series' order option asks for.
// The highest order m and the order-choice flag of an order option o: 0 the
// pooled order (m = pooled + 1, flag 1), below 0 the AICc choice up to order
// 10 (m = 11, flag o), above 0 order o (m = o + 1, flag 1), an order above
// 10 taken as 10.
OrderRule order_rule(int32_t option, int32_t pooled);

// What armod works on: the series store (centred series in, residual series
// + 1 out, below 0 set to 0), the year columns (the outlier counts
// kNegOutlierColumn and kPosOutlierColumn cleared over the n years of the span), the AR table and statistics table (out).
struct ArmodData {
  Tsi1& tsi1;
  Tsi2& tsi2;
  int32_t nyears;
  ArTable& table;
  SeriesStats& stats;
};

// What the caller does while armod runs with a robust method: draw one
// series' residuals with and without outliers over its ar outlier ratios
// (while the plot-on flag, first option (11,2), is above 0; the flag becomes
// 0 when the user wants no more), and whatever it does with the classified
// ratio series while the series matrix holds them (draw them, save them).
// A missing function does nothing.
struct ArmodSteps {
  std::function<void(const RobarWork& w, int32_t ny, int32_t first, const Ident& id, int32_t& plot_on)> outliers;
  std::function<void()> ratios_held;
};

// armod: every series turned into its residuals from its own autoregressive
// model, with the model tables and the outlier counts.
// Fit every series by option 9 (method) and 11 (order option; in batch mode
// the series' own ips), record the option used in ips, and write the model
// table (option 17 above 1), the coefficient summary, the statistics of the
// prewhitened series (option 17 above 1) and their summary. A series with a
// value that is not a finite number is left out with a console and report
// line naming it: no model (order 0), its years missing (-9.99) from here on,
// its statistics undefined (-99).
//
// With the robust methods (2 and 3) every series' ar outlier ratios are
// classified and counted into year columns kNegOutlierColumn (minus the
// series with a negative outlier) and kPosOutlierColumn (series with a
// positive one), with their fractions of the series present in
// kNegOutlierPctColumn and kPosOutlierPctColumn; steps.outliers sees each
// series' fit, and steps.ratios_held is called while the series matrix holds
// the classified ratio series (without a mean curve). Residuals and ratios
// are kept with four decimals.
void armod(ArmodData d, int32_t pooled_order, const ICommands& ic, const Commands& cmd, Units& units,
           const ArmodSteps& steps);

// classify_outliers: which years of a series are autoregressive outliers.
// The outlier steps of one series' ratios r (ny of them) whose first year is
// span row first_row (1-based): no ratio beyond 0.1 of 1 makes all of them
// 1.0; then, with d = r - mean of the ratios, d < -0.2 counts down
// kNegOutlierColumn of that year, d > 0.2 counts up kPosOutlierColumn, and
// every other year's ratio becomes 1.0.
void classify_outliers(std::span<float> r, Tsi2& y, int32_t first_row);

// outlier_fractions: the outlier counts per year as fractions of the series.
// Fractions of the series present in each year: npct = nabs / present and
// ppct = pabs / present (0 where the count is 0 or no series is present),
// for as many years as present holds.
void outlier_fractions(std::span<const float> nabs, std::span<const float> pabs, std::span<const int32_t> present,
                       std::span<float> npct, std::span<float> ppct);

}  // namespace tovrin
