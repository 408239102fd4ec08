// Tucson ring-width and index lines: one series per call, read or written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// One series on Tucson lines: what a read fills in and a write takes.
struct TucsonSeries {
  Ident id{};                    // "ir" reading: "******" in front leaves the depths alone
  int32_t first_year = 0;        // year of the first value
  int32_t count = 0;             // number of values
  std::span<float> values{};     // reading: values.size() is the capacity
  std::span<int32_t> depths{};   // the sample depths of index lines
};

// The file side of trrw: the unit and, for reading, what carries from one
// series of the file to the next.
struct TucsonFile {
  Units& units;
  int unit = 0;
  int listing_unit = 0;           // above 0: the title and text lines are listed there too
  int32_t counter = 0;            // series of the file read so far (below 1 before the first)
  std::span<char> title{};        // the first text line in front of a series
  std::span<Field<85>> header{};  // the first text lines in front of a series, one per element
};

// trrw: reads or writes one series on Tucson ring-width or index lines.
// Modes: "mr" reads ring widths (end mark 999: hundredths, -9999: thousandths),
// "ir" reads indices with sample depths (a value of 9990 or more ends the
// series), "mw" writes ring widths in thousandths, "iw" writes index lines and
// "cr" writes the column form (a header line, then index lines). The title is
// blanked first in every mode.
//
// Reading: count is the number of values read (values beyond the capacity are
// counted, not stored), or -999 at end of file, when the file's counter becomes
// -999 too. In "ir" mode depths are taken unless the identifier passed in
// starts "******". The text lines in front of a series give the title (the
// first) and the header lines (one per element of header, blanked at the first
// series of a file). A series whose first line has "#" in column 80 is read by
// datar.
//
// Writing: nothing when count is below 1. depths: "iw" and "cr" write depth 1
// everywhere when depths[0] is below 1. A value that does not fit its field,
// or an index that would read back as the end mark, is reported on the console.
// kind is the word after a full line.
void trrw(TucsonSeries& series, TucsonFile& file, std::string_view mode, std::string_view kind);

}  // namespace tovrin
