// The mean-chronology sections of the main report (kReportUnit).
#pragma once

#include <array>
#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The scale of one bar column of the per-year table: the raw-data scale
// (stored kind code 'n') follows the largest raw series mean.
float bar_unit(bool raw_code, float big_mean);

// The 32-column text bar of a year mean (never negative): the raw-data bar
// is a run of '-' from the zero mark; the index bar has marks at 0, 1 and 2
// and a run of '-' between the tip and the mark of 1. The tip shows the last
// digit of the year.
void text_bar(float mean, int32_t year, float unit, bool raw_code, std::array<char, 32>& bar);

// Title, units line and header of the per-year table.
void robsum_head(Units& units, int32_t type, char kind, char stored, float big_mean);

// One line of the per-year table.
void robsum_line(Units& units, int32_t year, int32_t k, float mean, float sd, float se, float eff,
                 int32_t iter, const std::array<char, 32>& bar);

// The sections written after the year loop: statistics, efficiency, segment
// lengths, autocorrelations and the autoregressive model. gain and loss are
// the efficiency lists (sorted here); work needs nc values, f and b n values.
void robsum_tail(Units& units, const Tsi1& tsi1, int32_t type, char kind, char stored, int32_t first,
                 int32_t last, int n, float* crn, const int32_t* count, const float* sd,
                 float* gain, int ngain, float* loss, int nloss, float* work, float* f, float* b);

}  // namespace tovrin
