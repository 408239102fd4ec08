// The option table's starting values, set every time the options menu opens.
#pragma once

#include <span>

#include "series/blocks.h"

namespace tovrin {

// Set the menu defaults of options 1 to 20 and the site-tree-core mask
// "SSSTTCC ". plot_gaps(), mask_option() and plot_stand_dynamics() keep what they held, and rows 21
// to 30 and the two words behind the matrix are not touched.
void menu_defaults(ICommands& t, std::span<char> mask);

}  // namespace tovrin
