// PLACEHOLDER for the plots of this subsystem until the plot routines land.
#pragma once

#include <string_view>

#include "series/io.h"

namespace tovrin {

// " ==> <what> not available yet (skipped)" on the console.
void plot_pending(Console& con, std::string_view what);

}  // namespace tovrin
