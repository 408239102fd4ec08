// Help and information pages of the dialogues.
//
// Each call writes one fixed page on the console and returns. A page starts
// with an empty line; every text line starts with one blank and is at most
// kHelpWidth characters wide. Pages of several parts wait for RETURN between
// parts (a line holding one blank, then one line read and discarded).
#pragma once

#include <cstdint>

#include "series/io.h"

namespace tovrin {

inline constexpr int kHelpWidth = 55;

// helpq: shows the help page of an option question, 1 to 20 (any other number:
// option 1). Option 4 has seven parts, each followed by a pause.
void helpq(int32_t option, Console& con);

// info: shows an information page of the start prompt: 2 output files (two
// parts with a pause between), 3 log and batch detail files, any other number
// the welcome page.
void info(int32_t page, Console& con);

// helpm: shows the help page of a start-up question: 2 list file, 3 run title,
// 4 batch mode, 5 same commands, 6 stopping after the log files, 7 batch detail
// file, 8 rcs pith offset file, any other number short file names.
void helpm(int32_t page, Console& con);

}  // namespace tovrin
