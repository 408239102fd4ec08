// Principal-component loadings charts.
#include "plots/loads1.h"

#include <algorithm>
#include <vector>

#include "plots/panels.h"
#include "plots/pcpage.h"
#include "plots/ticit.h"

namespace tovrin {

namespace {

// Holds the page by reference, so the page must outlive the plot cycle.
struct Charts : PlotRoutine {
  const LoadingsPage& page;
  Axes axes;  // set once per call
  std::vector<float> zero_x, zero_y;

  explicit Charts(const LoadingsPage& p) : page(p) {
    const std::size_t n = std::size_t(p.n);
    float lo = 9999.0f, hi = -9999.0f;
    // The y range spans all four columns, including those of panels that are not drawn, so every
    // panel shares one scale.
    for (std::size_t k = 0; k < 4 * n; ++k) lo = std::min(lo, p.loadings[k]), hi = std::max(hi, p.loadings[k]);
    axes.xmin = 0.0f, axes.xmax = float(p.n);
    axes.ymin = lo, axes.ymax = hi;
    axes.zmin = 0.0f, axes.zmax = 10.0f;
    ticit(axes);
    // n + 1 points at x = 0 to n, one per bar edge, so the zero line crosses the whole window.
    for (std::size_t i = 0; i <= n; ++i) zero_x.push_back(float(i)), zero_y.push_back(0.0f);
    // Varimax factors override ticit's y limits and major step after it ran.
    if (p.type == kVarimaxFactors) axes.ymin = -0.5f, axes.ymax = 1.0f, axes.major_y = 0.5f, axes.minor_y = 1;
    // ten series or fewer: a tick at every bar
    if (p.n <= 10) axes.major_x = 1.0f, axes.minor_x = 0;
  }

  bool input_over = false;
  void input_ended() override { input_over = true; }

  // Each reset restores the axes computed once in the constructor, so 99 undoes every style change
  // to them.
  void reset(Style& s) override {
    s.axes = axes;
    s.curve_width = 1;
  }

  void panel(PlotDevice& dev, const Style& s, int k) const {
    const Axes& a = s.axes;
    // Panels 0 and 1 form the upper row: their viewport sits lower and they get no x label.
    const bool upper = k < 2;
    if (k == 0) dev.adv(0);
    dev.vpor(0.2f, 0.9f, upper ? 0.1f : 0.2f, upper ? 0.75f : 0.85f);
    dev.wind(a.xmin, a.xmax, a.ymin, a.ymax);
    dev.col0(s.frame_colour);
    dev.axes(a.xmin, a.ymin, page.n <= 10 ? "abitnr" : "abitnrs", a.major_x, a.minor_x, "abinstv", a.major_y,
             a.minor_y);
    dev.col0(s.text_colour);
    dev.lab(upper ? " " : "series", "loadings", pc_caption(page.type, page.number[std::size_t(k)], page.percent[std::size_t(k)]));
    // bars from 0 to the loading, filled and outlined
    const float w = a.xmax / float(page.n);
    // Column k starts at k·n in the column-major array.
    const float* col = page.loadings.data() + std::size_t(k) * std::size_t(page.n);
    dev.col0(s.curve_colour);
    dev.psty(3);
    for (int32_t i = 1; i <= page.n; ++i) {
      const float l = col[i - 1], x0 = float(i - 1) * w, x1 = float(i) * w;
      // The corners go from the zero line to the loading and back, so fill and outline share one
      // polygon.
      const float x[4] = {x0, x0, x1, x1}, y[4] = {0.0f, l, l, 0.0f};
      dev.fill(4, x, y);
      dev.line(4, x, y);
    }
    dev.col0(s.line_colour);
    dev.wid(float(s.curve_width));
    dev.lsty(s.line_style);
    dev.line(page.n + 1, zero_x.data(), zero_y.data());
    dev.col0(s.curve_colour);
    // Pen width, style and colour go back to the bar settings for the next panel.
    dev.wid(1.0f);
    dev.lsty(1);
    dev.adv(0);
  }

  void draw(PlotDevice& dev, const Style& s) override {
    page_title(dev, s, 2.8f, 0.05f, page.title, 2, 2);
    for (int k = 0; k < 4; ++k) {
      // Drawing stops at the first empty slot or component past the retained ones; later panels
      // are skipped even if filled.
      if (page.percent[std::size_t(k)] == 0.0f || page.number[std::size_t(k)] > page.retained) break;
      panel(dev, s, k);
    }
  }
};

}  // namespace

bool loads1(const LoadingsPage& page, int32_t& selection, Units& units) {
  static const MenuBox kBox = bar_box(NAnswer::no_more);
  Charts charts(page);
  if (plot_cycle(units, charts, kBox) == CycleEnd::go_on) return true;
  selection = summary_plots_after_no_more(selection);
  // Reached after "n" or end of input; false only when the input ended.
  return !charts.input_over;
}

}  // namespace tovrin
