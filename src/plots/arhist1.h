// The page of pooled autoregression results: four bar charts over the lags 0
// to 10 (autocorrelations with their bounds, partial autocorrelations with
// theirs, the model's coefficients, the impulse response).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "plots/cycle.h"

namespace tovrin {

// The chart table: row = lag 0 to 10; columns autocorrelations, partial
// autocorrelations, coefficients (0 past the order), impulse response.
using ArChart = std::array<std::array<float, 4>, 11>;

// arhist1: draws the page of pooled autoregression results, bar charts by lag.
// Draw the page titled with the base name (up to its last non-blank) and
// "POOLED AUTOREGRESSION RESULTS", with its plot-options menu. n is the
// number of observations behind the bounds: 2/sqrt(n) for the partial
// autocorrelations, 2 sqrt(1 + 2 (r(1)^2 + ... + r(L-1)^2)) / sqrt(n) for the
// autocorrelation of lag L.
CycleEnd arhist1(const ArChart& table, int32_t order, std::string_view name, int32_t n, Units& units);

}  // namespace tovrin
