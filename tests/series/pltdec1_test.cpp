// The block-mean text plot.
#include "series/pltdec1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::ReportTest;

const std::vector<std::string> kPltHead = {
    "",
    "         ***  5-year means of measurements, curve fit (x), and indices ***",
    "",
    "        msmt curve                                    index",
    "  year means means                                    means",
    "",
};

TEST_F(ReportTest, BlockMeansOfThreeBlocks) {
  // 1901-1920, N = 5: y0 = 1900, 21/5 = 4 blocks, the last year 1920 is a
  // multiple of 10, so 3 blocks labelled 1900, 1905, 1910.
  // Block means: measurements 2.0 1.5 1.0, curve 1.8 1.5 1.2, index 1.1 1.0 0.9.
  // Measurement scale (2 - 1)/32: 2.0 -> int(33.5) = 33, 1.8 -> int(27.1) = 27,
  // 1.5 -> 17, 1.0 -> 1, 1.2 -> int(7.9) = 7. Index scale 0.2/20: 1.1 -> 54,
  // 1.0 -> 44 (also the '|'), 0.9 -> 34. Columns: position p of the first strip
  // at 20 + p, of the second at 28 + p.
  std::vector<float> y, c, x;
  const float ym[3] = {2.0f, 1.5f, 1.0f}, cm[3] = {1.8f, 1.5f, 1.2f}, im[3] = {1.1f, 1.0f, 0.9f};
  for (int b = 0; b < 4; ++b)
    for (int i = 0; i < 5; ++i) {
      y.push_back(b < 3 ? ym[b] : 9.0f);  // the fourth block is never shown
      c.push_back(b < 3 ? cm[b] : 9.0f);
      x.push_back(b < 3 ? im[b] : 9.0f);
    }
  pltdec1(y.data(), c.data(), x.data(), 20, 1901, 5, units_, kReportUnit, 4, 0);
  std::vector<std::string> want = kPltHead;
  want.push_back("  1900  2.00  1.80                            x     0  1.10            |         0");
  want.push_back("  1905  1.50  1.50                  0                  1.00            0          ");
  want.push_back("  1910  1.00  1.20  1     x                            0.90  1         |          ");
  EXPECT_EQ(report(), want);
}

TEST_F(ReportTest, OneBlockPutsTheMarksAtTheStripStarts) {
  // 1901-1910, N = 5: 11/5 = 2, last year 1910 a multiple of 10 -> 1 block.
  // One block: every mean is its own extreme, both scales are 0.
  std::vector<float> y(10, 1.5f), c(10, 1.5f), x(10, 1.02f);
  pltdec1(y.data(), c.data(), x.data(), 10, 1901, 5, units_, kReportUnit, 4, 0);
  std::vector<std::string> want = kPltHead;
  want.push_back("  1900  1.50  1.50  0                                  1.02  0                    ");
  EXPECT_EQ(report(), want);
}

TEST_F(ReportTest, IndexOneOffTheStripIsLeftOut) {
  // 1971-1985, N = 5: 16/5 = 3 blocks (1985 is no multiple of 10), labelled
  // 1970, 1975, 1980. Measurement means 3 2 1, curve 2 2 2: scale 2/32,
  // positions 33 17 1, the curve at 17. Index means 1.5 1.75 2.0: scale
  // 0.5/20, positions 34 44 54; the value 1.0 would sit at int(-20 + 34.5) = 14,
  // inside the measurement strip, and is left out.
  std::vector<float> y, c(15, 2.0f), x;
  for (float v : {3.0f, 2.0f, 1.0f}) y.insert(y.end(), 5, v);
  for (float v : {1.5f, 1.75f, 2.0f}) x.insert(x.end(), 5, v);
  pltdec1(y.data(), c.data(), x.data(), 15, 1971, 5, units_, kReportUnit, 4, 0);
  std::vector<std::string> want = kPltHead;
  want.push_back("  1970  3.00  2.00                  x               7  1.50  7                    ");
  want.push_back("  1975  2.00  2.00                  7                  1.75            7          ");
  want.push_back("  1980  1.00  2.00  8               x                  2.00                      8");
  EXPECT_EQ(report(), want);
}

TEST_F(ReportTest, BlockMeansToTheConsoleOrNowhere) {
  std::vector<float> y(10, 1.0f), c(10, 1.0f), x(10, 1.0f);
  pltdec1(y.data(), c.data(), x.data(), 10, 1901, 5, units_, kReportUnit, 5, 1);
  EXPECT_EQ(con_.output(), "");
  pltdec1(y.data(), c.data(), x.data(), 10, 1901, 5, units_, kReportUnit, 5, 2);
  const std::string& shown = con_.output();
  EXPECT_EQ(std::size_t(std::count(shown.begin(), shown.end(), '\n')), kPltHead.size() + 1);
  EXPECT_TRUE(report().empty());
}

}  // namespace
}  // namespace tovrin
