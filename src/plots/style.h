// The style settings of a plot and their dialogue `tovpltstyle`.
#pragma once

#include <cstdint>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Axis limits, major tick steps and minor tick counts of a plot: x across, y
// up in the upper (or only) panel, z up in the lower panel. The style reset
// leaves them; a plot routine computes them after every reset (`ticit`).
struct Axes {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  float major_x = 0, major_y = 0, major_z = 0;
  int32_t minor_x = 0, minor_y = 0, minor_z = 0;
};

// The style settings of one plot routine; reset() gives the values of the
// style item 99.
struct Style {
  Field<8> device;  // device keyword of the next drawing
  int32_t red = 255, green = 255, blue = 255;  // background colour
  int32_t dark = 0;  // dark background: colour 15 white and 0 black
  int32_t line_style = 1;
  int32_t curve_width = 2;  // pen width of curves
  int32_t line_colour = 15;
  int32_t curve_colour = 1;
  int32_t fit_colour = 9;  // only the reset sets it
  int32_t text_colour = 15;
  int32_t frame_colour = 15;
  int32_t symbol = 20;  // symbol code, 32 = no symbol
  int32_t symbol_colour = 9;
  Axes axes;

  // Style item 99: every setting but the axes back to its reset value, the
  // device keyword to the screen device.
  void reset(std::string_view screen);
};

// tovpltstyle: changes one style setting of a plot through its dialogue.
// Change the setting of one style item through its console dialogue (items 1
// to 21), or reset them all (99); any other item does nothing. An answer that
// is not a number keeps the setting, and so does end of input. Colours,
// line styles, pen widths, symbols and background shares outside the
// plotting library's ranges are refused with a line and the setting kept.
void tovpltstyle(Style& style, int32_t item, std::string_view screen, Console& con);

}  // namespace tovrin
