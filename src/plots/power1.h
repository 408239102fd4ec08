// The transform statistics charts: one bar per series of its skewness and
// spread-versus-level correlation before and after the transformation.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// power1: draws the transform statistics charts of the series.
// Draw the page "DATA TRANSFORM STATISTICS" from rows 1..nc of the year
// columns 1, 2, 4 and 5 (skewness and correlation before, skewness and
// correlation after), each panel with its median and hinges, and its
// plot-options menu (no answer there switches plots off). One series gets a
// window widened by one on each side.
void power1(const Tsi2& t2, int32_t nc, Units& units);

}  // namespace tovrin
