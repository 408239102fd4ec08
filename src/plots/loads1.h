// The loadings charts of a common-period analysis: up to four principal
// components or varimax factors to a page, one bar chart per component with
// one bar per series.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "plots/cycle.h"
#include "plots/pcpage.h"

namespace tovrin {

// One page: n series by four columns (column-major, leading dimension n),
// column k the loadings of the component in panel k.
struct LoadingsPage {
  std::span<const float> loadings;
  int32_t n = 0;
  std::string_view title;          // drawn above the panels
  std::array<float, 4> percent{};  // percent of variance per panel; 0: no component
  std::array<int32_t, 4> number{};  // the component of each panel
  int32_t type = kPrincipalComponents;  // or kVarimaxFactors
  int32_t retained = 0;            // components retained: a panel past them is not drawn
};

// loads1: draws a page of loadings bar charts, one per component.
// The plot cycle of one page with its plot-options menu. Panels are drawn in
// order up to the first with a percent of 0 or a component past the retained
// ones. y runs over the loadings of all four columns (ticks as ticit gives
// them), for varimax factors always from -0.5 to 1. The answer "n" (or end of
// input) changes the summary-plot selection: 0 when it is 5 or less, 5 when it
// is 6 (summary_plots_after_no_more). Returns false when the input ended at
// the menu (no more plots).
bool loads1(const LoadingsPage& page, int32_t& selection, Units& units);

}  // namespace tovrin
