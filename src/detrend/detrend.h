// One detrending pass over every series of the current data file.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Fit the growth curve of the pass (option 4 for pass 1, option 5 for pass 2,
// the pass number in ic.pass) to every series, list the curves in the main
// report (unit 11), and replace every series of the series matrix by its
// indices. At the end of the pass the curves can be saved to
// "<base>_crv1.txt" / "<base>_crv2.txt" (option 18) and averaged into the mean
// curve of t (option 19 of 1 or 3), and the statistics of the indices are
// reported (columns 1-7 of stats).
//   curve    growth curve of the current series (kMaxYears, out)
//   work1    copy of the series before its fit; one year's values for the mean
//   work3, work4, work5  fit work, weights of the mean, third plot curve
//   record   curve coefficient record of the current series (7, out)
//   iwork2   integer work series (kMaxYears)
// With interactive detrend (option 7 of 2 or 3) or the pass's plot flag
// (column 3 of its option) every fit goes to the refit dialogue on the console,
// where the user keeps it or chooses another curve; a curve with a value of
// zero or below always does, and keeping it ends the run (status 1) with the
// chronology files (units 12, 13, 17, 30-39) deleted.
// First differences shorten every differenced series by its first year; when
// no series starts in the span's first year any more, the span (detail row
// nc+1) and the series matrix move up one year.
void detrend(float* curve, float* work1, float* work3, float* work4, float* work5, float* record,
             int32_t* iwork2, SeriesStats& stats, Tsi1& t, ICommands& ic, Commands& cmds, Units& units);

}  // namespace tovrin
