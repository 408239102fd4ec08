// The loadings charts on the recording device.
#include "plots/loads1.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plots/recording.h"

namespace tovrin {
namespace {

class Loads1Test : public ::testing::Test {
 protected:
  void SetUp() override { units_.attach_plot_device(dev_); }
  // n series by four columns, the columns given, the rest zero.
  static std::vector<float> columns(int n, const std::vector<std::vector<float>>& given) {
    std::vector<float> v(std::size_t(4 * n), 0.0f);
    for (std::size_t k = 0; k < given.size(); ++k)
      for (std::size_t i = 0; i < given[k].size(); ++i) v[k * std::size_t(n) + i] = given[k][i];
    return v;
  }
  int32_t plot(const LoadingsPage& page, std::vector<std::string> answers, int32_t selection = 3) {
    for (auto& a : answers) con_.add(a);
    loads1(page, selection, units_);
    return selection;
  }
  std::vector<std::string> captions() const {
    std::vector<std::string> v;
    for (const auto& c : dev_->of("lab")) v.push_back(c.texts[2]);
    return v;
  }
  ScriptConsole con_;
  Units units_{con_};
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

// Three series, two components on the last page of k = 2. The loadings run
// from -0.7 to 0.7: ticit rounds y max up to 1.0 (0.7 is above the half
// unit), the width 1.7 gives major 0.5 and minor 4; x from 0 to 3 with a tick
// at every bar (n <= 10). Bars of width 3/3 = 1 from 0 to each loading, the
// zero line over x = 0 to 3, the captions "PC_", the number, the percent in
// f5.2 and "%" in column 12.
TEST_F(Loads1Test, TwoComponentsOfThreeSeries) {
  const auto cols = columns(3, {{0.6f, 0.5f, 0.62f}, {-0.7f, 0.1f, 0.7f}});
  const LoadingsPage page{cols, 3, " raw measurements common period principal components", {60.0f, 25.5f, 0, 0}, {1, 2, 0, 0}, 1, 2};
  EXPECT_EQ(plot(page, {"c"}), 3);
  ASSERT_EQ(dev_->pages(), 1);
  const auto mtex = dev_->of("mtex");
  ASSERT_EQ(mtex.size(), 1u);
  EXPECT_EQ(mtex[0].texts, (std::vector<std::string>{"t", " raw measurements common period principal components"}));
  EXPECT_EQ(mtex[0].nums, (std::vector<double>{double(2.8f), double(0.05f), 0.0}));
  EXPECT_EQ(captions(), (std::vector<std::string>{"PC_1 60.00 %", "PC_2 25.50 %"}));
  const auto wind = dev_->of("wind");
  ASSERT_EQ(wind.size(), 2u);
  EXPECT_EQ(wind[0].nums[0], 0.0);
  EXPECT_EQ(wind[0].nums[1], 3.0);
  EXPECT_FLOAT_EQ(float(wind[0].nums[2]), -0.7f);
  EXPECT_FLOAT_EQ(float(wind[0].nums[3]), 1.0f);
  const auto axes = dev_->of("axes");
  EXPECT_EQ(axes[0].texts, (std::vector<std::string>{"abitnr", "abinstv"}));
  EXPECT_EQ(axes[0].nums[2], 1.0);  // x major
  EXPECT_EQ(axes[0].nums[3], 0.0);  // x minor
  EXPECT_EQ(axes[0].nums[4], 0.5);  // y major
  EXPECT_EQ(axes[0].nums[5], 4.0);  // y minor
  // the upper panels' viewports, x label blank
  const auto vpor = dev_->of("vpor");
  ASSERT_EQ(vpor.size(), 3u);
  EXPECT_EQ(vpor[1].nums, (std::vector<double>{0.2f, 0.9f, 0.1f, 0.75f}));
  EXPECT_EQ(dev_->of("lab")[0].texts[0], "");
  const auto fills = dev_->of("fill");
  ASSERT_EQ(fills.size(), 6u);
  EXPECT_EQ(fills[1].arrays, (std::vector<std::vector<float>>{{1, 1, 2, 2}, {0, 0.5f, 0.5f, 0}}));
  EXPECT_EQ(fills[3].arrays[1], (std::vector<float>{0, -0.7f, -0.7f, 0}));
  const auto lines = dev_->of("line");
  ASSERT_EQ(lines.size(), 8u);  // per panel three bar outlines and the zero line
  EXPECT_EQ(lines[3].arrays, (std::vector<std::vector<float>>{{0, 1, 2, 3}, {0, 0, 0, 0}}));
  EXPECT_EQ(dev_->of("psty")[0].nums[0], 3);
  EXPECT_EQ(dev_->of("adv").size(), 4u);  // the page, panel 1, and the end of each panel
  EXPECT_EQ(dev_->of("ssub").back().nums, (std::vector<double>{2, 2}));
}

// Which panels a page draws: up to the first with percent 0 or a component
// past the retained ones.
TEST_F(Loads1Test, PanelsUpToTheFirstEmptyOne) {
  const auto cols = columns(2, {{0.5f, 0.5f}, {0.5f, -0.5f}, {0.1f, 0.2f}, {0.3f, 0.3f}});
  struct Case {
    std::array<float, 4> percent;
    std::array<int32_t, 4> number;
    int32_t retained;
    std::size_t panels;
  };
  const Case cases[] = {
      {{40, 30, 20, 10}, {5, 6, 7, 8}, 8, 4},  // a full page
      {{40, 30, 20, 0}, {5, 6, 7, 0}, 7, 3},   // three retained on the last page
      {{0, 30, 20, 10}, {5, 6, 7, 8}, 8, 0},   // percent 0 in panel 1: the title only
      {{40, 30, 20, 10}, {9, 6, 7, 8}, 8, 0},  // the first component past the retained
      {{40, 30, 20, 10}, {5, 9, 7, 8}, 8, 1},  // panel 2 fails, panel 3 would pass
  };
  for (const Case& c : cases) {
    dev_->clear();
    const LoadingsPage page{cols, 2, "t", c.percent, c.number, 1, c.retained};
    plot(page, {"c"});
    EXPECT_EQ(dev_->of("lab").size(), c.panels) << c.retained << " " << c.number[0];
    EXPECT_EQ(dev_->of("mtex").size(), 1u);
  }
}

// Varimax factors keep y from -0.5 to 1.0 (major 0.5, minor 1) whatever the
// loadings; 11 series give "abitnrs" with the x ticks of ticit (0 to 11:
// 10 and 10); two-digit numbers touch the percent.
TEST_F(Loads1Test, VarimaxRangeManySeriesAndTwoDigitNumbers) {
  std::vector<float> a(11, 0.3f);
  a[4] = -0.7f;
  const auto cols = columns(11, {a});
  const LoadingsPage page{cols, 11, " raw measurements common period varimax factors", {12.5f, 0, 0, 0}, {12, 0, 0, 0}, 2, 12};
  plot(page, {"c"});
  EXPECT_EQ(captions(), (std::vector<std::string>{"VF_1212.50 %"}));
  const auto wind = dev_->of("wind");
  ASSERT_EQ(wind.size(), 1u);
  EXPECT_EQ(wind[0].nums, (std::vector<double>{0, 11, -0.5, 1.0}));
  const auto axes = dev_->of("axes");
  EXPECT_EQ(axes[0].texts[0], "abitnrs");
  EXPECT_EQ(axes[0].nums, (std::vector<double>{0, -0.5, 10, 10, 0.5, 1}));
  // the lower-left panel's labels and viewport belong to panel 1 all the same
  EXPECT_EQ(dev_->of("lab")[0].texts[1], "loadings");
}

// "n" (shown or not in the box) turns the selection: 0 from 5 or less, 5
// from 6, unchanged above 6; "c" leaves it; end of input acts as "n". The
// zero line follows the curve width, 1 after a reset; unknown answers are
// named.
TEST_F(Loads1Test, AnswersAndTheSelection) {
  const auto cols = columns(2, {{0.5f, 0.6f}});
  const LoadingsPage page{cols, 2, "t", {50, 0, 0, 0}, {1, 0, 0, 0}, 1, 1};
  const std::pair<int32_t, int32_t> n_cases[] = {{3, 0}, {2, 0}, {6, 5}, {7, 7}};
  for (auto [before, after] : n_cases) EXPECT_EQ(plot(page, {"n"}, before), after) << before;
  EXPECT_EQ(plot(page, {"c"}, 3), 3);
  int32_t selection = 2;
  EXPECT_FALSE(loads1(page, selection, units_));  // end of input: no more pages either
  EXPECT_EQ(selection, 0);
  con_.add("n");
  selection = 3;
  EXPECT_TRUE(loads1(page, selection, units_));
  dev_->clear();
  plot(page, {"7", "3", "0", "99", "x1", ""});
  std::vector<double> widths;
  int line = 0;
  for (const PlotCall& c : dev_->calls()) {
    if (c.name == "init") line = 0;
    if (c.name == "line" && ++line == 3) widths.push_back(-1);  // the zero line follows the bars
    if (c.name == "wid") widths.push_back(c.nums[0]);
  }
  // per page: the zero line's width, then back to 1
  EXPECT_EQ(widths, (std::vector<double>{1, -1, 1, 3, -1, 1, 1, -1, 1}));
  EXPECT_NE(con_.output().find("Unknown option x1 re-enter a valid choise"), std::string::npos);
  EXPECT_NE(con_.output().find("| background color   [1] bar fill  color    [5] |"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
