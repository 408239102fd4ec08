// Log files: every option of a data file stored before it is processed, one
// line per option, the numbers in columns 1 to 19 and the description from
// column 20.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// The log file of a data file: base name + "_log.txt", never cut.
std::string log_file_name(std::string_view name);


// The left-justified text of a value (narrowest integer format, no leading blank).
std::string left_int(int32_t value);

// wlf: writes the option lines of a log file.
// Write lines 2 to 24 of the log file open on `unit`, at its current position.
// A line whose numbers do not all fit their columns with a blank between them
// is written with the numbers one blank apart from column 1, the description
// from column 20 or, when the numbers reach it, one blank after them.
void wlf(const ICommands& t, std::string_view mask, Units& units, int unit);

// The whole log file of data file number `number` named `data`, on `unit`
// at its current position: line 1 "data file #  1  --  name" (the name in 40
// columns), then the option lines of wlf.
void write_log(int32_t number, std::string_view data, const ICommands& t, std::string_view mask, Units& units,
               int unit);

}  // namespace tovrin
