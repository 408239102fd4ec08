// Inter-series correlation of one stage: rbar over every pair of series with
// more than 20 common years, with the distribution of the correlations.
#pragma once

#include <cstdint>

#include "chronology/corrstats.h"
#include "chronology/paircorr.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

struct RbarResult {
  CorrSums sums;
  CorrStats stats;
  int32_t constant = 0;     // pairs left out: a series constant over the common years
  float pct_corrs = 0.0f;   // percent of all possible pairs correlated
  float pct_years = 0.0f;   // percent of all possible tree-ring years used
};

// The correlations of all pairs of series 1..nc over the span of detail row
// nc+1 (series matrix row 1 = its first year). A pair is correlated over its
// common years with a value in both series when they are more than 20.
// gaps, when given, is the index of the same series from that first year.
RbarResult rbar_pairs(const Tsi1& t, int32_t nc);
RbarResult rbar_pairs(const Tsi1& t, int32_t nc, const GapIndex& gaps);

// rbar: the mean inter-series correlation of the stage: rbar_pairs with its
// console summary and main-report section on the report unit. Returns rbar, or -99 when no pair was correlated.
float rbar(const Tsi1& t, int32_t nc, const GapIndex& gaps, Units& units, int report_unit);

}  // namespace tovrin
