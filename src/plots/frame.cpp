// The frame of a one-panel plot against years.
#include "plots/frame.h"

namespace tovrin {

void year_frame(PlotDevice& dev, const Style& s, std::string_view xlabel, std::string_view ylabel,
                std::string_view title) {
  const Axes& a = s.axes;
  dev.fontld(1);
  dev.font(1);
  dev.ssub(1, 1);
  // With one subpage, adv(0) starts the page afresh before the viewport is set.
  dev.adv(0);
  dev.vpor(0.12f, 0.95f, 0.20f, 0.80f);
  dev.wind(a.xmin, a.xmax, a.ymin, a.ymax);
  dev.col0(s.frame_colour);
  // Both axes pass through the window's lower-left corner, so they sit at the bottom and left
  // whatever the limits.
  dev.axes(a.xmin, a.ymin, "abinst", a.major_x, a.minor_x, "abinstv", a.major_y, a.minor_y);
  dev.col0(s.text_colour);
  dev.lab(xlabel, ylabel, title);
}

}  // namespace tovrin
