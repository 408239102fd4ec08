// Log file reader: the options of a data file read back from its log file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// batch: reads the options of a data file back from its log file (batch mode).
// Read the log file open on kLogUnit into the option table and the
// site-tree-core mask of `commands`, echoing every line with its description
// to the console. status: 0 when every needed line was read, else the option
// whose line failed (20 for the three release-detection lines, 1 for an empty
// file); the cells of the lines before the failing one are stored. `unused` is
// not read. `name` is the data file's 40-character name. A median or lowess
// window of 0, 1 or 2 stops the program.
void batch(int32_t& status, int32_t unused, std::string_view name, ICommands& t, Commands& cmd, Units& units);

// header: writes the TAB-separated title line of thirteen column titles (79
// characters) at the front of `field` (at least 79 characters); the rest of
// the field is blank.
void header(std::span<char> field);

}  // namespace tovrin
