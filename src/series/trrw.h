// Tucson ring-width and index lines: one series per call, read or written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Modes: "mr" reads ring widths (end mark 999: hundredths, -9999: thousandths),
// "ir" reads indices with sample depths (a value of 9990 or more ends the
// series), "mw" writes ring widths in thousandths, "iw" writes index lines and
// "cr" writes the column form (a header line, then index lines).
//
// Reading: count is the number of values read (values beyond capacity are
// counted, not stored), or -999 at end of file, when counter becomes -999 too;
// counter counts the series of the file (below 1 before the first). In "ir"
// mode depths are taken unless the identifier passed in starts "******". The
// text lines in front of a series give the title (the first) and the three
// header lines (blanked at the first series of a file). A series whose first
// line has "#" in column 80 is read by datar.
//
// Writing: nothing when count is below 1. depths: "iw" and "cr" write depth 1
// everywhere when depths[0] is below 1. A value that does not fit its field,
// or an index that would read back as the end mark, is reported on the console.
void trrw(Ident& id, int32_t& first_year, int32_t& count, float* values, int32_t* depths,
          int32_t& counter, Units& units, int unit, int listing_unit, std::string_view mode,
          std::span<char> title, std::string_view kind, int32_t capacity,
          std::array<Field<85>, 3>& header);

}  // namespace tovrin
