// Pearson correlations of many pairs of series, the same digits as `pearsn`
// pair by pair, fast enough for every pair of 1500 series:
//  - pairs over their own common years (rbar): eight pairs of one series side
//    by side in vector lanes, each lane summing in year order as pearsn does,
//    the eight partners' values of a year next to each other in memory;
//  - pairs over the same rows (a running window, the common period): the mean
//    and the centred sum of squares of each series taken once, then one dot
//    product of centred values per pair, 32 pairs at a time.
// A missing value (-9.99) is never correlated as a value: a pair with a gap in
// its common years is correlated over the years both series have.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "series/blocks.h"

namespace tovrin {

// What a pair gave: too few common years (not correlated), a correlation, or
// none because a series is constant over the years it shares with the other.
enum class PairOutcome : uint8_t { short_overlap, correlated, constant };

struct PairR {
  float r = 0.0f;
  int16_t years = 0;  // common years with a value in both series (at most kMaxYears)
  PairOutcome outcome = PairOutcome::short_overlap;
};

// Rows of each series between its first and last year that hold a missing
// value (gaps) or a value different from the year before (changes), to tell
// quickly whether a span of rows holds a gap, or is constant.
class GapIndex {
 public:
  void build(const Tsi1& t, int32_t nc, int32_t y0);
  // True when series j (1-based) has a missing value in rows [a, b) (0-based).
  bool any(int32_t j, int32_t a, int32_t b) const {
    const auto& g = gaps_[std::size_t(j - 1)];
    return !g.empty() && within(g, a, b);
  }
  // True when series j holds one value throughout rows [a, b).
  bool constant(int32_t j, int32_t a, int32_t b) const {
    return b - a <= longest_[std::size_t(j - 1)] && !within(changes_[std::size_t(j - 1)], a + 1, b);
  }

 private:
  static bool within(const std::vector<int32_t>& rows, int32_t a, int32_t b);
  std::vector<std::vector<int32_t>> gaps_, changes_;
  std::vector<int32_t> longest_;  // the longest run of one value of each series
};

// True when the masked values of x (all when mask is null) are one value.
bool constant_over(const float* x, const int32_t* mask, int32_t n);

// Every pair of series 1..nc over its common years (the later first year to
// the earlier last year, from the detail table; y0 = first year of the span
// at row 1). A pair is correlated when it has more than min_years common
// years with a value in both; pair(i, j) then gives its outcome (i != j,
// 1-based; a pair of too few common years may hold 0 years).
// The series are visited sorted by first year, in blocks of eight: a block
// holds its series' values year by year, so that the eight partners of one
// series in a year load together as one vector. gaps, when given, is the
// index of the same series built from y0; otherwise the call builds its own.
class AllPairs {
 public:
  void correlate(const Tsi1& t, int32_t nc, int32_t y0, int32_t min_years);
  void correlate(const Tsi1& t, int32_t nc, int32_t y0, int32_t min_years, const GapIndex& gaps);
  const PairR& pair(int32_t i, int32_t j) const {
    std::size_t p = std::size_t(rank_[std::size_t(i - 1)]), q = std::size_t(rank_[std::size_t(j - 1)]);
    if (p > q) std::swap(p, q);
    return out_[p * n_ - p * (p + 1) / 2 + (q - p - 1)];
  }

 private:
  std::vector<float> blocks_;         // per block: its rows, eight values each (0 outside a series)
  std::vector<std::size_t> start_;    // where each block's rows begin in blocks_
  std::vector<int32_t> first_row_;    // the first row each block holds
  std::vector<int32_t> order_, rank_;  // series by sorted position, sorted position of each series
  std::vector<PairR> out_;            // pairs of sorted positions p < q, row p after row p - 1
  std::size_t n_ = 0;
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
  std::vector<float> sxy_;  // centred sums of products of one column with the later ones
  std::vector<uint8_t> flat_;  // 1 for a column of one value
  std::size_t stride_ = 0;
};

}  // namespace tovrin
