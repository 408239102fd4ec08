// Running rbar and EPS: rbar of the series pairs that cover a window of L
// years, slid over the chronology span, with the expressed population signal.
#pragma once

#include <cstdint>
#include <vector>

#include "chronology/paircorr.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Columns of one row of a running-rbar table, one row per window kept.
enum RunrCol : int { rr_year = 0, rr_corrs, rr_rbar, rr_sdev, rr_serr, rr_eps, rr_cores, rr_columns };

// A running-rbar table: kMaxYears rows of 7 values, row-major.
struct RunrTable {
  std::vector<float> v = std::vector<float>(std::size_t(kMaxYears) * rr_columns, 0.0f);
  float& at(int32_t row1, int col) { return v[std::size_t(row1 - 1) * rr_columns + std::size_t(col)]; }
  float at(int32_t row1, int col) const { return v[std::size_t(row1 - 1) * rr_columns + std::size_t(col)]; }
};

// First years of the candidate windows of length L and step s = L - O over a
// span starting in y0 with n years: the first at y0, the later ones on the
// grid b + (k-1) s, b = the first decade year after y0 (10 t + 10 with t = y0/10
// truncated, when y0 >= 0; 10 t when y0 < 0). K = ceil(n / s) candidates; none
// when O >= L.
std::vector<int32_t> window_starts(int32_t y0, int32_t n, int32_t L, int32_t O);

// Storage of the window correlations, kept between windows.
struct RunrWork {
  GapIndex gaps;
  SameRows same;
  std::vector<float> r;
  std::vector<uint8_t> ok;
  std::vector<int32_t> covering, mask;
  std::vector<const float*> cols;
};

struct WindowRbar {
  int32_t count = 0;       // correlations
  float rbar = -99.9f;     // -99.9: no pair covers the window
  float sdev = 0.0f, serr = -99.9f;
  int32_t constant = 0;       // covering pairs left out: a series constant in the window
  int32_t short_overlap = 0;  // covering pairs left out: fewer than two years with values in both
};

// rrbar: the running rbar of one window: the rbar of the pairs covering the window of L years from year f,
// each correlated over the years both series have; a pair with fewer than
// two such years, or with a series constant over them, is left out and
// counted. One pair: sdev = serr = 0. Needs work.gaps built for the current
// series.
WindowRbar rrbar(const Tsi1& t, int32_t nc, int32_t f, int32_t L, RunrWork& work);

// runr: the running rbar and EPS over the span, window by window: every
// window kept goes to a row of the table (m rows); console lines
// and the main-report section on the report unit, closed by the counts of the
// covering pairs left out (a series constant in the window; fewer than two
// years with values in both). L and O are option 16. gaps, when given, is the
// index of the same series from the first year of the span, taken over.
void runr(const Tsi1& t, int32_t nc, int32_t L, int32_t O, RunrTable& table, int32_t& m, Units& units,
          int report_unit);
void runr(const Tsi1& t, int32_t nc, int32_t L, int32_t O, RunrTable& table, int32_t& m, Units& units,
          int report_unit, GapIndex gaps);

}  // namespace tovrin
