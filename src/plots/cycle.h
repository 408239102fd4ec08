// The plot cycle that every plot routine runs: reset the style, compute the
// picture and its axes, draw it, then the plot-options menu, from which the
// user changes a style item, redraws, resets, saves the picture as colour
// PostScript, goes on, or asks for no more plots.
//
// A plot routine implements PlotRoutine (what it computes and draws) and
// calls plot_cycle with its menu box:
//
//   struct MyPlot : PlotRoutine {
//     void reset(Style& s) override { ...set s.axes from the data...; ticit(s.axes); }
//     void draw(PlotDevice& dev, const Style& s) override { dev.ssub(1, 1); ... }
//   };
//   MyPlot p{...};
//   if (plot_cycle(units, p, kMyBox) == CycleEnd::no_more) plot_on = 0;
#pragma once

#include <cstdint>
#include <span>

#include "plots/device.h"
#include "plots/style.h"
#include "series/fmt.h"
#include "series/io.h"

namespace tovrin {

// What the answer "n" does at a routine's menu.
enum class NAnswer {
  no_more,   // no more plots: the cycle ends with CycleEnd::no_more
  go_on,     // ends the cycle like "c"
  unknown,   // not an answer of this menu
};

// A routine's plot-options menu: its box (one format text a line, the prompt
// excluded), the style items it accepts (1 to items), what "n" does, and its
// unknown-option line (written with the two characters typed when it has a
// field for them).
struct MenuBox {
  std::span<const Format* const> lines;
  int32_t items;
  NAnswer n;
  const Format* unknown;
};

// How a cycle ended.
enum class CycleEnd { go_on, no_more };

class PlotRoutine {
 public:
  virtual ~PlotRoutine() = default;
  // After every style reset: the values drawn, the axis limits and ticks
  // (into s.axes, as a rule through ticit). May change other settings too.
  virtual void reset(Style& s) = 0;
  // One page, after the library was started (init) and before it is ended:
  // subpages, fonts, panels, data, captions.
  virtual void draw(PlotDevice& dev, const Style& s) = 0;
  // A menu item of the routine's own beyond the style items; true when it
  // was one (the menu then comes back).
  virtual bool own_item(int32_t /*item*/, Style& /*s*/, Console& /*con*/) { return false; }
  // End of input at the menu: the cycle ends as no more plots (done() follows).
  virtual void input_ended() {}
  // At the answer "s", before the picture is saved: files of the routine's
  // own that go with a saved picture (a table of the values drawn).
  virtual void saving(Units& /*units*/) {}
  // The cycle ends (continue or no more plots).
  virtual void done() {}
};

// Run a whole plot cycle on the plot device of the unit table and return how
// it ended. End of input at the menu ends it as no more plots, whatever the
// box says of "n". A save asks for the file name on the console and creates
// the file through the output guard; end of input or an empty name there
// cancels the save.
CycleEnd plot_cycle(Units& units, PlotRoutine& routine, const MenuBox& box);

// The same on a given device.
CycleEnd plot_cycle(PlotDevice& dev, Units& units, PlotRoutine& routine, const MenuBox& box);

}  // namespace tovrin
