// Regional curve standardization on small series worked by hand.
#include "detrend/rcs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "driver/detrending.h"
#include "options/defaults.h"
#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

// rcs with its blocks and arrays in a temporary folder; batch mode, so the
// pith offsets come from the detail table.
class RcsTest : public testing::TempDirTest {
 public:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int u : {kReportUnit, kCrnsUnit, kErrsUnit, kRunWideFirst + 4, kRunWideErrFirst + 4})
      ASSERT_TRUE(units_.create_fresh(u, "unit" + std::to_string(u) + ".txt"));
    t_ = std::make_unique<Tsi1>();
    y_ = std::make_unique<Tsi2>();
    menu_defaults(ic_, cmd_.mask());
    ic_.curve_option(1) = -2;
    ic_.curve_option(2) = 6;     // horizontal line through the mean
    ic_.mean_type() = 1;         // arithmetic means
    ic_.bootstrap_limits() = 0;  // no bootstrap
    ic_.printout() = 1;
    ic_.save_layout() = 0;
    ic_.summary_plots() = 0;
    cmd_.set_name("site.txt");
    cmd_.set_in_code("n ");
    cmd_.set_out_code("iw");
    cmd_.batch_answer() = 'y';
  }
  // Series j of n values c from year `first`, pith offset p.
  void add(float c, int first, int n, int p) {
    const int j = ++t_->nc;
    t_->ident(j).set("s" + std::to_string(j));
    t_->d(j, ify) = first;
    t_->d(j, ily) = first + n - 1;
    t_->d(j, yfp) = p;
    t_->d(j, icu) = t_->d(j, ics) = 1;
    t_->d(j, cpa) = j;
    const_.push_back(c);
  }
  void finish(int span_first, int span_last) {
    const int nc = t_->nc;
    t_->d(nc + 1, ify) = span_first;
    t_->d(nc + 1, ily) = span_last;
    for (int j = 1; j <= nc; ++j)
      for (int y = t_->d(j, ify); y <= t_->d(j, ily); ++y) t_->at(y - span_first + 1, j) = const_[j - 1];
  }
  void run() {
    RcsArrays a{*y_,       curve_.data(), count_.data(), stats_, w1_.data(), w3_.data(), w4_.data(),
                w5_.data(), w6_.data(),   iw_.data(),    list_.data(), 1.0f, pith_.data(), title_,
                se_.data(), lo_.data(),   hi_.data(),    record_, boot_};
    rcs(a, *t_, ic_, cmd_, units_, rcs_plots(ic_, cmd_, units_));
  }

  std::unique_ptr<Tsi1> t_;
  std::unique_ptr<Tsi2> y_;
  ICommands ic_;
  Commands cmd_;
  SeriesStats stats_;
  std::vector<float> const_;
  std::vector<float> curve_ = std::vector<float>(kMaxYears), w1_ = curve_, w3_ = curve_, w4_ = curve_,
                     w5_ = curve_, w6_ = curve_, se_ = curve_, lo_ = curve_, hi_ = curve_;
  std::vector<int32_t> count_ = std::vector<int32_t>(kMaxYears), iw_ = count_,
                       list_ = std::vector<int32_t>(kMaxSeries + 4), pith_ = std::vector<int32_t>(kMaxSeries);
  Field<85> title_;
  CurveRecord record_;
  BootWork boot_;
};

