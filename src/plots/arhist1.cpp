// Pooled autoregression charts.
#include "plots/arhist1.h"

#include <cmath>
#include <string>

#include "plots/panels.h"

namespace tovrin {

namespace {

// One chart: the table column it plots, its vertical place on the page, its labels and which
// bounds go over the bars.
struct Panel {
  int column;
  float ylo, yhi;  // viewport in y
  std::string_view xlabel, ylabel, title;
  int bounds;  // 0 none, 1 large-lag bounds, 2 constant bounds
};

// The columns 0 to 3 follow the column order of ArChart; only the upper two charts carry bounds.
constexpr Panel kPanels[4] = {
    {0, 0.1f, 0.75f, " ", "coeffs", "autocorrelations", 1},
    {1, 0.1f, 0.75f, " ", "coeffs", " partial autocorrelations", 2},
    {2, 0.2f, 0.85f, "lags", "coeffs", "autoregressive model", 0},
    {3, 0.2f, 0.85f, "lags", "coeffs", "impulse response function", 0},
};

struct Charts : PlotRoutine {
  const ArChart& table;
  std::string title;
  float root;  // sqrt(n)

  Charts(const ArChart& t, std::string ttl, int32_t n) : table(t), title(std::move(ttl)), root(std::sqrt(float(n))) {}

  void reset(Style& s) override {
    s.line_colour = 1;
    s.curve_colour = 9;
    // x runs to 10.5 so the bar of lag 10, which reaches 10.4, stays inside the frame.
    s.axes.xmin = 0.0f, s.axes.xmax = 10.5f, s.axes.major_x = 1.0f, s.axes.minor_x = 0;
    s.axes.ymin = -0.5f, s.axes.ymax = 1.0f, s.axes.major_y = 0.5f, s.axes.minor_y = 0;
  }

  // Upper bounds b(1..10) of a panel.
  void bounds(int kind, float* b) const {
    // The sum grows only after a lag's bound is set, so lag L uses r(1) to r(L-1) and lag 1 gets
    // 2/sqrt(n). For n = 100 and r(1) = 0.5: lag 1 gives 0.2, lag 2 gives 2 sqrt(1.5)/10, about
    // 0.245.
    float sum = 0.0f;
    for (int lag = 1; lag <= 10; ++lag) {
      b[lag - 1] = kind == 1 ? 2.0f * std::sqrt(1.0f + 2.0f * sum) / root : 2.0f / root;
      sum += table[std::size_t(lag)][0] * table[std::size_t(lag)][0];
    }
  }

  void panel(PlotDevice& dev, const Style& s, const Panel& p) const {
    dev.adv(0);
    dev.vpor(0.2f, 0.9f, p.ylo, p.yhi);
    dev.wind(s.axes.xmin, s.axes.xmax, s.axes.ymin, s.axes.ymax);
    dev.col0(s.frame_colour);
    dev.axes(0.0f, -0.5f, "abitnr", s.axes.major_x, s.axes.minor_x, "abinstv", s.axes.major_y, s.axes.minor_y);
    dev.col0(s.text_colour);
    dev.lab(p.xlabel, p.ylabel, p.title);

    dev.col0(s.curve_colour);
    dev.psty(3);
    for (int lag = 0; lag <= 10; ++lag) {
      // Bars span lag - 0.35 to lag + 0.4; the bar of lag 0 starts at 0, the left edge of the
      // frame.
      const float left = lag == 0 ? 0.0f : float(lag) - 0.35f, right = float(lag) + 0.4f;
      const float v = table[std::size_t(lag)][std::size_t(p.column)];
      const float x[4] = {left, left, right, right}, y[4] = {0.0f, v, v, 0.0f};
      // Each bar is filled and then outlined in the curve colour.
      dev.fill(4, x, y);
      dev.line(4, x, y);
    }
    if (p.bounds > 0) {
      float lags[10], up[10], down[10];
      bounds(p.bounds, up);
      for (int k = 0; k < 10; ++k) lags[k] = float(k + 1), down[k] = -up[k];
      dev.col0(s.line_colour);
      dev.wid(float(s.curve_width));
      dev.lsty(s.line_style);
      dev.line(10, lags, up);
      dev.line(10, lags, down);
    }
    // The zero line comes last, in colour 15 with width 1 and style 1, over the feet of the bars.
    float zx[11], zy[11];
    for (int k = 0; k <= 10; ++k) zx[k] = float(k), zy[k] = 0.0f;
    dev.col0(15);
    dev.wid(1.0f);
    dev.lsty(1);
    dev.line(11, zx, zy);
  }

  void draw(PlotDevice& dev, const Style& s) override {
    page_title(dev, s, 2.3f, 0.05f, title, 2, 2);
    for (const Panel& p : kPanels) panel(dev, s, p);
  }
};

}  // namespace

CycleEnd arhist1(const ArChart& table, int32_t /*order*/, std::string_view name, int32_t n, Units& units) {
  static const MenuBox kBox = bar_box(NAnswer::go_on);
  // the name up to its last non-blank
  std::string title = std::string(trimmed(name)) + std::string(6, ' ') + "POOLED AUTOREGRESSION RESULTS";
  if (title.size() > 65) title.resize(65);
  Charts charts(table, title, n);
  return plot_cycle(units, charts, kBox);
}

}  // namespace tovrin
