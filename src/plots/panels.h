// Pieces shared by plot routines: plot-options boxes and the frame of a panel.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "plots/cycle.h"
#include "plots/device.h"
#include "plots/style.h"
#include "series/fmt.h"

namespace tovrin {

// The 17 lines of the plot-options box of the release-detection and weights
// plots: lines 7, 9 and 10 (the fifth colour and the items beside curve
// width and x ticks) are the routine's own, the others the same for both.
std::array<const Format*, 17> style_box(const Format& line7, const Format& line9, const Format& line10);

// The box of the weights plot and the eigenvalue trace: 17 style items, the
// fifth the "fit  color", "n" going on like "c".
const MenuBox& fit_box();

// The box of the bar charts (autoregression, loadings): 7 style items, the
// fifth the "bar fill  color", the two characters typed named in the
// unknown-option line; n says what "n" does, which the box does not offer.
MenuBox bar_box(NAnswer n);

// The title of a page of panels: fonts, one subpage with the viewport 0.1 to
// 0.9 both ways, the title above it in the text colour (side "t" at the
// displacement and position given, left-justified), then the page split into
// across x down subpages for the panels.
void page_title(PlotDevice& dev, const Style& s, float disp, float pos, std::string_view title, int32_t across,
                int32_t down);

// Where a panel stands on the page, as fractions of its width and height.
struct PanelPlace {
  float xmin, xmax, ymin, ymax;
};

// The frame of a panel over years: a new page or subpage, the viewport, the
// world window from the x axis limits and vmin .. vmax, the axes in the frame
// colour (ticks from the x axis and major/minor), the labels and title in the
// text colour.
void panel_frame(PlotDevice& dev, const Style& s, const PanelPlace& place, float vmin, float vmax, float major,
                 int32_t minor, std::string_view xlabel, std::string_view ylabel, std::string_view title);

// One entry of a legend: its text, its colour and where it starts along the
// top edge of the panel (0 to 1).
struct LegendEntry {
  std::string_view text;
  int32_t colour;
  float position;
};

// A one-line legend along the top edge of the current panel, at the
// displacement given in character heights (outwards above the edge, below
// the title, at kLegendAbove; negative inside): each text left-justified at
// its position in its colour.
inline constexpr float kLegendAbove = 0.5f;
void legend(PlotDevice& dev, float displacement, std::initializer_list<LegendEntry> entries);

}  // namespace tovrin
