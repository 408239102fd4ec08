// The biweight weights of one mean chronology: every series' weight in every
// year's robust mean, kept in memory while the chronology is built, then
// saved as a weights file and summarized for a plot.
#pragma once

#include <cstdint>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The yearly median, lower hinge and maximum of the weights present, over
// rows 1..n from year `first`, for the weights plot of chronology kind `kind`
// ('n', 's', 'r' or 'b'), when that plot is wanted.
struct WeightsSummary {
  bool wanted = false;
  char kind = ' ';
  int32_t n = 0;
  int32_t first = 0;
  std::vector<float> median, lower, top;
};

// Biweights (wgts): the biweight weights of the series year by year, laid
// out as the series matrix (series j from element (j-1)*kMaxYears, row 1 =
// the span's first row), so that the series save writes them as it writes
// series.
class Biweights {
 public:
  // Kept for the biweight mean (option 12 = 2) when the weights file (option
  // 18 above 0) or the summary plots (option 19 = 2 or 3) ask for them.
  Biweights(const ICommands& ic, int32_t nc);
  bool kept() const { return kept_; }
  // The weight row of row `row` (nc values, -9.99 for a series without a
  // value) and the number of series present that year.
  void keep(int row, const float* weight_row, int32_t present);
  // After the chronology: with more than 5 series in some year, the weights
  // file (base name + "_raw_wgts.txt", "_ind_wgts.txt", "_res_wgts.txt" or
  // "_rcs_wgts.txt" by kind 'n', 's', 'r', 'b'; option 18 above 0), and the
  // summary for the plot of the yearly median, lower hinge and maximum
  // (option 19 = 2 or 3) over rows 1..n from `first`. The series matrix is
  // not touched.
  WeightsSummary finish(char kind, int32_t n, int32_t first, const Tsi1& tsi1, const ICommands& ic,
                        const Commands& cmds, Units& units) const;

 private:
  bool kept_ = false;
  int32_t nc_ = 0;
  int32_t most_ = 0;  // the most series in one year
  std::vector<float> w_;
};

}  // namespace tovrin
