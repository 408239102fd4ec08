// Windows and spline periods given as a percentage of a series' length.
#include "series/window.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Worked by hand: |percent| / 100 * n, whole years cut off; a median window
// one year less when that is even.
TEST(PercentWindow, TableOfLengthsAndPercentages) {
  struct Case {
    int32_t n, percent;
    bool median;
    int32_t want;
  };
  const Case cases[] = {
      {100, -30, false, 30}, {100, -30, true, 29},    // even: one less for the median
      {101, -50, false, 50}, {101, -50, true, 49},    // 50.5 cut to 50
      {99, -33, true, 31},                            // 32.67 cut to 32, made odd
      {200, -100, false, 200}, {201, -100, true, 201},  // the whole series, already odd
      {300, -7, false, 21},                           // 0.07 * 300 = 21 in 32-bit reals
  };
  for (const Case& c : cases)
    EXPECT_EQ(percent_window(c.percent, c.n, c.median), c.want) << c.n << " " << c.percent << " " << c.median;
}

TEST(SplinePeriod, FixedOrPercentOfLength) {
  EXPECT_EQ(spline_period(50, 300), 50);    // fixed period in years
  EXPECT_EQ(spline_period(-67, 300), 201);  // 0.67 * 300
  EXPECT_EQ(spline_period(-10, 55), 5);     // 5.5 cut to 5
  EXPECT_EQ(spline_period(9, 100), 0);      // not a spline option
}

// A percentage that a log or detail file can hold but whose years exceed 32
// bits gives the largest 32-bit integer instead of an overflow.
TEST(PercentOfLength, NeverOverflowing) {
  EXPECT_EQ(percent_of_length(INT32_MIN, 5000), INT32_MAX);
  EXPECT_EQ(percent_of_length(-999999999, 5000), INT32_MAX);
  EXPECT_EQ(spline_period(INT32_MIN, 5000), INT32_MAX);
  EXPECT_EQ(percent_of_length(-150, 10), 15);  // 1.5 * 10, by hand
}

}  // namespace
}  // namespace tovrin
