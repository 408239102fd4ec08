// The gap-filling plot: one series with its in-filled growth trend, every run
// of missing years drawn again in its own colours and framed.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// What the gap-filling plot shows: n values of the series and of its trend
// from year `first`, the series' name, the calendar years of its missing
// values (ascending), and the texts of the plot.
struct GapPlot {
  const float* series;
  const float* trend;
  int32_t n;
  int32_t first;
  std::string_view name;
  std::span<const int32_t> gaps;
  std::string_view title = " in-filled growth trend";
  std::string_view x_label = "years";
  std::string_view y_label = "measurements (y)";
};

// crnplt5: draws one series with its in-filled growth trend and its gaps.
// Draw the plot with its plot-options menu; plot_on becomes 0 when the user
// answers "n" (no more plots).
void crnplt5(const GapPlot& p, int32_t& plot_on, Units& units);

// The runs of consecutive years in ascending distinct years, as (first,
// last) pairs; a single year is a run of its own.
std::vector<std::pair<int32_t, int32_t>> gap_runs(std::span<const int32_t> years);

}  // namespace tovrin
