/*
 * Builds the plot-options menus and the drawing steps the plot routines share. style_box assembles
 * the seventeen-line style menu from three lines a routine supplies; fit_box fills them for a fit
 * plot and bar_box gives the shorter bar-chart menu, both as MenuBoxes that plot_cycle writes line
 * by line and checks answers against. page_title, panel_frame and legend are called from a
 * routine's draw, between the library's init and end: a title over the whole page, then each
 * panel's viewport, window, axes and labels, then coloured caption texts.
 */
#include "plots/panels.h"

namespace tovrin {

// The three arguments become menu rows 7, 9 and 10; the array holds only pointers, so those
// formats must outlive the result, as fit_box's static ones do.
std::array<const Format*, 17> style_box(const Format& line7, const Format& line9, const Format& line10) {
  static const Format k1("(//15x,'|************* plot options menu **************|')");
  static const Format k2("(15x,'| replot             [0]  minor ticks y   [11] |')");
  static const Format k3("(15x,'| background color   [1]  major ticks z   [12] |')");
  static const Format k4("(15x,'| frame color        [2]  minor ticks z   [13] |')");
  static const Format k5("(15x,'| text color         [3]  max. x          [14] |')");
  static const Format k6("(15x,'| line color         [4]  min. x          [15] |')");
  static const Format k8("(15x,'| line style         [6]  min. y          [17] |')");
  static const Format k11("(15x,'| minor ticks x      [9]                  [  ] |')");
  static const Format k12("(15x,'| major ticks y     [10]                  [  ] |')");
  static const Format k13("(15x,'|                                              |')");
  static const Format k14("(15x,'|           reset plot options  [99]           |')");
  static const Format k15("(15x,'|----------------------------------------------|')");
  static const Format k16("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
  static const Format k17("(15x,'|______________________________________________|')");
  return {&k1, &k2, &k3, &k4, &k5, &k6, &line7, &k8, &line9, &line10, &k11, &k12, &k13, &k14, &k15, &k16, &k17};
}

const MenuBox& fit_box() {
  static const Format k7("(15x,'| fit  color         [5]  max. y          [16] |')");
  static const Format k9("(15x,'| curve width        [7]                  [  ] |')");
  static const Format k10("(15x,'| major ticks x      [8]                  [  ] |')");
  static const Format kUnknown("(/13x,'Unknown option re-enter a valid request')");
  static const std::array<const Format*, 17> kLines = style_box(k7, k9, k10);
  // Style items 1 to 17 are accepted, and "n" ends the cycle like "c".
  static const MenuBox kBox{kLines, 17, NAnswer::go_on, &kUnknown};
  return kBox;
}

// The lines are static, so every call shares them; only the answer to "n" differs between the
// boxes returned.
MenuBox bar_box(NAnswer n) {
  static const Format k1("(//15x,'|************* plot options menu ***************|')");
  static const Format k2("(15x,'| replot             [0] line color         [4] |')");
  static const Format k3("(15x,'| background color   [1] bar fill  color    [5] |')");
  static const Format k4("(15x,'| frame color        [2] curve style        [6] |')");
  static const Format k5("(15x,'| text color         [3] curve width        [7] |')");
  static const Format k6("(15x,'|                                               |')");
  static const Format k7("(15x,'|              reset options  [99]              |')");
  static const Format k8("(15x,'|-----------------------------------------------|')");
  static const Format k9("(15x,'|             [s]ave   <[c]ontinue>             |')");
  static const Format k10("(15x,'|_______________________________________________|')");
  // Its a field lets plot_cycle write the two characters typed into the message.
  static const Format kUnknown("(/13x,'Unknown option ',a,' re-enter a valid choise')");
  static const Format* const kLines[] = {&k1, &k2, &k3, &k4, &k5, &k6, &k7, &k8, &k9, &k10};
  // Only items 1 to 7 are accepted, matching the options this box lists.
  return {kLines, 7, n, &kUnknown};
}

// The title goes on one full-page subpage; the page is then split into across by down subpages for
// the panels that follow.
void page_title(PlotDevice& dev, const Style& s, float disp, float pos, std::string_view title, int32_t across,
                int32_t down) {
  dev.fontld(1);
  dev.font(1);
  dev.ssub(1, 1);
  dev.adv(0);
  dev.vpor(0.1f, 0.9f, 0.1f, 0.9f);
  dev.col0(s.text_colour);
  // Top edge: disp is the distance above the viewport, pos the place along it, and justification 0
  // starts the text there.
  dev.mtex("t", disp, pos, 0.0f, title);
  dev.ssub(across, down);
}

void panel_frame(PlotDevice& dev, const Style& s, const PanelPlace& place, float vmin, float vmax, float major,
                 int32_t minor, std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  const Axes& a = s.axes;
  dev.adv(0);
  dev.vpor(place.xmin, place.xmax, place.ymin, place.ymax);
  // The y limits come from the arguments, not the style, so panels may share the x range while
  // each has its own y range.
  dev.wind(a.xmin, a.xmax, vmin, vmax);
  dev.col0(s.frame_colour);
  dev.axes(a.xmin, vmin, "abinst", a.major_x, a.minor_x, "abinstv", major, minor);
  dev.col0(s.text_colour);
  dev.lab(xlabel, ylabel, title);
}

void legend(PlotDevice& dev, float displacement, std::initializer_list<LegendEntry> entries) {
  // Each entry sets the pen colour before its text, so the last entry's colour stays in effect
  // after the call.
  for (const LegendEntry& e : entries) {
    dev.col0(e.colour);
    dev.mtex("t", displacement, e.position, 0.0f, e.text);
  }
}

}  // namespace tovrin
