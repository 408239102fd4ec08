// Year plots of every kind on the recording device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plots/crnplt1.h"
#include "plots/plplot_device.h"
#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

// 346 years 1642-1987 (x axis 1640-1990), depths rising from 1 to 37.
struct Input {
  static constexpr int n = 346;
  std::vector<float> y1 = std::vector<float>(n), y2 = std::vector<float>(n, 0.6f), y3 = std::vector<float>(n, 0.7f),
                     z1 = std::vector<float>(n), z2 = std::vector<float>(n, 0.3f), z3 = std::vector<float>(n, 0.8f);
  std::vector<int32_t> depth = std::vector<int32_t>(n);
  CurveRecord record = {2.0f, 0.01f, 0.0f, 0.3f, 3.0f, 1.0f};
  Input() {
    for (int i = 0; i < n; ++i) {
      y1[std::size_t(i)] = 0.5f + 0.001f * float(i);  // 0.5 .. 0.845
      z1[std::size_t(i)] = 0.9f + 0.0005f * float(i);
      depth[std::size_t(i)] = 1 + i * 36 / (n - 1);
    }
  }
  YearPlot plot(int kind, int variant = 1) const {
    YearPlot p;
    p.y1 = y1.data(), p.y2 = y2.data(), p.y3 = y3.data();
    p.z1 = z1.data(), p.z2 = z2.data(), p.z3 = z3.data();
    p.counts = depth.data();
    p.n = n;
    p.first_year = 1642;
    p.variant = variant;
    p.kind = kind;
    p.name = "ca533   ";
    p.upper_title = " upper";
    p.lower_title = " lower";
    p.upper_xlabel = "years";
    p.ylabel = "measurements (y)";
    p.lower_xlabel = "years";
    p.zlabel = "indices (z)";
    p.record = &record;
    return p;
  }
};

class Crnplt1Test : public ::testing::Test {
 protected:
  void SetUp() override { units_.attach_plot_device(dev_); }
  // Draw with the answers, "c" unless given.
  void draw(const YearPlot& p, int32_t method = 0, std::vector<std::string> answers = {"c"}) {
    dev_->clear();
    for (auto& a : answers) con_.add(a);
    plot_on_ = 1;
    method_ = method;
    crnplt1(p, plot_on_, method_, units_);
  }
  // The colour of each line drawn, in order.
  std::vector<int> line_colours() const {
    std::vector<int> out;
    int colour = -1;
    for (const PlotCall& c : dev_->calls()) {
      if (c.name == "col0") colour = int(c.nums[0]);
      if (c.name == "line") out.push_back(colour);
    }
    return out;
  }
  std::vector<std::vector<double>> windows() const {
    std::vector<std::vector<double>> out;
    for (const PlotCall& c : dev_->of("wind")) out.push_back(c.nums);
    return out;
  }
  std::vector<std::string> captions() const {
    std::vector<std::string> out;
    for (const PlotCall& c : dev_->of("mtex")) out.push_back(c.texts[1]);
    return out;
  }
  ScriptConsole con_;
  Units units_{con_};
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>();
  int32_t plot_on_ = 1, method_ = 0;
  Input in_;
};

