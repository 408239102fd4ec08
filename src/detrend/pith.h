// Pith offsets of the series for regional curve standardization, and the
// text-file lister that shows a pith offset file on the console.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Fill pith[0..nc-1], the years between the pith and each series' first ring.
// A batch run takes the yfp column of the detail table; an interactive run
// asks for a pith offset file on the work unit (14), lists it, can reformat it
// into one "(i5)" value a line (the user's file kept byte for byte as
// "<name>_save"; it is replaced only once the reformat's questions are
// answered and its values written), and reads one offset per series, at most
// one title line anywhere before the values. A file with an offset below 0, or whose series
// aligned by cambial age would not fit into kMaxYears rows, is refused with
// the line named, and the file name is asked again. "/" at the file name
// ends the program (status 0); a blank name or "0" gives every series offset 0.
// A second unreadable line or a count other than nc stops the program
// (status 1). printout above 1 lists the offsets in the main report (unit 11).
void pith_offsets(int32_t* pith, const Tsi1& t, bool batch, int32_t printout, Units& units);

// snoop: list the text file open on the unit on the console, five lines at a
// time with the choice to read to the end or return, then rewind it.
void snoop(Units& units, int unit);

// The first series that would end beyond row kMaxYears when the series are
// aligned by cambial age with these offsets (series j ends in row
// pith[j-1] - m + its length, m the smallest offset); 0 when all fit.
int32_t aged_overflow(const int32_t* pith, const Tsi1& t);

}  // namespace tovrin
