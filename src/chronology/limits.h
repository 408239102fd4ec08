// Bootstrap confidence limits of a chronology: the splines of the band and
// the limits table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// A chronology with its 95% limits and their splines, row r = year (or
// cambial age) first + r - 1.
struct LimitBand {
  int32_t first = 1;
  int32_t n = 0;
  const float* count = nullptr;  // series per row, as reals
  float* mean = nullptr;
  float* lo = nullptr;
  float* hi = nullptr;
  float* s_mean = nullptr;  // splines of the three, out
  float* s_lo = nullptr;
  float* s_hi = nullptr;
};

// The rows with limits: k0 leading rows and the trailing ones whose lower
// limit is exactly 0 (no limit) are left out; np rows remain (0 when none has
// a limit).
void limit_run(const float* lo, int32_t n, int32_t& k0, int32_t& np);

// Splines with the period in years: of the mean over all n rows into s_mean,
// of the limits of rows k0+1 .. k0+np into s_lo and s_hi (0 in the other
// rows). A spline that cannot be fitted (fewer than 4 rows, or no solution)
// leaves its values unsplined, with one line on the console and in the
// report for the band. Rows flagged in no_limit then take the splined mean as
// their splined limits and the mean as their limits.
void limit_splines(LimitBand& b, int32_t k0, int32_t np, const uint8_t* no_limit, int32_t period,
                   Units& units);

// The limits table, created fresh as `name` on the work unit: the header (a60)
// with the period "(i5)" in its columns 37-41, then per row "(2i6,6f8.3)" the
// row's year, its count (truncated), the mean, its limits and the three
// splines. False (with a console line) when the file may not be created.
bool write_limits(const LimitBand& b, std::string_view head, int32_t period, const std::string& name,
                  Units& units);

}  // namespace tovrin
