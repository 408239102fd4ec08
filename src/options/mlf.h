// Log-file maker: runs the options menu for the data files of the list and
// writes one log file per data file.
#pragma once

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// PLACEHOLDER: the options menu and the log-file maker are not built yet; this
// says so on the console and writes nothing, so the log files already on disk
// are used. When it is built, each log-file name (log_file_name) must be
// refused when its file_key is that of a listed data file or the list file.
void mlf(ICommands& t, Commands& cmd, Units& units);

}  // namespace tovrin