// Every kind: its subpages, the colour of each line in drawing order (line
// colour 15, curve colour 1, fit colour 9, frame 15, symbol colour 9 after a
// reset) and the vertical limits of its panels (maxima rounded by the axis
// rules: 0.845 -> 1.0, 1.0725 -> 1.5, depth 37 -> 40).
TEST_F(Crnplt1Test, EveryKind) {
  struct Case {
    int kind, variant;
    int down;
    std::vector<int> colours;
    std::vector<std::pair<double, double>> vertical;
  };
  const Case cases[] = {
      {1, 1, 2, {15, 9, 1, 15, 1, 15}, {{0, 1.0}, {0, 1.5}}},
      {2, 1, 2, {15, 1, 15, 1}, {{0, 1.0}, {0, 1.5}}},
      {3, 1, 3, {15, 1, 15, 15, 1, 15, 15}, {{0, 1.0}, {0, 1.5}, {0, 40}}},
      {4, 1, 2, {15, 1, 15, 1}, {{0, 1.0}, {0, 1.5}}},
      {5, 3, 2, {15, 15, 1}, {{0, 1.0}, {0, 1.0}}},
      // y 0.5 .. 0.845 -> 1.0; z 0.9 .. 1.0725 -> 1.5
      {6, 1, 2, {15, 1, 15, 1, 15}, {{0.5, 1.0}, {0.9, 1.5}}},
      // line colour 9 in kind 7; zero lines in the frame colour
      // z from min z1 (0.9) to max z2 (0.3, rounded to 0.5)
      {7, 2, 2, {9, 1, 15, 9, 1, 15}, {{0.5, 1.0}, {0.9, 0.5}}},
      {8, 2, 2, {15, 1, 9, 15, 1, 9}, {{0.5, 1.0}, {0.3, 0.5}}},
      {9, 1, 2, {1, 1, 15, 9, 1, 1, 15, 9}, {{0, 1.0}, {0, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    Input in;
    if (c.kind == 5)
      for (int i = 0; i < Input::n; ++i) in.y2[std::size_t(i)] = float(1642 + i);  // window years
    draw(in.plot(c.kind, c.variant), 1);
    const auto sub = dev_->of("ssub");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].nums, (std::vector<double>{1, double(c.down)}));
    EXPECT_EQ(line_colours(), c.colours);
    const auto w = windows();
    ASSERT_EQ(w.size(), c.vertical.size());
    for (std::size_t k = 0; k < w.size(); ++k) {
      EXPECT_EQ(w[k][0], 1640);
      EXPECT_EQ(w[k][1], 1990);
      EXPECT_NEAR(w[k][2], c.vertical[k].first, 1e-5) << "panel " << k;
      EXPECT_NEAR(w[k][3], c.vertical[k].second, 1e-5) << "panel " << k;
    }
    EXPECT_EQ(plot_on_, 1);
  }
}

// Kind 3: the sample-depth panel runs 0 .. 40 with major step 10 and minor
// count 4 (depth 37: remainder 7 > 5 rounds up to 40; width 40), labelled
// "samples (z2)"; it starts at 0 so that the years of depth 1 (1642 ..) stand
// above its frame. Its menu shows the items 22 and 23, which change its limits.
TEST_F(Crnplt1Test, SampleDepthPanel) {
  draw(in_.plot(3), 0, {"22", "60", "0", "c"});
  const auto ax = dev_->of("axes");
  ASSERT_EQ(ax.size(), 6u);
  EXPECT_EQ(ax[2].nums, (std::vector<double>{1640, 0, 50, 5, 10, 4}));
  EXPECT_EQ(windows()[2][2], 0);
  EXPECT_EQ(dev_->of("line")[5].arrays[1][0], 1.0f);  // depth 1 in 1642, above the axis
  EXPECT_EQ(ax[5].nums[5], 4);  // the ticks stay after the change
  EXPECT_EQ(windows()[5][3], 60);
  const auto labs = dev_->of("lab");
  EXPECT_EQ(labs[0].texts, (std::vector<std::string>{"", "measurements (y)", "ca533 upper"}));
  EXPECT_EQ(labs[1].texts, (std::vector<std::string>{"", "indices (z)", "ca533 lower"}));
  EXPECT_EQ(labs[2].texts, (std::vector<std::string>{"years", "samples (z2)", ""}));
  EXPECT_NE(con_.output().find("| sample depth plot       max z2          [22] |"), std::string::npos);
  EXPECT_NE(con_.output().find("change z2 axis max value from:   40.000"), std::string::npos);
  // the reference line at the mean of y1 (variant 1): (0.5 + 0.845) / 2
  const auto lines = dev_->of("line");
  EXPECT_NEAR(lines[2].arrays[1][0], 0.6725, 1e-4);
}

// Kind 1: the fit's captions by the growth-curve option the fit used: the
// curve's name, its formula and its coefficients from the record (a, b, c,
// the asymptote k, p, and a tag that the captions do not read), p only where
// it is the pith offset of the curve; for a smoother or spline its window.
// The values are the record's, written with 3 decimals and the rates and
// slopes with 5 (worked by hand).
TEST_F(Crnplt1Test, FitCaptions) {
  struct Case {
    int32_t method;
    CurveRecord record;
    int32_t window;
    std::vector<std::string> captions;
  };
  const float huge = 3.0e9f;  // a pith offset no integer field holds
  const Case cases[] = {
      // the search's 18 steps in the pith offset and the series sum in the tag are not shown
      {1, {0.661f, 0.012f, 0, 0.32f, 18, 412.5f}, 0,
       {"negative exponential curve", "f(i)=a*exp(-b*t(i))+k", "a = 0.661  b = 0.01200", "k = 0.320"}},
      {3, {2.0f, 0.0004f, 0, -0.5f, 0, 0}, 0,
       {"negative exponential curve", "f(i)=a*exp(-b*t(i))+k", "a = 2.000  b = 0.00040", "k = -0.500"}},
      {4, {0, 0, -0.004f, 2.67f, 0, 0}, 0,
       {"linear regression curve", "f(i)=c*t(i)+k", "c = -0.00400", "k = 2.670"}},
      {6, {0, 0, 0, 1.234f, 0, 0}, 0, {"horizontal mean curve", "f(i)=k", "k = 1.234"}},
      {7, {0.5f, 0.8f, 0.012f, 0.25f, 12.7f, 7}, 0,
       {"hugershoff curve", "f(i)=a*t(i+p)**b*exp(-c*t(i+p))+k", "a = 0.500  b = 0.800",
        "c = 0.01200  k = 0.250  p = 12"}},
      {8, {0.5f, 1.0f, 0.02f, 0.1f, -3.2f, 8}, 0,
       {"general exponential curve", "f(i)=a*t(i+p)*exp(-c*t(i+p))+k", "a = 0.500  c = 0.02000", "k = 0.100  p = -3"}},
      {7, {0.5f, 0.8f, 0.012f, 0.25f, huge, 7}, 0,
       {"hugershoff curve", "f(i)=a*t(i+p)**b*exp(-c*t(i+p))+k", "a = 0.500  b = 0.800",
        "c = 0.01200  k = 0.250  p = ****"}},
      // smoothers and splines: the window the fit used (the record holds none)
      {50, {}, 50, {"cubic smoothing spline", "  50 yr. low-pass filter"}},
      {-67, {}, 134, {"cubic smoothing spline", " 134 yr. low-pass filter"}},
      {-3, {}, 21, {"median filter sharpener", "  21 yr. median filter"}},
      {-4, {0, 0, 0, 0, 0, -2}, 35, {"lowess robust smoother", "  35 yr. lowess smooth"}},
      {-5, {}, 5, {"friedman super smoother", "       alpha = 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Input in;
    in.z3[0] = -999.0f;  // no first linearised fit
    in.record = c.record;
    YearPlot p = in.plot(1);
    p.window = c.window;
    draw(p, c.method);
    EXPECT_EQ(captions(), c.captions);
    EXPECT_EQ(method_, c.method);
  }
  // a first linearised fit: its two captions first
  draw(in_.plot(1), 1);
  EXPECT_EQ(captions()[0], "first linearized fit");
  EXPECT_EQ(captions()[1], "final non-linear fit");
  Input in;
  in.z3[0] = -999.0f;
  in.z2[0] = 0.0f;
  draw(in.plot(1), 1);
  EXPECT_EQ(line_colours(), (std::vector<int>{15, 1, 15}));
  EXPECT_EQ(dev_->of("line").back().arrays[1][0], 1.0f);
  // a negative exponential that came out without a rate: a line, and the method says so
  in.record = {0.0f, 0.0f, 0.001f, 0.2f, 0.0f, 0.0f};
  draw(in.plot(1), 2);
  EXPECT_EQ(captions(), (std::vector<std::string>{"linear regression curve", "f(i)=c*t(i)+k", "c = 0.00100",
                                                   "k = 0.200"}));
  EXPECT_EQ(method_, 4);
}

// The autoregressive outliers: pen width 1, no curve name, the 1.0 line of
// the lower panel in the curve colour, and a one-line legend above the upper
// panel naming the series (line colour) and its curve (curve colour).
TEST_F(Crnplt1Test, AutoregressiveOutliersWithLegend) {
  YearPlot p = in_.plot(1);
  p.lower_title = " autoregressive outliers";
  p.line_name = "with outliers";
  p.curve_name = "without outliers";
  draw(p, 0);
  EXPECT_EQ(dev_->of("wid")[0].nums[0], 1);
  EXPECT_EQ(line_colours().back(), 1);
  std::vector<std::pair<std::string, int>> legend;
  int colour = -1;
  for (const PlotCall& c : dev_->calls()) {
    if (c.name == "col0") colour = int(c.nums[0]);
    if (c.name == "mtex" && c.nums[0] == 0.5) legend.emplace_back(c.texts[1], colour);
  }
  EXPECT_EQ(legend, (std::vector<std::pair<std::string, int>>{{"with outliers", 15}, {"without outliers", 1}}));
  EXPECT_EQ(captions()[2], "");  // no curve name
  // a plot without names has no legend
  draw(in_.plot(1), 1);
  for (const PlotCall& c : dev_->of("mtex")) EXPECT_NE(c.nums[0], 0.5);
}

// Kind 8 with every outlier at 1.0: lower limits 0 and 2.5, no 1.0 line there.
TEST_F(Crnplt1Test, EveryOutlierAtOne) {
  Input in;
  in.z2.assign(Input::n, 1.0f);
  draw(in.plot(8, 2));
  EXPECT_EQ(windows()[1][2], 0);
  EXPECT_EQ(windows()[1][3], 2.5);
  EXPECT_EQ(line_colours(), (std::vector<int>{15, 1, 9, 15, 1}));
}

// "n" at the menu, or end of input there: no more plots.
TEST_F(Crnplt1Test, NoMorePlots) {
  draw(in_.plot(2), 0, {"n"});
  EXPECT_EQ(plot_on_, 0);
  draw(in_.plot(2), 0, {});
  EXPECT_EQ(plot_on_, 0);
  draw(in_.plot(2), 0, {"y"});
  EXPECT_EQ(plot_on_, 1);
}


// A span too short for its splines: the summary marks them -999 and the
// chronologies (kind 3) and segment lengths (kind 4) are drawn without them.
TEST_F(Crnplt1Test, SplinesMarkedNotDrawnAreLeftOut) {
  for (int kind : {3, 4}) {
    Input in;
    draw(in.plot(kind));
    const std::size_t with = dev_->of("line").size();
    in.y2[0] = in.z2[0] = -999.0f;
    draw(in.plot(kind));
    EXPECT_EQ(dev_->of("line").size(), with - 2) << kind;
    for (const PlotCall& c : dev_->of("line")) EXPECT_NE(c.arrays[1][0], -999.0f) << kind;
  }
}

// Every kind through the plotting library as PostScript: one page each, with
// its titles as PostScript text.
class Crnplt1PostScript : public testing::TempDirTest {};

TEST_F(Crnplt1PostScript, EveryKind) {
  units_.attach_plot_device(std::make_shared<PlplotDevice>(units_, "psc"));
  Input in;
  for (int i = 0; i < Input::n; ++i) in.y2[std::size_t(i)] = 0.6f;
  for (int kind = 1; kind <= 9; ++kind) {
    Input k = in;
    if (kind == 5)
      for (int i = 0; i < Input::n; ++i) k.y2[std::size_t(i)] = float(1642 + i);
    con_.add("c");
    int32_t plot_on = 1, method = 1;
    crnplt1(k.plot(kind), plot_on, method, units_);
    const std::string ps = slurp("tovrin_plot_00" + std::to_string(kind) + ".ps");
    EXPECT_NE(ps.find("(ca533 upper) show"), std::string::npos) << kind;
    EXPECT_NE(ps.find("(ca533 lower) show"), std::string::npos) << kind;
    EXPECT_EQ(ps.find("showpage"), ps.rfind("showpage")) << kind;  // one page
  }
  EXPECT_NE(slurp("tovrin_plot_003.ps").find("(samples \\(z2\\)) show"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
