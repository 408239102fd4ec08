// Summary rows of the per-series statistics table.
#include "series/summary.h"

#include <array>

#include "series/counted.h"
#include "series/stats.h"

namespace tovrin {

namespace {

// Column heading written once before the eight summary rows; its column titles line up with the
// row formats below.
const Format kSummaryColumns{"(t33,'year    mean   stdev   skew   kurt   sens   ','ac(1)')"};
// One format per summary row, in the order summarize_column stores them: summary row r is written
// with element r-1.
const std::array<Format, 8> kSummaryRows = {
    Format{"(t2,'arithmetic mean',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'standard deviation',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'median (50th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'interquartile range',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'minimum value',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'lower hinge (25th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'upper hinge (75th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"},
    Format{"(t2,'maximum value',t33,i4,2f8.3,3f7.3,f8.3)"},
};

// Summary rows 1-8 of one statistics column over the nc series, leaving out
// the series for which the statistic is undefined.
void summarize_column(SeriesStats& stats, int k, int32_t nc, float* work, int32_t* mask) {
  float* col = stats.column(k);
  float* weight = work;
  // work is split in two halves: kMaxSeries weights, then the sorted copy for mfs1.
  float* sorted = work + kMaxSeries;
  int32_t defined = 0;
  for (int32_t i = 0; i < nc; ++i) {
    // For example, column values {1.2, kUndefined, 0.8} give mask {1,0,1} and defined 2.
    mask[i] = col[i] != kUndefined ? 1 : 0;
    weight[i] = static_cast<float>(mask[i]);
    defined += mask[i];
  }
  const Moments mo = moment1(counted(col, nc), counted(mask, nc));
  // The quantile results start as kUndefined, so a column with no defined value keeps kUndefined
  // in those rows because mfs1 is skipped.
  float med = kUndefined, uh = kUndefined, lh = kUndefined, spread = kUndefined, lo = kUndefined,
        hi = kUndefined;
  if (defined > 0) mfs1(col, sorted, weight, nc, med, uh, lh, spread, lo, hi);
  const float rows[8] = {mo.ave, mo.sdev, med, spread, lo, lh, uh, hi};
  // This overwrites the first eight series' values in place, after the moments and quantiles above
  // have already read them.
  for (int r = 0; r < 8; ++r) col[r] = rows[r];
}

}  // namespace

void summarize(SeriesStats& stats, int32_t nc, float* work, int32_t* mask, int first, int last) {
  // Columns first..last are done inclusively, and the same work and mask are reused for each one.
  for (int k = first; k <= last; ++k) summarize_column(stats, k, nc, work, mask);
}

void summary_rows(const SeriesStats& stats, Units& units, int unit) {
  units.write(unit, kSummaryColumns, {});
  for (int r = 1; r <= 8; ++r) {
    // the number of years: rounded in the mean row, truncated in the others
    const float present = stats.at(r, 1);
    // For example, 97.6 becomes 98 in the mean row and 97 in the other rows.
    const int32_t count = static_cast<int32_t>(r == 1 ? present + 0.5f : present);
    units.write(unit, kSummaryRows[static_cast<std::size_t>(r - 1)],
                {count, stats.at(r, 2), stats.at(r, 3), stats.at(r, 4), stats.at(r, 5), stats.at(r, 6),
                 stats.at(r, 7)});
  }
}

}  // namespace tovrin
