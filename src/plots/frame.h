// The frame of a one-panel plot against years.
#pragma once

#include <string_view>

#include "plots/device.h"
#include "plots/style.h"

namespace tovrin {

// Fonts, one subpage, the viewport (0.12-0.95 across, 0.20-0.80 up), the
// world window and axes of the style's limits in the frame colour, and the
// labels and title in the text colour.
void year_frame(PlotDevice& dev, const Style& s, std::string_view xlabel, std::string_view ylabel,
                std::string_view title);

}  // namespace tovrin
