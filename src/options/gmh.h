// Option description texts: the 50-character text that goes with every option
// value on the menu, in the log files and in the option listing of the report.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "series/blocks.h"

namespace tovrin {

// gmh: the description text of an option's value.
// The description of option `option` (1-20; 21-23 are the three
// release-detection settings) for display code `code`. The field is blanked
// first, then the text is put from its first character; a code without a text
// leaves it blank, an option outside 1-23 gets "!bloody hell if i know!".
void gmh(int32_t option, int32_t code, std::span<char> text);
Field<50> gmh(int32_t option, int32_t code);

// The display code of option k (1-20, or 21-23 for the release-detection settings
// release_window(), release_percent(), release_se()) as the log file and the option listing of the report form it.
int32_t display_code(const ICommands& t, int k);

// The description of option k with its display code, and for the detrending
// options 4 and 5 the prefix "1st-", "2nd-" or "rcs-" over characters 2 to 5.
Field<50> described(const ICommands& t, int k);

// Put the 4-character prefix of a detrending option over characters 2 to 5.
void detrend_prefix(std::span<char> text, std::string_view prefix);

}  // namespace tovrin