// Three constant series, 1.0 over 1001-1010 (offset 2), 2.0 over 1003-1007
// (offset 5), 4.0 over 1005-1012 (offset 3). m = 2, so row r is cambial age
// r + 2: series 1 holds rows 1-10, series 2 rows 4-8, series 3 rows 2-9, and
// N = 10. By hand, the regional curve (mean of the series covering a row):
// row 1: 1; rows 2, 3: (1+4)/2 = 2.5; rows 4-8: (1+2+4)/3 = 7/3; row 9: 2.5;
// row 10: 1. The horizontal line through its mean: (1 + 3*2.5 + 5*7/3 + 1)/10
// = 2.1166667; each index is c_j / 2.1166667.
TEST_F(RcsTest, ConstantSeriesGiveTheMeanOfTheCoveringSeriesAndRatiosToTheLine) {
  add(1.0f, 1001, 10, 2);
  add(2.0f, 1003, 5, 5);
  add(4.0f, 1005, 8, 3);
  finish(1001, 1012);
  const std::vector<int32_t> before(t_->detail.begin(), t_->detail.begin() + 5 * 10);
  run();

  const float rc[10] = {1.0f, 2.5f, 2.5f, 7 / 3.0f, 7 / 3.0f, 7 / 3.0f, 7 / 3.0f, 7 / 3.0f, 2.5f, 1.0f};
  const int depth[10] = {1, 2, 2, 3, 3, 3, 3, 3, 2, 1};
  const float d = 21.1666667f / 10.0f;
  for (int r = 1; r <= 10; ++r) {
    EXPECT_NEAR(y_->at(r, 10), rc[r - 1], 1e-5) << r;
    EXPECT_EQ(y_->at(r, 8), float(r));
    EXPECT_EQ(y_->at(r, 9), float(depth[r - 1])) << r;
    EXPECT_NEAR(y_->at(r, 12), d, 1e-5) << r;
  }

  // indices in calendar rows (span 1001-1012), missing elsewhere
  for (int j = 1; j <= 3; ++j) {
    for (int row = 1; row <= 12; ++row) {
      const int year = 1000 + row;
      const bool in = year >= t_->d(j, ify) && year <= t_->d(j, ily);
      if (in)
        EXPECT_NEAR(t_->at(row, j), const_[j - 1] / d, 1e-5) << j << " " << year;
      else
        EXPECT_EQ(t_->at(row, j), kMissing) << j << " " << year;
    }
  }

  // the detail table as before, but yfp, idt and row nc+2 (the ages 3 .. 12)
  for (int row = 1; row <= 4; ++row) {
    for (int col = 1; col <= 10; ++col) {
      const int32_t was = before[std::size_t(row - 1) * 10 + std::size_t(col - 1)];
      const int32_t now = t_->d(row, col);
      if (row <= 3 && col == idt)
        EXPECT_EQ(now, -2);
      else if (row <= 3 && col == yfp)
        EXPECT_EQ(now, pith_[std::size_t(row - 1)]);
      else
        EXPECT_EQ(now, was) << row << " " << col;
    }
  }
  EXPECT_EQ(t_->d(5, ify), 3);
  EXPECT_EQ(t_->d(5, ily), 12);
  EXPECT_EQ(pith_[0], 2);
  EXPECT_EQ(pith_[1], 5);
  EXPECT_EQ(pith_[2], 3);
}

