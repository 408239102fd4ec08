// The score plots of a common-period analysis: the score series of up to four
// principal components or varimax factors against the years, four panels
// stacked on one page, each with the mean of its series as a level line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "plots/pcpage.h"
#include "series/io.h"

namespace tovrin {

// One page of score series.
struct ScorePage {
  std::span<const float> scores;     // years x 4, column-major: column j the series of panel j
  int32_t first = 0, last = 0;       // years of the common period
  std::string_view base;             // base name of the data file (the title's head, up to a blank or ".")
  std::string_view title;            // the title's tail
  std::array<float, 4> percent{};    // percent of variance per panel; 0: the panel has no component
  int32_t type = kPrincipalComponents;
  std::array<int32_t, 4> number{};   // the component of each panel
  int32_t retained = 0;              // a panel whose component number is above it stays empty
};

// scores1: draws a page of component score series against the years.
// Draw the page in a plot cycle on the plot device of the unit table: a
// y range fixed at -3 to 3, the score series in the line colour and its mean
// in the curve colour. "n" at its menu, or end of input, changes the
// summary-plot selection (summary_plots_after_no_more). Returns false when
// the input ended at the menu (no more plots).
bool scores1(const ScorePage& page, int32_t& selection, Units& units);

}  // namespace tovrin
