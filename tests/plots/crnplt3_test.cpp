// The plot of all series on the recording device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plots/crnplt3.h"
#include "plots/recording.h"

namespace tovrin {
namespace {

class Crnplt3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    units_.attach_plot_device(dev_);
    cmd_.set_name("ca533.rwl");
    ic_.curve_option(1) = 1;
  }
  // Series j over its years (first, last) with value = its matrix row + j/10,
  // and the span row.
  void series(std::vector<std::pair<int, int>> years, int span_first, int span_last) {
    t_ = std::make_unique<Tsi1>();
    t_->nc = int32_t(years.size());
    for (int j = 1; j <= t_->nc; ++j) {
      t_->d(j, ify) = years[std::size_t(j - 1)].first;
      t_->d(j, ily) = years[std::size_t(j - 1)].second;
      for (int r = 1; r <= 400; ++r) t_->at(r, j) = float(r) + float(j) / 10.0f;
    }
    t_->d(t_->nc + 1, ify) = span_first;
    t_->d(t_->nc + 1, ily) = span_last;
    for (int i = 0; i < kMaxYears; ++i) t_->mean_curve[std::size_t(i)] = float(i + 1);
  }
  void draw(int32_t kind, std::vector<std::string> answers = {"c"}) {
    dev_->clear();
    for (auto& a : answers) con_.add(a);
    crnplt3("tree ring measurements", "years   ", "measurements (y)", kind, *t_, ic_, cmd_, units_);
  }
  std::vector<PlotCall> lines() const { return dev_->of("line"); }

  ScriptConsole con_;
  Units units_{con_};
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>();
  std::unique_ptr<Tsi1> t_;
  ICommands ic_;
  Commands cmd_;
};

// Series 1901-1990 give an x axis of 1900-2000; each series is drawn over
// its own years with the values of the rows of its years counted from the
// span's first year (1895 here, so 1901 is row 7); the mean curve over the
// years of the series from the same row, drawn when its first value is 0.0.
TEST_F(Crnplt3Test, YearModeWithMean) {
  series({{1901, 1990}, {1920, 1985}}, 1895, 1990);
  t_->mean_curve[0] = 0.0f;
  draw(kRawSeries);
  EXPECT_EQ(dev_->of("wind")[0].nums[0], 1900);
  EXPECT_EQ(dev_->of("wind")[0].nums[1], 2000);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].nums[0], 90);
  EXPECT_EQ(l[0].arrays[0][0], 1901);
  EXPECT_FLOAT_EQ(l[0].arrays[1][0], 7.1f);
  EXPECT_EQ(l[1].arrays[0][0], 1920);
  EXPECT_FLOAT_EQ(l[1].arrays[1][0], 26.2f);
  // the mean: 1901-1990, element 7 of the mean curve at 1901
  EXPECT_EQ(l[2].nums[0], 90);
  EXPECT_EQ(l[2].arrays[0][0], 1901);
  EXPECT_EQ(l[2].arrays[1][0], 7.0f);
  EXPECT_EQ(dev_->of("mtex")[0].texts[1], "               ca533.rwl");
  EXPECT_EQ(dev_->of("lab")[0].texts, (std::vector<std::string>{"years", "measurements (y)", "tree ring measurements"}));
  // -9.99 as the first value: no mean
  t_->mean_curve[0] = kMissing;
  draw(kRawSeries);
  EXPECT_EQ(lines().size(), 2u);
}

