// Log-file maker: runs the options menu for the data files of the list and
// writes one log file per data file.
#pragma once

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// mlf: makes the log files: asks the options of the data files of the list
// and writes each one's log file.
// For every data-file name of the list file on kListUnit (read from where it
// stands, up to its end or a line whose first 5 columns are blank):
// create the log file (base name + "_log.txt") on kLogUnit, show the options
// menu (for every name when the same-commands answer of `cmd` is n or N, for
// the first only when it is y or Y), write line 1 "data file #..." and the
// option lines, and close it. Before any log file is made, every log-file name
// is checked: one that would replace a data file of the list, the list file or
// the log file of an earlier name stops the program with a message, and so
// does a log file that cannot be created.
void mlf(ICommands& t, Commands& cmd, Units& units);

}  // namespace tovrin
