// The run time menu: the twenty options with their current values and
// descriptions, and the option-number prompt that runs each option's question.
#pragma once

#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// menu: the options menu, where the user sets the options of a data file.
// Set the option defaults and the site-tree-core mask "SSSTTCC ", then show
// the menu and run the question of every option number typed (1 to 20),
// showing the menu again after each. An empty answer (or one starting with a
// blank) or 0 ends the menu; "/" ends the program; an unreadable answer or a
// number outside 0 to 20 asks again without showing the menu again.
void menu(ICommands& t, std::span<char> mask, Console& con);

}  // namespace tovrin
