// A small file-opening dialogue: ask for a file name until a file of the
// wanted kind opens on a unit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// openit: asks for a file name until the file opens.
// Ask "file name (/ to exit)" until the file opens on `unit`, and leave its
// name in `name` (blanked first). The first character of `type` says how:
// o (old) an existing file; n (new) a file that does not exist yet, created;
// u (unknown) an existing file, or a new one when there is none; s (scratch)
// as new, for a file the caller deletes when it closes it. Any other type is
// a programming error: a message, a pause and a stop. "/" ends the program.
void openit(std::span<char> name, std::string_view type, int32_t unit, Units& units);

}  // namespace tovrin
