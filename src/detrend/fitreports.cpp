// Series statistics after a detrending.
#include "detrend/fitreports.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "series/stats.h"
#include "series/summary.h"

namespace tovrin {

// Columns 1-7 of each series row are filled first, because summarize then rewrites rows 1-8 of
// those same columns; the sorted copies taken before that call restore rows 9 to nc afterwards.
void sstat(const Tsi1& t, SeriesStats& stats, int32_t nc, Units& units, int32_t unit,
           int32_t printout) {
  static const Format kTitle{
      "(/t2,'|-------------------- statistics of ','single tree-ring series -------------------|')"};
  static const Format kHead{
      "(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')"};
  static const Format kRow{"(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)"};
  static const Format kSummary{
      "(/t2,'|---------------- summary of single ','tree-ring series statistics ---------------|'/)"};
  auto at = [&](int row, int col) -> float& { return stats.at(row, col); };

  if (printout > 1) units.write(unit, kTitle, {});
  const int32_t first = t.d(nc + 1, ify);
  for (int32_t j = 1; j <= nc; ++j) {
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    const float* x = t.series(j) + (t.d(j, ify) - first);
    const Moments mo = moment(counted(x, n));
    at(j, 1) = float(n);
    at(j, 2) = mo.ave;
    at(j, 3) = mo.sdev;
    at(j, 4) = mo.skew;
    at(j, 5) = mo.curt;
    at(j, 6) = mo.sens;
    at(j, 7) = mo.ac1;
    if (printout > 1) {
      // The heading comes before series 1 and then before series 20, 40, 60 and so on, so a long
      // listing keeps its column titles.
      if (j == 1 || j % 20 == 0) units.write(unit, kHead, {});
      units.write(unit, kRow,
                  {j, t.ident(j), t.d(j, ify), t.d(j, ily), n, mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
    }
  }
  // With one series or none there is no summary, and every row keeps the series' own values.
  if (nc <= 1) return;

  units.write(unit, kSummary, {});
  // each column's values in ascending order, for the rows below the summary
  std::vector<float> sorted(7 * std::size_t(nc));
  // Each column is copied and sorted before summarize overwrites rows 1-8; with nc = 12, rows 9-12
  // later receive the 9th to 12th smallest values of that column.
  for (int k = 1; k <= 7; ++k) {
    float* s = sorted.data() + std::size_t(k - 1) * std::size_t(nc);
    std::copy_n(stats.column(k), nc, s);
    qcksrt(nc, s);
  }
  std::vector<float> work(2 * std::size_t(kMaxSeries));
  std::vector<int32_t> mask(kMaxSeries);
  summarize(stats, nc, work.data(), mask.data());
  for (int k = 1; k <= 7; ++k) {
    const float* s = sorted.data() + std::size_t(k - 1) * std::size_t(nc);
    for (int32_t i = 8; i < nc; ++i) stats.column(k)[i] = s[i];
  }
  summary_rows(stats, units, unit);
}

}  // namespace tovrin
