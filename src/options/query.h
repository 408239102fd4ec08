// The option questions of the run time menu: one question per option, with
// its prompts, default, accepted values, help page and follow-up questions.
//
// Answer rules shared by every question:
// - the main answer is read into a 10-character field (longer input is cut);
//   "/" ends the program, "h" or "H" shows the option's help page and asks
//   again, an answer starting with a blank takes the default, whose
//   characters are written over the start of the field before it is read;
// - the number is read with the integer format that `intfrm` builds; an
//   unreadable answer or a value out of range asks again, and nothing out of
//   range is ever stored;
// - a plot question ends in "y/<n>", accepts y, Y, n, N (blank: n) and sets
//   its flag to 1 on yes, 0 otherwise;
// - end of input at any question ends the program as "/" does.
#pragma once

#include <cstdint>
#include <span>

#include "series/ask.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// query: asks the question of one option and stores the answer in the table.
// Ask the question of option k (1 to 20; below 1 counts as 1, above 20 asks
// nothing) after the header lines, writing the option's cells of the table
// and, for option 15, the 8-character site-tree-core mask.
void query(int32_t k, ICommands& t, std::span<char> mask, Console& con);

}  // namespace tovrin
