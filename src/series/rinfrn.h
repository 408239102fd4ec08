// The "cr" column format and the headered format: one series per call.
#pragma once

#include <cstdint>
#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// rinfrn: reads one series of a "cr" file, its values with their sample depths.
// A header line (identifier, first and last year), then decade lines of value
// and count pairs with two implied decimals. count is the number of values,
// -999 at end of file (counter -999 too); values and counts beyond the
// capacity (the size of values; counts holds as many) are not stored; values
// the file does not hold are -9.99. Up to five text lines may stand in front
// of a header (the first is the title); blank lines are passed over.
void rinfrn(Ident& id, int32_t& first_year, int32_t& count, std::span<float> values, std::span<int32_t> counts,
            int32_t& counter, Units& units, int unit, std::span<char> title);

// datar: reads one series that carries its own format text in its header. A
// name line, a header line with the count, the first year and the series' own
// format text in columns 23-30, then the values as written. name_line receives
// the name line (the caller's 80-character line buffer). count is -999 at end
// of file. Lines that are no header are passed over, but the search ends where
// the next series begins: a later line with "#" in column 80, or the end of
// the file after a line was passed over, stops the program (status 1) with a
// message naming the file, the line reached and the series' first line, on
// the console and in the main report when it is open. A bad value line or an
// early end of file is reported on the console and the series comes back with
// the header's count, the values not read being -9.99. Values beyond the
// capacity (the size of values) are not stored.
void datar(std::span<char> name_line, int32_t& count, std::span<float> values, int32_t& first_year, Units& units,
           int unit);

}  // namespace tovrin
