// Gap filling of the series from their trends and the site chronology.
#include "detrend/fillin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "detrend/store_fixture.h"
#include "driver/stages.h"

namespace tovrin {
namespace {

// Neighbours on the line 2 + 0.01 (year - 1900): a run of 21 missing years is
// bridged on that line (closed form), a run of 20 is left to the spline.
TEST(BridgeLongGaps, TwentyOneYearsBridgedTwentyNot) {
  for (int length : {20, 21}) {
    const int n = 60, first = 1900;
    std::vector<float> y(n), w(n, 1.0f);
    std::vector<int32_t> gaps;
    for (int i = 0; i < n; ++i) y[std::size_t(i)] = 2.0f + 0.01f * float(i);
    for (int i = 20; i < 20 + length; ++i) {
      y[std::size_t(i)] = kMissing;
      w[std::size_t(i)] = 999.0f;
      gaps.push_back(first + i);
    }
    bridge_long_gaps(y.data(), w.data(), n, first, gaps);
    for (int i = 20; i < 20 + length; ++i) {
      if (length == 21) {
        EXPECT_NEAR(y[std::size_t(i)], 2.0f + 0.01f * float(i), 1e-4f) << i;
        EXPECT_EQ(w[std::size_t(i)], 1.0f);
      } else {
        EXPECT_EQ(y[std::size_t(i)], kMissing);
        EXPECT_EQ(w[std::size_t(i)], 999.0f);
      }
    }
  }
}

// A long run at the start of a series: no years before it. With one present
// year after it the run takes that year's value; with none it is left.
TEST(BridgeLongGaps, RunAtTheStartWithFewerThanTwoNeighbours) {
  const int first = 1900;
  std::vector<float> y(30, kMissing), w(30, 999.0f);
  std::vector<int32_t> gaps;
  for (int i = 0; i < 25; ++i) gaps.push_back(first + i);
  y[25] = 1.5f;  // years 26-30: one present value, then missing again
  for (int i = 26; i < 30; ++i) gaps.push_back(first + i);
  bridge_long_gaps(y.data(), w.data(), 30, first, gaps);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(y[std::size_t(i)], 1.5f) << i;

  std::vector<float> none(30, kMissing), wn(30, 999.0f);
  std::vector<int32_t> all;
  for (int i = 0; i < 30; ++i) all.push_back(first + i);
  bridge_long_gaps(none.data(), wn.data(), 30, first, all);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(none[std::size_t(i)], kMissing);
}

class FillinTest : public testing::StoreTest {
 protected:
  int32_t run() {
    finish();
    // with the plot of the raw-data stage
    return fillin(*t_, iw_.data(), w1_.data(), w2_.data(), w3_.data(), ic_, units_,
                  [this](const GapSeries& s, int32_t& plot_on) { gap_plot(s, plot_on, units_); });
  }
};

// Series k_j (a + b t) share one shape: their trends are their lines (a
// spline keeps a line), their ratios to it are 1, so a 5-year gap is filled
// on the line; no other year changes.
TEST_F(FillinTest, GapOnTheLineOfItsSeries) {
  const float k[4] = {1.0f, 0.5f, 2.0f, 1.3f};
  std::vector<std::vector<float>> lines;
  for (int j = 0; j < 4; ++j) {
    std::vector<float> v(80);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = k[j] * (1.5f + 0.02f * float(i));
    lines.push_back(v);
    if (j == 0)
      for (std::size_t i = 40; i < 45; ++i) v[i] = -1.0f;
    add(("line" + std::to_string(j)).c_str(), 1850, v);
  }
  EXPECT_EQ(run(), 0);
  for (int j = 1; j <= 4; ++j) {
    const auto x = series(j);
    for (std::size_t i = 0; i < x.size(); ++i) {
      const bool gap = j == 1 && i >= 40 && i < 45;
      EXPECT_NEAR(x[i], lines[std::size_t(j - 1)][i], gap ? 1e-3f : 1e-5f * x[i]) << j << " " << i;
    }
  }
}

// A series without gaps comes back as it was (divided by its trend and
// multiplied back), and no scratch file is left in the working folder.
TEST_F(FillinTest, SeriesWithoutGapsUnchangedAndNoScratchFile) {
  std::vector<float> v(50);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.4f * std::sin(0.7f * float(i));
  add("whole", 1900, v);
  add("alsowhole", 1910, v);
  EXPECT_EQ(run(), 0);
  for (int j = 1; j <= 2; ++j) {
    const auto x = series(j);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], v[i], 2e-6f) << j << " " << i;
  }
  // the main report is the only file in the folder
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) files += e.path().filename() != "site_out.txt";
  EXPECT_EQ(files, 0);
  EXPECT_FALSE(std::filesystem::exists("curves.dat"));
}

