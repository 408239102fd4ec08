// The transform statistics charts.
#include "plots/power1.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plots/cycle.h"
#include "plots/labels.h"
#include "plots/panels.h"
#include "plots/ticit.h"
#include "series/stats.h"
#include "series/transform_columns.h"

namespace tovrin {

namespace {

const Format kBox1("(//15x,'|************** plot options menu *************|')");
const Format kBox2("(15x,'| replot            [0] line color         [4] |')");
const Format kBox3("(15x,'| background color  [1] bar fill  color   [21] |')");
const Format kBox4("(15x,'| frame color       [2] curve style        [6] |')");
const Format kBox5("(15x,'| text color        [3] curve width        [7] |')");
const Format kBox6("(15x,'|                                              |')");
const Format kBox7("(15x,'|           reset plot options   [99]          |')");
const Format kBox8("(15x,'|----------------------------------------------|')");
const Format kBox9("(15x,'|              [s]ave  [c]ontinue              |')");
const Format kBox10("(15x,'|______________________________________________|')");
const Format kUnknown("(/13x,'Unknown option re-enter a valid number or letter')");
const Format* const kLines[] = {&kBox1, &kBox2, &kBox3, &kBox4, &kBox5,
                                &kBox6, &kBox7, &kBox8, &kBox9, &kBox10};
const MenuBox kBox{kLines, 21, NAnswer::unknown, &kUnknown};

// One panel: its column of the transform statistics, labels and the place of
// its median caption.
struct Panel {
  // The column of t2 drawn as bars.
  TransformColumn column;
  const char* y_label;
  const char* title;
  // A negative displacement puts the median caption below the top edge, inside the frame.
  float caption_disp;
  // Only the after-transformation panels draw a line at zero.
  bool zero_line;
};
// Each panel advances to the next of the 2 x 2 subpages set by page_title, so this order is the
// order on the page.
constexpr Panel kPanels[4] = {
    {kSkewBeforeColumn, "SKEW", "BEFORE TRANSFORMATION SKEW", -0.05f, false},
    {kSpreadLevelBeforeColumn, "CORRELATION", "SPREAD VS. LEVEL CORRELATION", -0.03f, false},
    {kSkewAfterColumn, "SKEW", "AFTER TRANSFORMATION SKEW", -0.02f, true},
    {kSpreadLevelAfterColumn, "CORRELATION", "SPREAD VS. LEVEL CORRELATION", -0.01f, true},
};

// This is the routine plot_cycle draws and redraws. It keeps a reference to t2, so t2 must outlive
// the cycle, as it does inside power1.
struct TransformCharts : PlotRoutine {
  const Tsi2& t2;
  int32_t nc;
  TransformCharts(const Tsi2& t, int32_t n) : t2(t), nc(n) {}

  void reset(Style&) override {}  // every range is computed at each drawing

  void draw(PlotDevice& dev, const Style& s) override {
    static const Format kMedian("('MEDIAN:',f7.2)");
    // Series i is drawn at x = i + 1.
    const auto count = static_cast<std::size_t>(nc);
    std::vector<float> x(count), line(count), copy(count);
    for (int32_t i = 0; i < nc; ++i) x[std::size_t(i)] = float(i + 1);
    page_title(dev, s, 2.3f, 0.3f, "DATA TRANSFORM STATISTICS", 2, 2);
    for (const Panel& panel : kPanels) {
      const float* v = t2.column(panel.column);
      Axes a;
      // one series place beyond the first and the last series, so that no
      // bar is cut by the frame (and a single series has a window around it)
      a.xmin = 0.0f;
      a.xmax = float(nc + 1);
      // ymin starts at 0 and ymax at -9999, so the lower limit is never above zero. For example,
      // values 0.2 and 0.8 give 0 to 0.8, while -0.3 and -0.1 give -0.3 to -0.1.
      a.ymin = 0.0f;
      a.ymax = -9999.0f;
      for (int32_t i = 0; i < nc; ++i) a.ymin = std::min(a.ymin, v[i]), a.ymax = std::max(a.ymax, v[i]);
      // ticit fills in the tick steps and minor ticks used by the axes below.
      ticit(a);
      dev.adv(0);
      dev.vpor(0.18f, 0.96f, 0.15f, 0.75f);
      dev.wind(a.xmin, a.xmax, a.ymin, a.ymax);
      dev.col0(s.frame_colour);
      // The axes cross at the window's lower-left corner; only the y options ask for minor ticks
      // ("s") and upright labels ("v").
      dev.axes(a.xmin, a.ymin, "abitnr", a.major_x, a.minor_x, "abinstv", a.major_y, a.minor_y);
      dev.col0(s.text_colour);
      dev.lab("SERIES", panel.y_label, panel.title);
      dev.psty(3);
      dev.col0(s.symbol_colour);
      for (int32_t i = 0; i < nc; ++i) {
        // Each bar is 0.2 wide and centred on its series, running from 0 to its value. Series 2
        // with value 0.5, for instance, covers x 1.9 to 2.1 and y 0 to 0.5. The same four corners
        // are filled and then outlined.
        const float l = float(i + 1) - 0.1f, r = float(i + 1) + 0.1f;
        const float bx[4] = {l, l, r, r}, by[4] = {0.0f, v[i], v[i], 0.0f};
        dev.fill(4, bx, by);
        dev.line(4, bx, by);
      }
      if (panel.zero_line) {
        std::fill(line.begin(), line.end(), 0.0f);
        dev.line(nc, x.data(), line.data());
      }
      std::copy_n(v, nc, copy.begin());
      float med, upper, lower, spread, lo, hi;
      // mfs gets a copy of the column; only its median, upper and lower values are used.
      mfs(copy.data(), nc, med, upper, lower, spread, lo, hi);
      dev.col0(s.line_colour);
      // The median runs across every series in the line colour, and the upper and lower values
      // follow in the curve colour.
      std::fill(line.begin(), line.end(), med);
      dev.line(nc, x.data(), line.data());
      dev.col0(s.curve_colour);
      std::fill(line.begin(), line.end(), upper);
      dev.line(nc, x.data(), line.data());
      std::fill(line.begin(), line.end(), lower);
      dev.line(nc, x.data(), line.data());
      Field<50> caption;
      std::string m = kMedian.write({med});
      if (!m.empty() && m.back() == '\n') m.pop_back();
      caption.set(m);
      lalign(caption.span());
      dev.col0(s.text_colour);
      // The caption is left-justified at 36% of the width, at the panel's own displacement inside
      // the frame.
      dev.mtex("t", panel.caption_disp, 0.36f, 0.0f, caption.view());
    }
  }
};

}  // namespace

void power1(const Tsi2& t2, int32_t nc, Units& units) {
  // With no series, nothing is drawn and no menu is shown.
  if (nc < 1) return;
  TransformCharts routine(t2, nc);
  // plot_cycle draws, then shows kBox until the user goes on.
  plot_cycle(units, routine, kBox);
}

}  // namespace tovrin
