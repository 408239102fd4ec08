// Spectra of the chronologies of one data file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Rows of the spectra table: m + 1 frequencies with m = n/3 lags, n at most kMaxYears.
inline constexpr int32_t kSpectraRows = kMaxYears / 3 + 1;

// The spectra of the chronologies as computed: `rows` (m + 1) frequencies
// and `count` powers in table, column 0 the frequencies, column s the power
// of chronology s, rows per column; log_scale 1 when every power is above 0
// (0 otherwise). No rows for a span too short for the estimate.
struct Spectra {
  int32_t rows = 0;
  int32_t count = 0;
  std::vector<float> table;
  int32_t log_scale = 1;
};

// sfreq: the power spectra of the chronologies, saved as a table.
// Spectra of `count` chronologies, year columns first_col, first_col + 1, ...
// of rows 1..n, each by ftfreq with m = n/3 lags. Writes base name of the
// data file `name` + "_spectra.txt" on `unit`: the header line, then m + 1
// rows of frequency and the powers side by side. A span too short for the
// estimate (fewer than 9 years) gets the header alone and a console line,
// and no rows in the result.
Spectra sfreq(const Tsi2& y, int32_t n, int32_t count, YearColumn first_col, std::string_view name, Units& units,
              int unit);

}  // namespace tovrin
