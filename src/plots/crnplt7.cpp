/*
 * Draws the biweight weights plot. The constructor copies the three curves and pads the texts,
 * reset puts the axes on whole decades and 0 to 1, and draw lays one framed panel with the median,
 * lower and top curves on it. crnplt7 hands the routine to the plot cycle with the fit menu.
 */
#include "plots/crnplt7.h"

#include <string>
#include <vector>

#include "plots/panels.h"
#include "plots/cycle.h"
#include "plots/labels.h"
#include "plots/ticit.h"

namespace tovrin {

namespace {

// Left-justified text of a field of `width` characters.
std::string field(std::string text, std::size_t width) {
  // Pads a short text with blanks, or cuts a long one, to exactly width characters; lalign then
  // moves its first non-blank to the front.
  text.resize(width, ' ');
  lalign(std::span<char>(text.data(), text.size()));
  return text;
}

struct WeightsPlot : PlotRoutine {
  std::vector<float> x, median, lower, top;
  std::string title, x_label, y_label;
  int32_t first = 0, last = 0;

  explicit WeightsPlot(const WeightsPlotData& d) : first(d.first), last(d.first + d.n - 1) {
    for (int32_t i = 0; i < d.n; ++i) x.push_back(float(d.first + i));
    median.assign(d.median, d.median + d.n);
    lower.assign(d.lower, d.lower + d.n);
    top.assign(d.top, d.top + d.n);
    title = field(std::string(d.title) + std::string(9, ' ') + std::string(trimmed(d.name)), 70);
    x_label = field(std::string(10, ' ') + std::string(trimmed(d.x_label)), 50);
    y_label = field(std::string(d.y_label), 50);
  }
  void reset(Style& s) override {
    // Years 1903 to 1987 give 1900 to 1990 (1987 + 10 - 7); a last year already on a decade, such
    // as 1990, still gains ten, giving 2000.
    s.axes.xmin = float(first - first % 10);
    s.axes.xmax = float(last + 10 - last % 10);
    s.axes.ymin = 0.0f;
    s.axes.ymax = 1.0f;
    ticit(s.axes);
  }
  void draw(PlotDevice& dev, const Style& s) override {
    const Axes& a = s.axes;
    const int32_t n = int32_t(x.size());
    dev.fontld(1);
    dev.font(1);
    dev.ssub(1, 1);
    panel_frame(dev, s, {0.12f, 0.95f, 0.20f, 0.80f}, a.ymin, a.ymax, a.major_y, a.minor_y, x_label, y_label, title);
    dev.lsty(s.line_style);
    dev.col0(s.curve_colour);
    dev.wid(float(s.curve_width));
    dev.line(n, x.data(), median.data());
    dev.col0(s.line_colour);
    dev.wid(float(s.line_style));
    dev.line(n, x.data(), lower.data());
    dev.col0(s.fit_colour);
    dev.line(n, x.data(), top.data());
  }
};

}  // namespace

void crnplt7(const WeightsPlotData& d, Units& units) {
  WeightsPlot plot(d);
  plot_cycle(units, plot, fit_box());
}

}  // namespace tovrin
