// Series statistics listing.
#include "detrend/fitreports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "series/test_dir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tovrin {
namespace {

using testing::ReportTest;

namespace fs = std::filesystem;

// ------------------------------------------------------------------- sstat

class SstatTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    t_ = std::make_unique<Tsi1>();
    // span 1900-1906; three series placed on the rows of their years
    const std::vector<std::vector<float>> s = {{1, 2, 3, 4, 5}, {2, 2, 4, 4}, {1, 1, 1, 1, 1, 7}};
    const int first[3] = {1901, 1903, 1900};
    const char* ids[3] = {"AAA01", "BBB02", "CCC03"};
    for (int j = 1; j <= 3; ++j) {
      t_->d(j, ify) = first[j - 1];
      t_->d(j, ily) = first[j - 1] + int(s[j - 1].size()) - 1;
      t_->ident(j).set(ids[j - 1]);
      for (std::size_t i = 0; i < s[j - 1].size(); ++i)
        t_->at(first[j - 1] - 1900 + 1 + int(i), j) = s[j - 1][i];
    }
    t_->nc = 3;
    t_->d(4, ify) = 1900;
    t_->d(4, ily) = 1906;
  }
  std::unique_ptr<Tsi1> t_;
  SeriesStats stats_;
  float st(int row, int col) const { return stats_.at(row, col); }
};

// Expected figures worked out in double precision from the textbook moments:
//   1 2 3 4 5:   mean 3, sd sqrt(2.5), skew 0, kurt 34/(6.25*5)*150/24 = 6.8,
//                sens (1/1.5+1/2.5+1/3.5+1/4.5)/4 = .3937, ac1 (2+0+0+2)/2/5 = .4
//   2 2 4 4:     mean 3, sd sqrt(4/3), kurt 4/(16/9*4)*80/6 = 7.5, sens (2/3)/3, ac1 1/4
//   1 1 1 1 1 7: mean 2, sd sqrt(6), skew 120/(6^1.5*6)*sqrt(30)/4*(8.5/6+1) = 4.503,
//                kurt 12.25, sens 1.5/5, ac1 -1/30
// The summary rows are the mean, sd, median, hinge spread, minimum, lower
// and upper hinge (mean of the two middle values of each half of 3) and maximum.
TEST_F(SstatTest, ListsEverySeriesAndTheSummary) {
  sstat(*t_, stats_, 3, units_, kReportUnit, 2);
  const std::vector<std::string> want = {
      "",
      " |-------------------- statistics of single tree-ring series -------------------|",
      "",
      " series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)",
      "     1  AAA01     1901   1905      5   3.000   1.581  0.000  6.800  0.394   0.400",
      "     2  BBB02     1903   1906      4   3.000   1.155  0.000  7.500  0.222   0.250",
      "     3  CCC03     1900   1905      6   2.000   2.449  4.503 12.250  0.300  -0.033",
      "",
      " |---------------- summary of single tree-ring series statistics ---------------|",
      "",
      "                                year    mean   stdev   skew   kurt   sens   ac(1)",
      " arithmetic mean                   5   2.667   1.728  1.501  8.850  0.305   0.206",
      " standard deviation                1   0.577   0.660  2.600  2.965  0.086   0.220",
      " median (50th quantile)            5   3.000   1.581  0.000  7.500  0.300   0.250",
      " interquartile range               1   0.500   0.647  2.252  2.725  0.086   0.217",
      " minimum value                     4   2.000   1.155  0.000  6.800  0.222  -0.033",
      " lower hinge (25th quantile)       4   2.500   1.368  0.000  7.150  0.261   0.108",
      " upper hinge (75th quantile)       5   3.000   2.015  2.252  9.875  0.347   0.325",
      " maximum value                     6   3.000   2.449  4.503 12.250  0.394   0.400",
  };
  EXPECT_EQ(report(), want);
  // rows 1-8 hold the summary; the years' lower hinge 4.5 is stored as a real
  EXPECT_FLOAT_EQ(st(1, 2), 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(st(6, 1), 4.5f);
  EXPECT_FLOAT_EQ(st(8, 5), 12.25f);
}

// A constant series has no standard deviation (-99): its -99 is left out of
// that column's summary, as in the raw-data summary. Series 2 made constant
// (2 2 2 2): the sd column summarises 1.581 and 2.449 only, mean 2.015,
// median (1.581 + 2.449) / 2 = 2.015, minimum 1.581, maximum 2.449.
TEST_F(SstatTest, UndefinedStatisticsLeftOutOfTheSummary) {
  for (int i = 4; i <= 7; ++i) t_->at(i, 2) = 2.0f;
  sstat(*t_, stats_, 3, units_, kReportUnit, 1);
  const auto lines = report();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[4].substr(0, 52), " arithmetic mean                   5   2.333   2.015");
  EXPECT_EQ(lines[6].substr(0, 52), " median (50th quantile)            5   2.000   2.015");
  EXPECT_EQ(lines[8].substr(0, 52), " minimum value                     4   2.000   1.581");
  EXPECT_EQ(lines[11].substr(0, 52), " maximum value                     6   3.000   2.449");
}