// Ring-age mode (regional curve as first detrending, kind 5), on series
// aligned by cambial age as the regional curve aligns them: series j of n
// rings with pith offset p sits in rows p - m + 1 .. p - m + n (m the
// smallest offset) with first and last age p + 1 and p + n; the span row
// holds the ages m + 1 .. N + m, N the rows used. Offsets 10 and 50 with
// 120 and 250 rings: m = 10, rows 1-120 and 41-290, N = 290. Each series is
// drawn from its first to its last row at x = its rows, so that its rings
// stand over the elements of the regional curve (the mean, x = 1 .. 290) of
// the same ages; the x axis runs 0-300.
TEST_F(Crnplt3Test, RingAgeModeLinesUpWithTheRegionalCurve) {
  const int offsets[2] = {10, 50}, rings[2] = {120, 250};
  const int m = 10, N = 290;
  series({{offsets[0] + 1, offsets[0] + rings[0]}, {offsets[1] + 1, offsets[1] + rings[1]}}, m + 1, N + m);
  ic_.curve_option(1) = -2;
  draw(kAgeAlignedSeries);
  EXPECT_EQ(dev_->of("wind")[0].nums[0], 0);
  EXPECT_EQ(dev_->of("wind")[0].nums[1], 300);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    const int row0 = offsets[j] - m + 1;
    ASSERT_EQ(l[std::size_t(j)].nums[0], rings[j]);  // every ring drawn
    EXPECT_EQ(l[std::size_t(j)].arrays[0].front(), row0);
    EXPECT_EQ(l[std::size_t(j)].arrays[0].back(), row0 + rings[j] - 1);
    // the value of x is the one in row x (row + j/10 here)
    EXPECT_FLOAT_EQ(l[std::size_t(j)].arrays[1].front(), float(row0) + float(j + 1) / 10.0f);
    EXPECT_FLOAT_EQ(l[std::size_t(j)].arrays[1].back(), float(row0 + rings[j] - 1) + float(j + 1) / 10.0f);
  }
  // the regional curve: element r at x = r
  EXPECT_EQ(l[2].nums[0], N);
  EXPECT_EQ(l[2].arrays[0].front(), 1);
  EXPECT_EQ(l[2].arrays[1].front(), 1.0f);
  EXPECT_EQ(l[2].arrays[0][40], 41);
  EXPECT_EQ(l[2].arrays[1][40], 41.0f);
  // kind 5 without the regional curve: years
  ic_.curve_option(1) = 1;
  draw(kAgeAlignedSeries);
  EXPECT_EQ(dev_->of("wind")[0].nums[0], 10);
}

// Outlier ratios (kind 12) split at 1.0: above in the curve colour, below in
// the fit colour, on the 1.0 line; the vertical axis is not cut at 0.
TEST_F(Crnplt3Test, OutliersSplitAtOne) {
  series({{1901, 1904}}, 1901, 1904);
  const float v[4] = {0.5f, 1.5f, kMissing, 1.0f};
  for (int r = 0; r < 4; ++r) t_->at(r + 1, 1) = v[r];
  t_->mean_curve[0] = kMissing;
  draw(kArOutlierSeries);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].arrays[1], (std::vector<float>{1.0f, 1.5f, 1.0f, 1.0f}));
  EXPECT_EQ(l[1].arrays[1], (std::vector<float>{0.5f, 1.0f, kMissing, 1.0f}));
  EXPECT_EQ(l[2].arrays[1], (std::vector<float>(4, 1.0f)));
  std::vector<int> colours;
  for (const PlotCall& c : dev_->of("col0")) colours.push_back(int(c.nums[0]));
  EXPECT_EQ(std::vector<int>(colours.end() - 3, colours.end()), (std::vector<int>{1, 9, 15}));
  // -9.99 stays inside the window of kind 12; other kinds cut the axis at 0
  EXPECT_LT(dev_->of("wind")[0].nums[2], -9.9);
  draw(kEndogenousOutlierSeries);
  EXPECT_EQ(dev_->of("wind")[0].nums[2], 0);
}

// "n" at its menu ends the cycle like "c"; the next plot is drawn.
TEST_F(Crnplt3Test, NoAtTheMenuDoesNotStopTheNextPlot) {
  series({{1901, 1990}}, 1901, 1990);
  draw(kIndexSeries, {"n"});
  EXPECT_EQ(dev_->pages(), 1);
  draw(kIndexSeries, {"18", "c"});  // beyond its 17 items
  EXPECT_EQ(dev_->pages(), 1);
  EXPECT_NE(con_.output().find("Unknown option re-enter a valid request"), std::string::npos);
  EXPECT_NE(con_.output().find("|           reset plot options  [99]          |"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