// The plots of the regional curve, on the three constant series above: the
// age-aligned series, the regional curve and its residuals and its bootstrap
// band run along cambial age; the bootstrap plot has its reference line at
// the mean of the regional curve (2.1166667 by hand, not 1.0: the curve is
// in ring widths); each series' plot (in years) names the curve fitted to the
// regional curve with its formula and coefficient k, the same mean.
TEST_F(RcsTest, PlotsAlongCambialAgeWithTheirReferenceLines) {
  auto dev = std::make_shared<RecordingDevice>();
  units_.attach_plot_device(dev);
  ic_.bootstrap_limits() = 1, ic_.plot_bootstrap() = 1, ic_.bootstrap_stiffness() = 20;
  ic_.summary_plots() = 3;  // the aligned series and the curve review
  ic_.plot_curves(1) = 1;   // each series with the curve
  add(1.0f, 1001, 10, 2);
  add(2.0f, 1003, 5, 5);
  add(4.0f, 1005, 8, 3);
  finish(1001, 1012);
  for (int k = 0; k < 40; ++k) con_.add("");
  run();
  // the pages by their first title: the lines and labels drawn on each
  std::vector<std::vector<PlotCall>> pages;
  for (const PlotCall& c : dev->calls()) {
    if (c.name == "init") pages.emplace_back();
    if (!pages.empty()) pages.back().push_back(c);
  }
  auto of = [](const std::vector<PlotCall>& page, const std::string& name) {
    std::vector<PlotCall> v;
    for (const PlotCall& c : page)
      if (c.name == name) v.push_back(c);
    return v;
  };
  int aligned = 0, boot = 0, trend = 0, series = 0;
  for (const auto& page : pages) {
    const auto lab = of(page, "lab");
    ASSERT_FALSE(lab.empty());
    const std::string& title = lab[0].texts[2];
    if (title == "rcs-aligned data with mean") {
      ++aligned;
      EXPECT_EQ(lab[0].texts[0], "cambial age");
    } else if (title == "site rcs ring width bootstrap") {
      ++boot;
      EXPECT_EQ(lab[1].texts[0], "cambial age");
      const auto lines = of(page, "line");
      ASSERT_EQ(lines.size(), 8u);
      for (float v : lines[3].arrays[1]) EXPECT_NEAR(v, 2.1166667f, 1e-5);
    } else if (title == "site rcs growth trend") {
      ++trend;
      EXPECT_EQ(lab[1].texts[0], "cambial age");
    } else {
      ++series;
      EXPECT_EQ(lab[1].texts[0], "years") << title;
      std::vector<std::string> captions;
      for (const PlotCall& c : of(page, "mtex")) captions.push_back(c.texts[1]);
      EXPECT_EQ(captions, (std::vector<std::string>{"horizontal mean curve", "f(i)=k", "k = 2.117"})) << title;
    }
  }
  EXPECT_EQ(aligned, 1);
  EXPECT_EQ(boot, 1);
  EXPECT_GE(trend, 1);
  EXPECT_EQ(series, 3);
}

// The regional curve goes to the chronology files as 10 values from "year" 1,
// named after the base name, with the tag "  rcs" on the header lines.
TEST_F(RcsTest, RegionalCurveOnTheChronologyFiles) {
  add(1.0f, 1001, 10, 0);
  add(3.0f, 1001, 10, 0);
  finish(1001, 1010);
  cmd_.set_name("ab.txt");
  run();
  units_.flush_all();
  const auto crn = lines_of("unit13.txt");
  ASSERT_EQ(crn.size(), 5u);
  EXPECT_EQ(crn[0].substr(80, 5), "  rcs");
  // mean 2.0 at every age, 1000 in the index lines, depth 2; year 0 is filler
  EXPECT_EQ(crn[3].substr(0, 8), "ab      ");
  EXPECT_EQ(lines_of("unit34.txt"), crn);
  EXPECT_EQ(lines_of("unit39.txt"), lines_of("unit17.txt"));
}

// Window clamps of the curve fit: percentages of F truncated, odd for the
// running median; above F becomes F; a spline's option is its period.
TEST(RcsWindow, ClampsAndPercentages) {
  struct Case {
    int32_t option, param, F, expected;
  } cases[] = {
      {-3, -10, 200, 19},  // int(0.10 * 200) = 20, made odd
      {-3, 300, 250, 250}, // above F: F (the running median makes it odd itself)
      {-4, -25, 180, 45},  // int(0.25 * 180)
      {-3, -25, 180, 45},  // odd already
      {-3, -20, 180, 35},  // 36 made odd
      {-4, 1000, 300, 300},
      {-4, 50, 300, 50},
      {20, 0, 300, 20},    // a spline of 20 years
      {-5, 0, 300, 0},     // the super smoother keeps alpha 0
  };
  for (const Case& c : cases) EXPECT_EQ(rcs_window(c.option, c.param, c.F), c.expected) << c.option << " " << c.param;
}

}  // namespace
}  // namespace tovrin
