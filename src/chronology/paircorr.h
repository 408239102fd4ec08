// Pearson correlations of many pairs of series, the same digits as `pearsn`
// pair by pair, fast enough for every pair of 1500 series:
//  - pairs over their own common years (rbar): eight pairs of one series side
//    by side in vector lanes, each lane summing in year order as pearsn does;
//  - pairs over the same rows (a running window, the common period): the mean
//    and the centred sum of squares of each series taken once, then one dot
//    product of centred values per pair, eight pairs at a time.
// A missing value (-9.99) is never correlated as a value: a pair with a gap in
// its common years is correlated over the years both series have.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "series/blocks.h"

namespace tovrin {

// What a pair gave: too few common years (not correlated), a correlation, or
// none because a series is constant over the years it shares with the other.
enum class PairOutcome : uint8_t { short_overlap, correlated, constant };

struct PairR {
  float r = 0.0f;
  int32_t years = 0;  // common years with a value in both series
  PairOutcome outcome = PairOutcome::short_overlap;
};

// Rows of each series between its first and last year that hold a missing
// value (gaps) or a value different from the year before (changes), to tell
// quickly whether a span of rows holds a gap, or is constant.
class GapIndex {
 public:
  void build(const Tsi1& t, int32_t nc, int32_t y0);
  // True when series j (1-based) has a missing value in rows [a, b) (0-based).
  bool any(int32_t j, int32_t a, int32_t b) const { return within(gaps_[std::size_t(j - 1)], a, b); }
  // True when series j holds one value throughout rows [a, b).
  bool constant(int32_t j, int32_t a, int32_t b) const { return !within(changes_[std::size_t(j - 1)], a + 1, b); }

 private:
  static bool within(const std::vector<int32_t>& rows, int32_t a, int32_t b);
  std::vector<std::vector<int32_t>> gaps_, changes_;
};

// True when the masked values of x (all when mask is null) are one value.
bool constant_over(const float* x, const int32_t* mask, int32_t n);

// Every pair of series 1..nc over its common years (the later first year to
// the earlier last year, from the detail table; y0 = first year of the span
// at row 1). A pair is correlated when it has more than min_years common
// years with a value in both. Pair (i, j), i < j, goes to out[(i-1)*nc + j-1];
// out is resized to nc*nc and its other elements hold nothing defined.
// The series are visited sorted by first year, their values laid out year by
// year, so that eight partners of one series load as one vector.
class AllPairs {
 public:
  void correlate(const Tsi1& t, int32_t nc, int32_t y0, int32_t min_years, std::vector<PairR>& out);

 private:
  std::vector<float> xt_;  // values by year: row t holds the sorted series' values of year y0 + t
  std::size_t stride_ = 0;
};

// Correlations of the listed columns over the same n rows, each from row 0 of
// its pointer, all values present: r[a*ld + b] for a < b (a, b positions in
// the list); ok[a*ld + b] is 0 where a series is constant over the rows. The
// lower triangle and the diagonal are not written.
class SameRows {
 public:
  void correlate(std::span<const float* const> cols, int32_t n, float* r, uint8_t* ok, std::size_t ld);

 private:
  std::vector<float> d_;    // centred values, row by row, stride_ columns
  std::vector<float> sxx_;  // centred sums of squares per column
  std::vector<uint8_t> flat_;  // 1 for a column of one value
  std::size_t stride_ = 0;
};

}  // namespace tovrin
