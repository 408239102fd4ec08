// The gap-filling plot and the transform statistics charts, on the recording
// device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plots/crnplt5.h"
#include "plots/power1.h"
#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

class TransformPlots : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    units_.attach_plot_device(dev_);
  }
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

TEST(GapRuns, ConsecutiveYearsMakeOneRun) {
  using Runs = std::vector<std::pair<int32_t, int32_t>>;
  const std::vector<int32_t> mixed = {1950, 1951, 1952, 1960}, all = {1950, 1951, 1952, 1953, 1954, 1955};
  EXPECT_EQ(gap_runs(mixed), (Runs{{1950, 1952}, {1960, 1960}}));
  EXPECT_EQ(gap_runs(all), (Runs{{1950, 1955}}));
  EXPECT_TRUE(gap_runs({}).empty());
}

// A series of 1941-1962 with gaps in its first year and in 1950-1952: the
// first run's stretch is cut at 1941 (the series' first year), the second
// reaches 1949-1953; the y axis comes from the series alone (a trend up to 5
// does not count): 2.2 rounds up to 2.5. The missing years (-9.99, as the
// first pass shows them) are gaps in the series' line: no point is drawn
// below the axis. "n" sets the plot flag to 0.
TEST_F(TransformPlots, GapPlotStretchesWithinTheSeries) {
  std::vector<float> y(22), t(22, 5.0f);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = 1.0f + 0.05f * float(i);
  y[0] = y[9] = y[10] = y[11] = kMissing;
  const std::vector<int32_t> gaps = {1941, 1950, 1951, 1952};
  const GapPlot p{y.data(), t.data(), 22, 1941, "site1", gaps};
  int32_t plot_on = 1;
  con_.add("n");
  crnplt5(p, plot_on, units_);
  EXPECT_EQ(plot_on, 0);
  EXPECT_EQ(dev_->of("wind")[0].nums, (std::vector<double>{1940, 1970, 0, 2.5}));
  EXPECT_EQ(dev_->of("lab")[0].texts, (std::vector<std::string>{"years", "measurements (y)",
                                                                "in-filled growth trend         site1"}));
  const auto lines = dev_->of("line");
  // the series in two pieces and the trend; the first run: the series' one
  // present year, the trend and three frame lines; the second: the present
  // years at both ends, the trend and three frame lines
  ASSERT_EQ(lines.size(), 3u + 5u + 6u);
  EXPECT_EQ(lines[0].arrays[0].front(), 1942);
  EXPECT_EQ(lines[0].arrays[0].back(), 1949);
  EXPECT_EQ(lines[1].arrays[0].front(), 1953);
  EXPECT_EQ(lines[1].arrays[0].back(), 1962);
  EXPECT_EQ(lines[2].arrays[0].size(), 22u);                               // the trend, whole
  EXPECT_EQ(lines[3].arrays[0], (std::vector<float>{1942}));               // first run, cut at 1941
  EXPECT_EQ(lines[4].arrays[0], (std::vector<float>{1941, 1942}));         // its trend
  EXPECT_EQ(lines[5].arrays[0], (std::vector<float>{1941, 1941}));         // its left frame
  EXPECT_EQ(lines[8].arrays[0], (std::vector<float>{1949}));
  EXPECT_EQ(lines[9].arrays[0], (std::vector<float>{1953}));
  EXPECT_EQ(lines[10].arrays[0], (std::vector<float>{1949, 1950, 1951, 1952, 1953}));
  EXPECT_EQ(lines[12].arrays[1], (std::vector<float>{0.0f, 2.5f}));       // frame up to y max
  EXPECT_EQ(lines[13].arrays[0], (std::vector<float>{1949, 1953}));        // top line
  for (const PlotCall& l : lines)
    for (float v : l.arrays[1]) EXPECT_GE(v, 0.0f);
  EXPECT_NE(con_.output().find("|    [s]ave   <[c]ontinue>  [n]o more plots    |"), std::string::npos);
}

// Three series: four panels with three bars each, the median caption with
// "(f7.2)" (median of 0.1, 0.123, 0.5 is 0.123: "MEDIAN:   0.12"); "n" is no
// answer of this menu, "c" ends it. The x axis runs one series beyond both
// ends (0 to 4), so that the bars at 1 and 3 (0.2 wide) stand whole.
TEST_F(TransformPlots, TransformChartsFourPanels) {
  auto t2 = std::make_unique<Tsi2>();
  const float values[3] = {0.5f, 0.1f, 0.123f};
  for (int col : {1, 2, 4, 5})
    for (int i = 0; i < 3; ++i) t2->at(i + 1, col) = values[i];
  for (const char* a : {"n", "c"}) con_.add(a);
  power1(*t2, 3, units_);
  EXPECT_EQ(dev_->pages(), 1);
  EXPECT_NE(con_.output().find("Unknown option re-enter a valid number or letter"), std::string::npos);
  EXPECT_EQ(dev_->of("fill").size(), 12u);
  const auto mtex = dev_->of("mtex");
  ASSERT_EQ(mtex.size(), 5u);
  EXPECT_EQ(mtex[0].texts[1], "DATA TRANSFORM STATISTICS");
  EXPECT_EQ(mtex[1].texts[1], "MEDIAN:   0.12");
  EXPECT_EQ(dev_->of("lab")[3].texts[2], "SPREAD VS. LEVEL CORRELATION");
  for (const PlotCall& w : dev_->of("wind")) {
    EXPECT_EQ(w.nums[0], 0.0);
    EXPECT_EQ(w.nums[1], 4.0);
  }
  for (const PlotCall& f : dev_->of("fill")) {
    EXPECT_GT(f.arrays[0].front(), 0.0f);
    EXPECT_LT(f.arrays[0].back(), 4.0f);
  }
}

// One series: the window is widened to 0 .. 2 so that it has a width.
TEST_F(TransformPlots, TransformChartsOneSeriesWidened) {
  auto t2 = std::make_unique<Tsi2>();
  for (int col : {1, 2, 4, 5}) t2->at(1, col) = 0.3f;
  con_.add("c");
  power1(*t2, 1, units_);
  for (const PlotCall& w : dev_->of("wind")) {
    EXPECT_EQ(w.nums[0], 0.0);
    EXPECT_EQ(w.nums[1], 2.0);
  }
}

}  // namespace
}  // namespace tovrin
