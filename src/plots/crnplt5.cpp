// The gap-filling plot.
#include "plots/crnplt5.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plots/cycle.h"
#include "plots/frame.h"
#include "plots/labels.h"
#include "plots/ticit.h"
#include "series/blocks.h"

namespace tovrin {

namespace {

const Format kBox1("(//15x,'|************* plot options menu **************|')");
const Format kBox2("(15x,'| replot             [0]  minor ticks y   [11] |')");
const Format kBox3("(15x,'| background color   [1]  major ticks z   [12] |')");
const Format kBox4("(15x,'| frame color        [2]  minor ticks z   [13] |')");
const Format kBox5("(15x,'| text color         [3]  max. x          [14] |')");
const Format kBox6("(15x,'| line color         [4]  min. x          [15] |')");
const Format kBox7("(15x,'| fit  color         [5]  max. y          [16] |')");
const Format kBox8("(15x,'| line style         [6]  min. y          [17] |')");
const Format kBox9("(15x,'| curve width        [7]                  [  ] |')");
const Format kBox10("(15x,'| major ticks x      [8]                  [  ] |')");
const Format kBox11("(15x,'| minor ticks x      [9]                  [  ] |')");
const Format kBox12("(15x,'| major ticks y     [10]                  [  ] |')");
const Format kBox13("(15x,'|                                              |')");
const Format kBox14("(15x,'|            reset plot options  [99]          |')");
const Format kBox15("(15x,'|----------------------------------------------|')");
const Format kBox16("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
const Format kBox17("(15x,'|______________________________________________|')");
const Format kUnknown("(/13x,'Unknown option re-enter a valid request')");
const Format* const kLines[] = {&kBox1,  &kBox2,  &kBox3,  &kBox4,  &kBox5,  &kBox6,
                                &kBox7,  &kBox8,  &kBox9,  &kBox10, &kBox11, &kBox12,
                                &kBox13, &kBox14, &kBox15, &kBox16, &kBox17};
// The seventeen lines above make the plot-options menu; with NAnswer::no_more, the answer "n" ends
// the cycle with CycleEnd::no_more, which crnplt5 turns into plot_on = 0.
const MenuBox kBox{kLines, 17, NAnswer::no_more, &kUnknown};

// A text in a field of N characters, left-justified.
template <std::size_t N>
std::string field(std::string_view text) {
  Field<N> f;
  f.set(text);
  lalign(f.span());
  return std::string(f.view());
}

// Holds the plot data by reference, so the GapPlot must outlive the routine; reset rebuilds every
// vector and label from it at each style reset.
struct GapPlotRoutine : PlotRoutine {
  const GapPlot& p;
  std::vector<float> x, y, t;
  std::vector<std::pair<int32_t, int32_t>> runs;
  std::string title, xlab, ylab;
  explicit GapPlotRoutine(const GapPlot& plot) : p(plot) {}

  // Copy the data, find the runs, build the labels, set the limits: the
  // x axis from decade to decade, y from 0 to the largest series value.
  void reset(Style& s) override {
    // x holds the years first .. first + n - 1; series and trend are read for n values each.
    x.resize(std::size_t(p.n));
    for (int32_t i = 0; i < p.n; ++i) x[std::size_t(i)] = float(p.first + i);
    y.assign(p.series, p.series + p.n);
    t.assign(p.trend, p.trend + p.n);
    runs = gap_runs(p.gaps);
    const std::string name(trimmed(p.name));
    // Title, nine blanks and the trimmed name, left-justified in a field of 60.
    title = field<60>(std::string(p.title) + std::string(9, ' ') + name);
    xlab = field<50>(std::string(10, ' ') + std::string(trimmed(p.x_label)));
    ylab = field<50>(p.y_label);
    const int32_t last = p.first + p.n - 1;
    // Decade limits: first 1903 gives xmin 1900; last 1987 gives xmax 1990, and last 1990 gives
    // 2000.
    s.axes.xmin = float(p.first - p.first % 10);
    s.axes.xmax = float(last + 10 - last % 10);
    s.axes.ymin = 0.0f;
    s.axes.ymax = -999.0f;
    for (float v : y) s.axes.ymax = std::max(s.axes.ymax, v);
    ticit(s.axes);
  }

  // The series over m values from element k, in pieces between its missing
  // values: a year still missing is a gap in the line.
  void series(PlotDevice& dev, std::size_t k, int32_t m) const {
    std::size_t start = k;
    const std::size_t end = k + std::size_t(m);
    // The loop runs to end inclusive so the last piece is drawn too: k 0, m 5 and y[2] missing
    // draw elements 0..1 at i = 2 and 3..4 at i = 5.
    for (std::size_t i = k; i <= end; ++i) {
      if (i < end && y[i] != kMissing) continue;
      if (i > start) dev.line(int32_t(i - start), x.data() + start, y.data() + start);
      start = i + 1;
    }
  }

  void draw(PlotDevice& dev, const Style& s) override {
    const Axes& a = s.axes;
    year_frame(dev, s, xlab, ylab, title);
    dev.lsty(s.line_style);
    dev.col0(s.line_colour);
    series(dev, 0, p.n);
    dev.wid(float(s.curve_width));
    // The trend is drawn over all n years at curve width, without gaps.
    dev.line(p.n, x.data(), t.data());
    dev.wid(float(s.line_style));
    // Each run of gap years is redrawn: the series in the curve colour, the trend in the fit
    // colour, and a box from 0 to ymax around the widened run.
    for (const auto& [from, to] : runs) {
      // the run widened by a year on each side, within the series' years
      const int32_t lo = std::max(from - 1, p.first), hi = std::min(to + 1, p.first + p.n - 1);
      // A run wholly outside the series' years clamps to hi < lo and is skipped: run (2100, 2100)
      // with last year 1999 gives lo 2099, hi 1999.
      if (hi < lo) continue;
      // For run (1950, 1952) and first 1900: lo 1949, hi 1953, k 49, m 5.
      const std::size_t k = std::size_t(lo - p.first);
      const int32_t m = hi - lo + 1;
      dev.wid(float(s.curve_width));
      dev.col0(s.curve_colour);
      series(dev, k, m);
      dev.col0(s.fit_colour);
      dev.line(m, x.data() + k, t.data() + k);
      dev.col0(s.line_colour);
      dev.wid(float(s.line_style));
      const float l = float(lo), h = float(hi), top = a.ymax;
      const float left_x[2] = {l, l}, right_x[2] = {h, h}, up[2] = {0.0f, top};
      const float top_x[2] = {l, h}, top_y[2] = {top, top};
      dev.line(2, left_x, up);
      dev.line(2, right_x, up);
      dev.line(2, top_x, top_y);
    }
  }
};

}  // namespace

// Groups the gap years into runs of consecutive years, in input order: {1901, 1902, 1905} gives
// (1901, 1902) and (1905, 1905).
std::vector<std::pair<int32_t, int32_t>> gap_runs(std::span<const int32_t> years) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t y : years) {
    // Only a year one past the current run's end extends it; a repeated or lower year starts a new
    // run, so 1950, 1950 gives two runs. An empty span gives no runs.
    if (!runs.empty() && y == runs.back().second + 1)
      runs.back().second = y;
    else
      runs.emplace_back(y, y);
  }
  return runs;
}

void crnplt5(const GapPlot& p, int32_t& plot_on, Units& units) {
  GapPlotRoutine routine(p);
  if (plot_cycle(units, routine, kBox) == CycleEnd::no_more) plot_on = 0;
}

}  // namespace tovrin
