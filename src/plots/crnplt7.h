// The biweight weights plot: the yearly median, lower hinge and maximum of
// the weights the series received in a robust mean chronology.
#pragma once

#include <cstdint>
#include <string_view>

#include "series/io.h"

namespace tovrin {

// The three curves over n years from `first`, titled by the title and the
// data file's base name; kind 1 raw, 2 index, 3 residual, 4 rcs weights.
void crnplt7(const float* median, const float* lower, const float* top, int32_t n, int32_t first,
             std::string_view name, std::string_view title, std::string_view x_label, std::string_view y_label,
             int32_t kind, Console& con);

}  // namespace tovrin
