// The text plot of block means of one series with its growth curve and
// indices, for the long listing of the detrending, the regional curve and the
// variance stabilization.
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

// pltdec1: prints a text chart of a series' block means with its growth
// curve and indices.
// Block means of N years of the measurements y, the growth curve and the
// indices, listed with their marks in two scaled strips. mode below 5 writes
// to unit; mode 5 or above writes to the console when flag is 2, else nothing.
void pltdec1(const float* y, const float* curve, const float* index, int32_t n,
             int32_t first_year, int32_t N, Units& units, int32_t unit, int32_t mode,
             int32_t flag);

}  // namespace tovrin
