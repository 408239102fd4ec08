// The mean-chronology sections of the main report (kReportUnit).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Position of a chronology kind code in the tables of the kinds: raw data
// 'n', standard 's', residual 'r', age-aligned 'b'; -1 for anything else.
int kind_index(char kind);

// The scale of one bar column of the per-year table: the raw-data scale
// (stored kind code 'n') follows the largest raw series mean.
float bar_unit(bool raw_code, float big_mean);

// The 32-column text bar of a year mean (never negative): the raw-data bar
// is a run of '-' from the zero mark; the index bar has marks at 0, 1 and 2
// and a run of '-' between the tip and the mark of 1. The tip shows the last
// digit of the year.
void text_bar(float mean, int32_t year, float unit, bool raw_code, std::array<char, 32>& bar);

// robsum_head: the title, units line and header of the per-year table of a
// mean chronology.
void robsum_head(Units& units, int32_t type, char kind, char stored, float big_mean);

// robsum_line: one line of the per-year table of a mean chronology.
void robsum_line(Units& units, int32_t year, int32_t k, float mean, float sd, float se, float eff,
                 int32_t iter, const std::array<char, 32>& bar);

// The finished chronology the closing sections report on: kind `kind` with
// stored kind code `stored` under mean type `type`, years first to last.
struct ChronologyTail {
  int32_t type = 0;                // mean type
  char kind = ' ';                 // 'n', 's', 'r' or 'b'
  char stored = ' ';               // the stored kind code
  int32_t first = 0, last = 0;     // years (cambial ages for 'b')
  std::span<float> crn;            // the chronology, n values
  std::span<const int32_t> count;  // series per year
  std::span<const float> sd;       // scale per year
  std::span<float> gain, loss;     // the efficiency lists, sorted here
  std::span<float> work;           // work: nc values
  std::span<float> f, b;           // work of the autoregressive model: n values each
};

// robsum_tail: the sections written after the year loop: statistics,
// efficiency, segment lengths, autocorrelations and the autoregressive model.
void robsum_tail(const ChronologyTail& c, const Tsi1& tsi1, Units& units);

}  // namespace tovrin
