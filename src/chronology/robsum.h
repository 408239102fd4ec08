// Mean chronology builder: the year-by-year mean of the series store with
// sample depth, mean segment length, mean age, scale and standard error, and
// the report of the finished chronology.
#pragma once

#include <cstdint>

#include "chronology/bootstrap.h"
#include "chronology/wgts.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The year series a mean chronology fills, kMaxYears values each, and the
// work series it borrows.
struct MeanSeries {
  int32_t* depth;  // series per year (out)
  float* seg;      // mean segment length per year (out)
  float* age;      // mean age per year (out)
  float* crn;      // the chronology (out)
  float* sd;       // scale per year (out)
  float* se;       // standard error per year (out)
  float* lo;       // lower 95% bootstrap limit per year (out)
  float* hi;       // upper 95% bootstrap limit per year (out)
  float* values;   // work: one year's values; the report's closing sections
  float* tail;     // work of the report's closing sections
  float* sample;   // work: the biweight's sample; the stabilization's work and closing sections
  float* work;     // work: the stabilization's
};

// robsum: the mean chronology of the series store, year by year, with its
// report sections: one mean chronology over the span of detail row nc+1
// (kind 'b': row nc+2, the cambial-age span), its sections written into the
// main report (kReportUnit, which must be open). kind is 'n' raw data, 's' standard, 'r'
// residual or 'b' age-aligned regional curve; the stored kind code (the input
// code of commands) chooses the value of an empty year and the bar scale.
//   out       the year series filled and the work series (see MeanSeries);
//             lo and hi hold the bootstrap limits when bootstrap_limits() is
//             1 (they follow a variance stabilization of the mean)
//   big_mean  the largest raw series mean (bar scale of raw chronologies)
//   rbar      the stage's mean inter-series correlation
//   boot      the bootstrap's work storage, allocated once by the caller
//   ic        the options of the data file, only read (the mean type,
//             printout, bootstrap limits, stabilization and weights settings)
// se, lo and hi are cleared over all kMaxYears rows first, so no year keeps
// a value from an earlier chronology.
// With stabilize() not 0 and a stored kind code other than 'n', the
// chronology is variance-stabilized after the year loop (rbar chooses the
// weighting). Returns the summary of the biweight weights for their plot.
WeightsSummary robsum(const MeanSeries& out, float big_mean, float rbar, char kind, const Tsi1& tsi1,
                      const ICommands& ic, const Commands& cmds, Units& units, BootWork& boot);

// The mean of one row of the series matrix, as the year loop makes it.
struct YearMean {
  int32_t k = 0;       // series present
  float mean = 0.0f;   // before a negative mean is set to 0
  float scale = 0.0f;
  float se = 0.0f;
  float eff = 0.0f;    // efficiency ratio
  int32_t iter = 0;
  float seg = 0.0f;    // mean segment length
  float age = 0.0f;    // mean age
};

// The storage robyear works in.
struct YearWork {
  float* values;      // the year's values in series order (out)
  float* sample;      // the sample handed to biwgt
  float* bw;          // biwgt's weights (nc values)
  float* weight_row;  // each series' weight (nc values, out)
};

// robyear: the mean of row `row` (year `year`) over series 1..nc under the
// mean type. w.values receives the year's values in series order, w.sample
// is handed to biwgt, w.bw holds biwgt's weights, and
// w.weight_row gets each series' weight (-9.99 for a series without a value;
// 1.0 unless the biweight iterated). A value that is not a finite number is
// no part of the year's sample, as a missing one. With no series present
// only k = 0 is set.
YearMean robyear(const Tsi1& tsi1, int row, int32_t year, const YearWork& w, int32_t mean_type, Console& con);
// The same with the row's values given: row_values[j-1] of series j.
YearMean robyear(const Tsi1& tsi1, const float* row_values, int32_t year, const YearWork& w, int32_t mean_type,
                 Console& con);

}  // namespace tovrin
