// The plotting library as the plot routines see it: one call per library
// entry point they use, with the data in single precision as the routines
// hold it. Two devices stand behind it: the plotting library itself
// (PlplotDevice, plots/plplot_device.h) and a recording device for tests
// (RecordingDevice, plots/recording.h).
//
// Every drawing is one init() .. end() pair; nothing stays open between
// drawings. Texts are drawn without their trailing blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "series/io.h"
#include "series/text.h"

namespace tovrin {

class PlotDevice {
 public:
  virtual ~PlotDevice() = default;

  // The keyword of the screen device of the run (the setting
  // TOVRIN_PLOT_DEVICE for the plotting library): what a plot draws on
  // unless it is being saved.
  virtual std::string screen() const = 0;

  virtual void sdev(std::string_view keyword) = 0;   // device for the next init
  virtual void sfnam(std::string_view name) = 0;     // output file of the next init
  virtual void scol0(int32_t index, int32_t r, int32_t g, int32_t b) = 0;  // colour map 0 entry
  virtual void scolbg(int32_t r, int32_t g, int32_t b) = 0;                // background colour
  virtual void init() = 0;                          // start a drawing (a page)
  virtual void ssub(int32_t across, int32_t down) = 0;  // split the page into subpages
  virtual void fontld(int32_t set) = 0;             // load a font set
  virtual void font(int32_t f) = 0;                 // choose a font of the set
  virtual void adv(int32_t page) = 0;               // go to a subpage (0: the next)
  // viewport on the subpage, in normalised coordinates
  virtual void vpor(float xmin, float xmax, float ymin, float ymax) = 0;
  // world coordinates of the viewport
  virtual void wind(float xmin, float xmax, float ymin, float ymax) = 0;
  // viewport, world coordinates and box in one call
  virtual void env(float xmin, float xmax, float ymin, float ymax, int32_t just, int32_t axis) = 0;
  virtual void col0(int32_t index) = 0;  // pen colour from colour map 0
  // axes through (x0, y0): options, major tick step and minor ticks of each
  virtual void axes(float x0, float y0, std::string_view xopt, float xtick, int32_t nxsub, std::string_view yopt,
                    float ytick, int32_t nysub) = 0;
  // axis labels and title of the viewport
  virtual void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) = 0;
  // text beside the viewport: side, displacement out from the edge, position along it, justification
  virtual void mtex(std::string_view side, float disp, float pos, float just, std::string_view text) = 0;
  virtual void lsty(int32_t style) = 0;  // line style
  virtual void wid(float width) = 0;  // pen width
  virtual void line(int32_t n, const float* x, const float* y) = 0;  // a polyline through n points
  // a symbol of the code at each of n points
  virtual void poin(int32_t n, const float* x, const float* y, int32_t code) = 0;
  // vertical error bars from ymin to ymax at each of n points
  virtual void erry(int32_t n, const float* x, const float* ymin, const float* ymax) = 0;
  virtual void psty(int32_t pattern) = 0;  // fill pattern
  virtual void fill(int32_t n, const float* x, const float* y) = 0;  // a filled polygon of n points
  virtual void end() = 0;                  // end the drawing
};

// The plot device of the run: the one attached to the unit table, or the
// plotting library on the screen device of TOVRIN_PLOT_DEVICE (default
// "xwin"), attached on first use.
PlotDevice& plot_device(Units& units);

// Ranges of the plotting library's settings; a style answer outside them is
// refused before it reaches the library.
inline constexpr int32_t kMaxColour = 15;    // colour map 0 holds 16 entries, 0-15
inline constexpr int32_t kMaxLineStyle = 8;  // line styles 1-8
inline constexpr int32_t kMaxPattern = 8;    // fill patterns 0-8
inline constexpr int32_t kMaxSymbol = 127;   // symbol codes -1 (a dot) to 127

}  // namespace tovrin