// With option 3 above 0 a zero ring is missing and filled; with option 3 = 0
// it stays 0.
TEST_F(FillinTest, ZeroRingFilledOnlyWhenTransforming) {
  for (int32_t option : {0, 1}) {
    t_ = std::make_unique<Tsi1>();
    series_.clear();
    std::vector<float> v(40);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.1f * float(i % 3);
    add("other", 1900, v);
    v[20] = 0.0f;
    add("zero", 1900, v);
    ic_.transform() = option;
    run();
    if (option == 0)
      EXPECT_EQ(series(2)[20], 0.0f);
    else
      EXPECT_GT(series(2)[20], 0.5f);
  }
}

// Four series dip to 0.1 in one year; the fifth, missing that year, varies
// widely: the chronology's deep standardized dip times the series' wide
// spread of ratios goes below 0, and the fill is raised to the smallest ring
// width and counted.
TEST_F(FillinTest, FillBelowZeroRaisedToTheSmallestWidth) {
  for (int j = 0; j < 4; ++j) {
    std::vector<float> v(60);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.01f * float((i + std::size_t(j)) % 3);
    v[30] = 0.1f;
    add(("dip" + std::to_string(j)).c_str(), 1900, v);
  }
  std::vector<float> wide(60);
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = i % 2 == 0 ? 0.2f : 1.8f;
  wide[30] = -1.0f;
  add("wide", 1900, wide);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(series(5)[30], kSmallestWidth);
}

// A series of zero rings has a trend of 0 and no finite ratio to it: there
// is no mean and spread of ratios to fill its gap from, so the gap stays
// missing and no fill is raised.
TEST_F(FillinTest, NoRatioLeavesTheGap) {
  std::vector<float> v(40);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.1f * float(i % 3);
  add("other", 1900, v);
  std::vector<float> zeros(40, 0.0f);
  zeros[20] = -1.0f;
  add("zeros", 1900, zeros);
  ic_.transform() = 0;  // zero rings stay rings
  EXPECT_EQ(run(), 0);
  const auto x = series(2);
  EXPECT_EQ(x[20], kMissing);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i == 20) continue;
    EXPECT_EQ(x[i], 0.0f) << i;
  }
}

// Option 7 = 1: each series with gaps shows its trend and asks for a
// stiffness: "x" asks again without a new plot, "30" refits, plots and asks
// again, RETURN accepts; after the fill the series is plotted once more. End
// of input at the question ends the program (status 0).
TEST_F(FillinTest, InteractiveStiffness) {
  std::vector<float> v(40);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0f + 0.1f * float(i % 4);
  add("a", 1900, v);
  v[10] = -1.0f;
  add("gappy b", 1900, v);
  ic_.interactive_detrend() = 1;
  for (const char* a : {"c", "x", "30", "c", "", "c"}) con_.add(a);
  run();
  const std::string& out = con_.output();
  auto count = [&](const std::string& s) {
    int c = 0;
    for (auto p = out.find(s); p != std::string::npos; p = out.find(s, p + 1)) ++c;
    return c;
  };
  EXPECT_EQ(count(" enter in your new spline value" + std::string(13, ' ') + "==> "), 3);
  EXPECT_EQ(con_.remaining(), 0u);
  // the 20- and the 30-year trend, then the filled series, each named
  // without its blank and with year 1910 marked
  ASSERT_EQ(plots_->pages(), 3);
  for (const PlotCall& lab : plots_->of("lab")) EXPECT_EQ(lab.texts[2], "in-filled growth trend         gappyb");
  const auto lines = plots_->of("line");
  // the first pass: the series in two pieces around its gap (1900-1909,
  // 1911-1939), the trend, in the run the series' two present years, the
  // trend and 3 frame lines; the filled series: one line each
  ASSERT_EQ(lines.size(), 2u * 9u + 7u);
  EXPECT_EQ(lines[0].arrays[0].back(), 1909);
  EXPECT_EQ(lines[1].arrays[0].front(), 1911);
  EXPECT_EQ(lines[5].arrays[0], (std::vector<float>{1909, 1910, 1911}));
  EXPECT_EQ(lines[20].arrays[0], (std::vector<float>{1909, 1910, 1911}));
  EXPECT_EQ(lines[20].arrays[1][1], series(2)[10]);  // the filled value, drawn in the last page's run

  t_ = std::make_unique<Tsi1>();
  series_.clear();
  add("gappy", 1900, v);
  try {
    run();
    ADD_FAILURE() << "no stop at end of input";
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.status, 0);
  }
}

}  // namespace
}  // namespace tovrin
