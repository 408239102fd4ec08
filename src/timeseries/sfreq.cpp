/*
 * Computes the power spectrum of each of `count` chronology columns with ftfreq and stores them
 * column by column in one table, column 0 holding frequencies and column s chronology s. It then
 * writes a header and one text row per frequency. If ftfreq fails on any column, the file keeps
 * only its header and an empty Spectra is returned.
 */
#include "timeseries/sfreq.h"

#include <algorithm>
#include <string>
#include <vector>

#include "series/text.h"
#include "timeseries/ftfreq.h"

namespace tovrin {

Spectra sfreq(const Tsi2& y, int32_t n, int32_t count, YearColumn first_col, std::string_view name, Units& units,
              int unit) {
  static const Format kHead("(' FREQUENCY   POWER_STD_CRN   POWER_RES_CRN   POWER_TOV_CRN')");
  static const Format kRow("(f9.5,f14.5,2(F16.5))");
  static const Format kTooShort(
      "(/1x,'*** spectra: a chronology of',i5,' years is too short (9 or more needed);'"
      "/1x,'*** ',a,' holds its header alone')");
  Console& con = units.console();
  const std::string file = base_name(name) + "_spectra.txt";
  if (!units.create_output(unit, file)) con.stop(" *** cannot create the file " + file);
  units.write(unit, kHead, {});

  // Integer division: n = 300 years gives m = 100 lags and 101 rows.
  const int32_t m = n / 3;
  Spectra sp;
  sp.count = count;
  sp.table.assign(std::size_t(count + 1) * std::size_t(m + 1), 0.0f);
  // Column s starts s × (m + 1) floats into the table.
  auto col = [&](int32_t s) { return sp.table.data() + std::size_t(s) * std::size_t(m + 1); };
  std::vector<float> x(std::size_t(std::max(n, 0)));
  std::vector<float> c(std::size_t(std::max(m, 1)));
  for (int32_t s = 1; s <= count; ++s) {
    std::copy_n(y.column(first_col + s - 1), x.size(), x.begin());
    float mean = 0.0f, var = 0.0f;
    if (ftfreq(x, m, 1.0f, FtOut{mean, var, c.data(), col(0), col(s)}) != kFtDone) {
      con.write(kTooShort, {n, file});
      units.close(unit, true);
      return {};
    }
    // The negated test also clears log_scale for a power that is NaN.
    for (int32_t j = 0; j <= m; ++j)
      if (!(col(s)[j] > 0.0f)) sp.log_scale = 0;
  }
  std::vector<Out> row;
  // Rows are written frequency by frequency, taking entry j from every column.
  for (int32_t j = 0; j <= m; ++j) {
    row.clear();
    for (int32_t s = 0; s <= count; ++s) row.emplace_back(col(s)[j]);
    units.write(unit, kRow, std::span<const Out>(row));
  }
  units.close(unit, true);
  // Only a complete run sets rows; the early return leaves rows at 0.
  sp.rows = m + 1;
  return sp;
}

}  // namespace tovrin
