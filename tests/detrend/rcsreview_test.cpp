// The review and refit dialogue of the regional curve.
#include "detrend/rcsreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "series/test_dir.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

class RcsReviewTest : public testing::TempDirTest {
 public:
  // The review of a fit of C = F ages with these answers; the status of a
  // program stop is in stop_ (-1 without one).
  ReviewEnd review(const std::vector<std::string>& answers, bool negative = false, int32_t C = 10) {
    for (const auto& a : answers) con_.add(a);
    s_.C = s_.F = C;
    s_.negative = negative;
    s_.opt7 = 2;
    auto plot = [&] { ++plots_; };
    auto truncate = [&](int32_t L) {
      lengths_.push_back(L);
      s_.F = L;
    };
    try {
      return rcs_review(s_, plot, truncate, units_);
    } catch (const ProgramStop& p) {
      stop_ = p.status;
    }
    return ReviewEnd::accept;
  }
  int count(const std::string& s) const {
    int n = 0;
    for (auto p = con_.output().find(s); p != std::string::npos; p = con_.output().find(s, p + 1)) ++n;
    return n;
  }

  RcsReviewState s_;
  int plots_ = 0;
  int stop_ = -1;
  std::vector<int32_t> lengths_;
};

// A length equal to C is refused, as is 0; C - 1 fits on all ages but the last.
TEST_F(RcsReviewTest, TruncationBelowTheCurveLength) {
  EXPECT_EQ(review({"y", "10", "0", "9", "n"}), ReviewEnd::accept);
  EXPECT_EQ(lengths_, std::vector<int32_t>{9});
  EXPECT_EQ(count(" new length must be <  10 years\n please enter the new rcs curve length      ==> "), 3);
  EXPECT_EQ(plots_, 2);
}

// A negative curve: an empty answer at the termination question shows the
// review again; end of input there cannot change the curve and ends the run
// as "y" does.
TEST_F(RcsReviewTest, EmptyAnswerShowsTheReviewAgainAndEndOfInputEndsTheRun) {
  review({"", "n", "", "", "n"}, true);
  EXPECT_EQ(stop_, 1);
  EXPECT_EQ(count("is that what you really want? y/n"), 2);
  EXPECT_EQ(plots_, 2);
  EXPECT_EQ(count("\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***\n"), 1);
}

// Codes that are no curve of their own show the list and ask again; an
// accepted code ends the review with a refit, a window of a percentage of F.
TEST_F(RcsReviewTest, NewOptionsAndWindows) {
  EXPECT_EQ(review({"", "y", "9", "y", "-2", "h", "y", "x", "y", "-4", "2", "-25"}, true, 180), ReviewEnd::refit);
  EXPECT_EQ(count("you can change the current curve fit"), 4);
  EXPECT_EQ(s_.option, -4);
  EXPECT_EQ(s_.param, 45);  // int(0.25 * 180)
  EXPECT_EQ(count("enter the new lowess window width"), 2);  // 2 asks again

  EXPECT_EQ(review({"", "y", "6"}), ReviewEnd::refit);
  EXPECT_EQ(s_.option, 6);
  EXPECT_EQ(s_.param, 0);
}

// "y" at the termination question: the partial files of the data file go,
// the run-wide files keep what the earlier data files wrote (one that holds
// nothing of them is deleted), and the program stops with status 1.
TEST_F(RcsReviewTest, EndingTheRunKeepsEarlierDataFiles) {
  for (int u : {kTableUnit, kCrnsUnit, kErrsUnit}) ASSERT_TRUE(units_.create_fresh(u, std::to_string(u) + ".txt"));
  for (int u = kRunWideFirst; u < kRunWideErrFirst + 5; ++u) {
    ASSERT_TRUE(units_.create_fresh(u, std::to_string(u) + ".txt"));
    if (u != kRunWideFirst + 1) units_.line(u, "earlier data file");
    units_.mark(u);
    units_.line(u, "this data file");
  }
  review({"", "n", "y"}, true);
  EXPECT_EQ(stop_, 1);
  for (int u : {kTableUnit, kCrnsUnit, kErrsUnit}) EXPECT_FALSE(fs::exists(std::to_string(u) + ".txt")) << u;
  for (int u = kRunWideFirst; u < kRunWideErrFirst + 5; ++u) {
    if (u == kRunWideFirst + 1)
      EXPECT_FALSE(fs::exists(std::to_string(u) + ".txt"));
    else
      EXPECT_EQ(slurp(std::to_string(u) + ".txt"), "earlier data file\n") << u;
  }
  EXPECT_NE(con_.output().find("\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tovrin
