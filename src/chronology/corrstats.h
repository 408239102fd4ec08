// Statistics of a family of correlations (all pairs of series, the pairs of a
// running window, the pairs within trees or between trees): their count, mean
// (rbar), standard deviation, standard error, skewness and kurtosis, from the
// 64-bit sums of r, r^2, r^3 and r^4, and the report rows that show them.
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

// The running sums of one family, with its smallest and largest correlation
// and the pair (series numbers i, j and common years) of each. Comparisons
// are strict: among equal correlations the pair added first is kept.
struct CorrSums {
  int32_t n = 0;
  double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  float rmin = 1.0f, rmax = -1.0f;
  int32_t imin = 0, jmin = 0, ymin = 0;
  int32_t imax = 0, jmax = 0, ymax = 0;
  // Sums in the order the pairs come; inline, as it runs for every pair.
  void add(float r, int32_t i, int32_t j, int32_t years) {
    n += 1;
    const double d = r;
    s1 += d;
    s2 += d * d;
    s3 += d * d * d;
    s4 += d * d * d * d;
    // the first pair sets both extremes (a correlation of exactly 1 or -1 included)
    if (n == 1 || r > rmax) rmax = r, imax = i, jmax = j, ymax = years;
    if (n == 1 || r < rmin) rmin = r, imin = i, jmin = j, ymin = years;
  }
};

struct CorrStats {
  float rbar, sdev, serr, skew, kurt;
};

// Where the deviation sums are centred:
//   mean64:  m = S1/N in 64 bits, and rbar = m stored as a 32-bit real;
//   rounded: rbar = S1/N rounded to a 32-bit real first, the standard deviation
//            taken with that rounded rbar, and rbar = 1.0 exactly gives sdev = serr = 0.
enum class Centre { mean64, rounded };

// With m the centre and N the count, in 64-bit reals:
//   sdev = sqrt(max(S2 - N m^2, 0) / (N - 1))          [N >= 2]
//   serr = sdev / sqrt(N)                              [N >= 2]
//   skew = (N S3 - 3 S1 S2 + 2 S1^3 / N) / (sdev^3 (N-1)(N-2))        [N >= 3, sdev > 0]
//   kurt = (N-1)(N S4 - 4 S1 S3 + 6 S1^2 S2 / N - 3 S1^4 / N^2)
//          / (sdev^4 (N-1)(N-2)(N-3))                                [N >= 4, sdev > 0]
// (the kurtosis without 3 subtracted). A statistic whose condition fails is
// the undefined statistic -99; N = 0 leaves all five at -99.
CorrStats corr_stats(const CorrSums& s, Centre centre);

// The table heading "total mean standard ..." of the correlation rows
// (without the section's boxed line).
void write_corr_columns(Units& units, int unit);
// One row: N, rbar, sdev, serr, skew, kurt, smallest and largest correlation,
// in the i7 layout below 1000 correlations and the i8 layout from 1000 on.
void write_corr_row(Units& units, int unit, const CorrSums& s, const CorrStats& st);
// The smallest and largest correlation lines with the idents of their series.
void write_corr_extremes(Units& units, int unit, const CorrSums& s, const Ident* idents);

}  // namespace tovrin