TEST_F(SstatTest, PrintoutOneWritesOnlyTheSummaryAndOneSeriesNoSummary) {
  sstat(*t_, stats_, 3, units_, kReportUnit, 1);
  auto lines = report();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], " |---------------- summary of single tree-ring series statistics ---------------|");

  ASSERT_TRUE(units_.create_fresh(kReportUnit, "report.txt"));
  t_->nc = 1;
  t_->d(2, ify) = 1900;
  t_->d(2, ily) = 1906;
  sstat(*t_, stats_, 1, units_, kReportUnit, 1);
  EXPECT_TRUE(report().empty());
  EXPECT_FLOAT_EQ(st(1, 1), 5.0f);  // row 1 keeps the series' own figures
  EXPECT_FLOAT_EQ(st(1, 2), 3.0f);
}

// Rows 1-8 take the summary and the rows below it the column's values in
// ascending order. Ten ramps 1..L from 1900, L = 10, 7, 4, 11, 8, 5, 12, 9,
// 6, 13: sorted, the lengths run 4..13, so rows 9 and 10 hold L = 12 and 13:
// years 12 and 13, means (L+1)/2 = 6.5 and 7, standard deviations
// sqrt(L(L+1)/12) = sqrt(13) and sqrt(182/12).
TEST_F(SstatTest, RowsBelowTheSummaryLeftSorted) {
  const int lengths[10] = {10, 7, 4, 11, 8, 5, 12, 9, 6, 13};
  for (int j = 1; j <= 10; ++j) {
    t_->d(j, ify) = 1900;
    t_->d(j, ily) = 1900 + lengths[j - 1] - 1;
    t_->ident(j).set("R");
    for (int i = 1; i <= lengths[j - 1]; ++i) t_->at(i, j) = float(i);
  }
  t_->d(11, ify) = 1900;
  t_->d(11, ily) = 1912;
  sstat(*t_, stats_, 10, units_, kReportUnit, 1);
  EXPECT_FLOAT_EQ(st(9, 1), 12.0f);
  EXPECT_FLOAT_EQ(st(10, 1), 13.0f);
  EXPECT_FLOAT_EQ(st(9, 2), 6.5f);
  EXPECT_FLOAT_EQ(st(10, 2), 7.0f);
  EXPECT_NEAR(st(9, 3), std::sqrt(13.0), 1e-5);
  EXPECT_NEAR(st(10, 3), std::sqrt(182.0 / 12.0), 1e-5);
  for (int k = 4; k <= 7; ++k) EXPECT_LE(st(9, k), st(10, k)) << k;
  EXPECT_FLOAT_EQ(st(8, 1), 13.0f);  // the summary's maximum above them
  EXPECT_FLOAT_EQ(st(5, 1), 4.0f);   // and its minimum
}

TEST_F(SstatTest, HeadingRepeatsBeforeEveryTwentiethSeries) {
  // 41 copies of series 1
  for (int j = 1; j <= 41; ++j) {
    t_->d(j, ify) = 1901;
    t_->d(j, ily) = 1905;
    t_->ident(j).set("X");
    for (int r = 2; r <= 6; ++r) t_->at(r, j) = float(r - 1);
  }
  t_->d(42, ify) = 1900;
  t_->d(42, ily) = 1906;
  sstat(*t_, stats_, 41, units_, kReportUnit, 2);
  const auto lines = report();
  std::vector<int> before;  // series number of the row after each heading
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind(" series   ident", 0) == 0) before.push_back(std::stoi(lines[i + 1].substr(1, 5)));
  EXPECT_EQ(before, (std::vector<int>{1, 20, 40}));
}

}  // namespace
}  // namespace tovrin
