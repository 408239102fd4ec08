// The spectra plot of the chronologies.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// plt6: draws the power spectra of the chronologies.
// Power against frequency of `count` (at most 3) spectra in one panel, on a
// log10 power scale when log_flag is not 0, each curve with its name as
// legend. table holds nf rows per column: column 0 the frequencies, columns
// 1..count the powers. Its menu saves ("PowerSpectra.ps" with the plotted
// values in "PowerSpectra.txt"), replots or goes on.
void plt6(int32_t nf, const float* table, int32_t count, int32_t log_flag, const std::array<std::string_view, 3>& names,
          Units& units);

}  // namespace tovrin
