// Information and help pages of the start-up dialogue.
#pragma once

#include "series/io.h"

namespace tovrin {

// PLACEHOLDER: the information pages (1-3) of the start prompt are not written
// yet; this says so on the console.
void info(int page, Console& console);

// PLACEHOLDER: the help pages (2-6) of the start-up questions are not written
// yet; this says so on the console.
void helpm(int page, Console& console);

}  // namespace tovrin
