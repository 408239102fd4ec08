// A small plot routine for the tests of the plot cycle and the devices.
#pragma once

#include <vector>

#include "plots/cycle.h"
#include "plots/ticit.h"

namespace tovrin::testing {

// A small plot: one line over the years 1901-1990 with values 0.2 to 1.09.
struct LinePlot : PlotRoutine {
  std::vector<float> x, y;
  int resets = 0;
  LinePlot() {
    for (int i = 0; i < 90; ++i) {
      x.push_back(float(1901 + i));
      y.push_back(0.2f + 0.01f * float(i));
    }
  }
  void reset(Style& s) override {
    ++resets;
    s.axes.xmin = 1900;
    s.axes.xmax = 2000;
    s.axes.ymin = 0;
    s.axes.ymax = 1.09f;
    ticit(s.axes);
  }
  void draw(PlotDevice& dev, const Style& s) override {
    dev.ssub(1, 1);
    dev.adv(0);
    dev.vpor(0.12f, 0.95f, 0.2f, 0.8f);
    dev.wind(s.axes.xmin, s.axes.xmax, s.axes.ymin, s.axes.ymax);
    dev.col0(s.frame_colour);
    dev.axes(s.axes.xmin, s.axes.ymin, "abinst", s.axes.major_x, s.axes.minor_x, "abinstv", s.axes.major_y,
             s.axes.minor_y);
    dev.col0(s.text_colour);
    dev.lab("years   ", "indices (y)", "demo plot");
    dev.col0(s.line_colour);
    dev.line(int32_t(x.size()), x.data(), y.data());
  }
};

}  // namespace tovrin::testing
