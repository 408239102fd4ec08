// The spectra plot of the chronologies.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// Power against frequency of `count` spectra in one panel (log10 power when
// log_flag is not 0), with a legend of their names. table holds nf rows per
// column: column 0 the frequencies, columns 1..count the powers.
void plt6(int32_t nf, const float* table, int32_t count, int32_t log_flag, const std::array<std::string_view, 3>& names,
          Console& con);

}  // namespace tovrin
