#include "chronology/robsum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chronology/robsum_report.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// One series: first and last year, and its values from the span's first year.
struct SeriesSpec {
  int32_t first, last;
  std::vector<float> values;  // row 1 onwards; kMissing for none
};

class Robsum : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tovrin_robsum_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    tsi1_ = std::make_unique<Tsi1>();
    units_ = std::make_unique<Units>(con_);
    ASSERT_TRUE(units_->create_fresh(11, (dir_ / "site_out.txt").string()));
    ic_(12, 1) = 2;
    ic_(17, 1) = 1;
    cmds_.set(20, 21, "n ");
  }
  void TearDown() override {
    units_.reset();
    fs::remove_all(dir_);
  }

  void store(const std::vector<SeriesSpec>& series, int32_t first, int32_t last) {
    Tsi1& t = *tsi1_;
    t.nc = int32_t(series.size());
    for (int j = 1; j <= t.nc; ++j) {
      const auto& s = series[std::size_t(j - 1)];
      t.d(j, ify) = s.first;
      t.d(j, ily) = s.last;
      for (std::size_t i = 0; i < s.values.size(); ++i) t.at(int(i) + 1, j) = s.values[i];
    }
    t.d(t.nc + 1, ify) = first;
    t.d(t.nc + 1, ily) = last;
  }

  void run(char kind, float big_mean = 1.0f) {
    robsum(count.data(), seg.data(), age.data(), crn.data(), w1.data(), w3.data(), sd.data(),
           w5.data(), w6.data(), big_mean, 0.3f, kind, se.data(), lo.data(), hi.data(), *tsi1_,
           ic_, cmds_, *units_);
  }

  std::vector<std::string> report() {
    units_->close(11);
    std::ifstream in(dir_ / "site_out.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  std::vector<int32_t> count = std::vector<int32_t>(kMaxYears, -1);
  std::vector<float> seg = std::vector<float>(kMaxYears, -1), age = seg, crn = seg, w1 = seg,
                     w3 = seg, sd = seg, w5 = seg, w6 = seg, se = seg, lo = seg, hi = seg;

  fs::path dir_;
  ScriptConsole con_;
  std::unique_ptr<Tsi1> tsi1_;
  std::unique_ptr<Units> units_;
  ICommands ic_;
  Commands cmds_;
};

constexpr float M = kMissing;

TEST_F(Robsum, EmptyOneAndTwoSeriesYears) {
  // Series A starts in 1950 and runs 100 years; series B started 49 years
  // earlier and runs 300 years.
  store({{1950, 2049, {0.8f, 2.0f, M, M, 0.9f}}, {1901, 2200, {1.2f, M, M, 0.5f, 1.1f}}}, 1950,
        1954);
  run('n');
  EXPECT_EQ(std::vector<int32_t>(count.begin(), count.begin() + 5),
            (std::vector<int32_t>{2, 1, 0, 1, 2}));
  // 0.8 and 1.2: median 1.0, MAD 0.2, scale 1.5 MAD.
  EXPECT_FLOAT_EQ(crn[0], 1.0f);
  EXPECT_NEAR(sd[0], 0.3f, 1e-6);
  EXPECT_NEAR(se[0], 0.3 / std::sqrt(2.0), 1e-6);
  EXPECT_FLOAT_EQ(age[0], 25.5f);  // ages 1 and 50
  EXPECT_FLOAT_EQ(seg[0], 200.0f); // lengths 100 and 300
  // One series: its value, no spread.
  EXPECT_FLOAT_EQ(crn[1], 2.0f);
  EXPECT_EQ(sd[1], 0.0f);
  EXPECT_EQ(se[1], 0.0f);
  EXPECT_FLOAT_EQ(age[1], 2.0f);
  EXPECT_FLOAT_EQ(seg[1], 100.0f);
  // No series in a raw-data chronology: 0, nothing else.
  EXPECT_EQ(crn[2], 0.0f);
  EXPECT_EQ(sd[2], 0.0f);
  EXPECT_EQ(se[2], 0.0f);
  EXPECT_EQ(seg[2], 0.0f);
  EXPECT_EQ(age[2], 0.0f);
  EXPECT_FLOAT_EQ(age[3], 53.0f);
  // Bootstrap limits are left as passed.
  EXPECT_EQ(lo[0], -1.0f);
  EXPECT_EQ(hi[4], -1.0f);
  // The console shows the title and the first and last year.
  EXPECT_EQ(con_.output(),
            "\n calculate the robust raw data chronology\n    year:   1950\n    year:   1954\n");

  // An index chronology puts 1.0 into the empty year.
  cmds_.set(20, 21, "s ");
  run('s');
  EXPECT_EQ(crn[2], 1.0f);
  EXPECT_EQ(count[2], 0);
}

TEST_F(Robsum, NegativeMeanIsCutToZero) {
  // The arithmetic mean of -0.5 and 0.1 is -0.2; the chronology shows 0.
  ic_(12, 1) = 1;
  store({{2001, 2001, {-0.5f}}, {2001, 2001, {0.1f}}}, 2001, 2001);
  run('r');
  EXPECT_EQ(crn[0], 0.0f);
  EXPECT_GT(sd[0], 0.0f);
  // A one-year chronology has no autocorrelation; the report says 0 and the
  // chronology stays as built.
  const auto lines = report();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[20], " acf         0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000");
}

TEST_F(Robsum, ProgressLinesFollowTheSpanLength) {
  // 150 years: every hundredth year besides the first and the last.
  std::vector<SeriesSpec> s{{1851, 2000, std::vector<float>(150, 1.0f)}};
  for (int i = 0; i < 150; ++i) s[0].values[std::size_t(i)] = 1.0f + 0.01f * float(i % 7);
  store(s, 1851, 2000);
  ic_(12, 1) = 1;
  run('n');
  EXPECT_EQ(con_.output(),
            "\n calculate the gaussian raw data chronology\n    year:   1851\n    year:   1900\n"
            "    year:   2000\n");
}

TEST_F(Robsum, PermutedSeriesKeepTheirMeansAndWeights) {
  // Eight series over 40 years, with gaps and one wild series, so that most
  // years iterate the biweight and some series get weights below 1.
  const int nyears = 40, nser = 8;
  std::vector<SeriesSpec> base;
  for (int j = 0; j < nser; ++j) {
    SeriesSpec s{1900 + j, 1939, std::vector<float>(nyears, M)};
    for (int i = j; i < nyears; ++i) {
      if ((i + j) % 11 == 0) continue;  // gaps
      const float v = 1.0f + 0.3f * std::sin(0.7f * float(i) + 1.3f * float(j));
      s.values[std::size_t(i)] = j == 3 ? 3.0f * v : v;
    }
    base.push_back(s);
  }
  const std::vector<int> perm{5, 2, 7, 0, 3, 6, 1, 4};  // new position p holds old series perm[p]
  std::vector<SeriesSpec> permuted;
  for (int p : perm) permuted.push_back(base[std::size_t(p)]);

  store(base, 1900, 1939);
  run('s');
  const auto crn0 = crn, sd0 = sd, se0 = se;
  std::vector<std::vector<float>> w0;
  std::vector<float> values(nser), sample(nser), work(nser), bw(nser), row(nser);
  int iterated = 0, downweighted = 0;
  for (int i = 1; i <= nyears; ++i) {
    const auto y = robyear(*tsi1_, i, 1899 + i, values.data(), sample.data(), work.data(),
                           bw.data(), row.data(), ic_, con_);
    if (y.iter > 0) ++iterated;
    for (float w : row) downweighted += (w >= 0.0f && w < 0.99f);
    w0.push_back(row);
  }
  EXPECT_GT(iterated, 20);
  EXPECT_GT(downweighted, 10);

  store(permuted, 1900, 1939);
  run('s');
  for (int i = 0; i < nyears; ++i) {
    EXPECT_EQ(crn[std::size_t(i)], crn0[std::size_t(i)]) << i;
    EXPECT_EQ(sd[std::size_t(i)], sd0[std::size_t(i)]) << i;
    EXPECT_EQ(se[std::size_t(i)], se0[std::size_t(i)]) << i;
  }
  for (int i = 1; i <= nyears; ++i) {
    robyear(*tsi1_, i, 1899 + i, values.data(), sample.data(), work.data(), bw.data(),
            row.data(), ic_, con_);
    for (int p = 0; p < nser; ++p)
      EXPECT_EQ(row[std::size_t(p)], w0[std::size_t(i - 1)][std::size_t(perm[std::size_t(p)])])
          << "year " << i << " series " << perm[std::size_t(p)];
  }

  // The arithmetic mean does not depend on the order either (up to rounding).
  ic_(12, 1) = 1;
  store(base, 1900, 1939);
  run('s');
  const auto a0 = crn;
  store(permuted, 1900, 1939);
  run('s');
  for (int i = 0; i < nyears; ++i) EXPECT_NEAR(crn[std::size_t(i)], a0[std::size_t(i)], 2e-6);
}

TEST(RobsumBar, BarsOnBothScales) {
  struct Case {
    float mean;
    int32_t year;
    float unit;
    bool raw;
    std::string bar;  // 32 columns
  };
  const std::string blank32(32, ' ');
  auto at = [&](std::string s) { return s + std::string(32 - s.size(), ' '); };
  const Case cases[] = {
      // 1 / (3/31) + 1.5 = 11.83: the tip stands on the mark of 1.
      {1.0f, 1990, 3.0f / 31, false, at(" :         0         :")},
      // 0.5: p = 7, dashes from 8 to 11.
      {0.5f, 1985, 3.0f / 31, false, at(" :    5----:         :")},
      // 4.0: p = 43 cut to 32, dashes 13 to 31 over the mark of 2.
      {4.0f, 2001, 3.0f / 31, false, " :         :-------------------1"},
      // Raw scale 3/31, mean 1.0: ':' then dashes to the tip at 12.
      {1.0f, 1987, 3.0f / 31, true, at(" :---------7")},
      // Zero on the raw scale: the tip on the zero column; a negative year.
      {0.0f, -45, 3.0f / 31, true, at(" 5")},
  };
  for (const auto& c : cases) {
    std::array<char, 32> bar;
    text_bar(c.mean, c.year, c.unit, c.raw, bar);
    EXPECT_EQ(std::string(bar.begin(), bar.end()), c.bar) << c.mean << " " << c.year;
  }
  EXPECT_FLOAT_EQ(bar_unit(true, 0.2f), 0.3f / 31);
  EXPECT_FLOAT_EQ(bar_unit(true, 0.3f), 1.5f / 31);
  EXPECT_FLOAT_EQ(bar_unit(true, 1.3f), 3.0f / 31);
  EXPECT_FLOAT_EQ(bar_unit(true, 2.5f), 6.0f / 31);
  EXPECT_FLOAT_EQ(bar_unit(false, 2.5f), 3.0f / 31);
}

TEST_F(Robsum, ReportAtListingLevelsOneAndThree) {
  // Three years of two series each under the arithmetic mean: year means 1, 2
  // and 3 with standard deviations sqrt(0.02), sqrt(0.02) and sqrt(0.5).
  ic_(12, 1) = 1;
  store({{2001, 2003, {0.9f, 1.9f, 2.5f}}, {1989, 2003, {1.1f, 2.1f, 3.5f}}}, 2001, 2003);
  // Statistics of 1, 2, 3: mean 2, sd 1, skew 0 (third moment 0), kurtosis
  // sum d^4 / (var² n) = 2/3, mean sensitivity (1/1.5 + 1/2.5) / 2 = 0.533,
  // lag-1 autocorrelation 0 (products -1.22*0 + 0*1.22).
  const std::string stats_title =
      " |---------------- gaussian mean raw data chronology statistics ----------------|";
  const std::vector<std::string> stats{
      "",
      stats_title,
      "",
      "  first    last    total    mean    stdrd    skew    kurtosis    mean    serial",
      "   year    year    years   index     dev     coeff     coeff     sens     corr",
      "   2001    2003       3    2.000   1.000    0.000      0.667    0.533    0.000",
  };
  // Means against standard deviations: slope (0.7071 - 0.1414) / 2 = 0.283,
  // intercept 0.3300 - 2 * 0.2828 = -0.236, r = 0.5657 / sqrt(2 * 0.2133) = 0.866;
  // every arithmetic year counts as unimproved.
  const std::vector<std::string> eff{
      "",
      "  mean indices vs their standard deviations       robust mean efficiency results",
      "      correlation    slope    intercept             # improved    # unimproved",
      "        0.866        0.283     -0.236                      0              3",
  };
  // Segment lengths 3 and 15: median 9, hinges 3 and 15.
  const std::vector<std::string> segs{
      "",
      " |--------------------- segment length summary statistics ----------------------|",
      "",
      "   median      interquartile      minimum       lower       upper       maximum",
      "   length          range           length       hinge       hinge        length",
      "       9.            12.              3.           3.         15.           15.",
  };

  run('n', 2.5f);
  auto lines = report();
  ASSERT_GE(lines.size(), stats.size() + eff.size() + segs.size());
  std::vector<std::string> head(lines.begin(), lines.begin() + 16);
  std::vector<std::string> expected = stats;
  expected.insert(expected.end(), eff.begin(), eff.end());
  expected.insert(expected.end(), segs.begin(), segs.end());
  EXPECT_EQ(head, expected);
  // Then the autocorrelations and the autoregressive model.
  ASSERT_GE(lines.size(), 28u);
  EXPECT_EQ(lines[17],
            " |----------- raw data chronology auto and partial autocorrelations ------------|");
  EXPECT_EQ(lines[19],
            " lag           t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10");
  EXPECT_EQ(lines[20].substr(0, 11), " acf       ");
  EXPECT_EQ(lines[21].substr(0, 11), " pacf      ");
  EXPECT_EQ(lines[22].substr(0, 18), " 95% c.l.    1.155");  // 2 / sqrt(3)
  EXPECT_EQ(lines[24],
            " |------------------ raw data chronology autoregressive model ------------------|");
  EXPECT_EQ(lines[26],
            " ord    rsq    t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10");
  EXPECT_EQ(lines[27], "  0   0.000");  // three years leave no room for a model
  EXPECT_EQ(lines.size(), 28u);

  // Level 3: title, units line, header and one line per year before them.
  ic_(17, 1) = 3;
  ASSERT_TRUE(units_->create_fresh(11, (dir_ / "site_out.txt").string()));
  run('n', 2.5f);
  lines = report();
  // Bars on the 6/31 scale: means 1, 2, 3 give tips at 7, 12 and 17; the
  // bar's 32 columns are written in full.
  auto row = [](std::string s) { return s + std::string(87 - s.size(), ' '); };
  const std::vector<std::string> table{
      "",
      "         gaussian mean raw data chronology",
      std::string(60, ' ') + "measurement units",
      "  year   cores   mean   std dev   std err    eff  iter  0----1----2----3----4--->",
      row("  2001      2   1.000    0.141     0.100   1.000    0   :----1"),
      row("  2002      2   2.000    0.141     0.100   1.000    0   :---------2"),
      row("  2003      2   3.000    0.707     0.500   1.000    0   :--------------3"),
  };
  ASSERT_GE(lines.size(), table.size() + stats.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), table);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 13), stats);
  EXPECT_EQ(lines.size(), 35u);
}

TEST_F(Robsum, BiweightEfficiencyWithoutGains) {
  // Fewer than six series everywhere: no year iterates, so every ratio is 1
  // and the gain list stays empty; its row is left blank.
  store({{2001, 2010, std::vector<float>(10, 1.0f)}, {2001, 2010, std::vector<float>(10, 2.0f)}},
        2001, 2010);
  for (int i = 1; i <= 10; ++i) tsi1_->at(i, 1) = 0.5f + 0.1f * float(i % 4);
  run('n');
  const auto lines = report();
  std::size_t g = 0;
  while (g < lines.size() && lines[g].find("efficiency gain and loss") == std::string::npos) ++g;
  ASSERT_LT(g + 7, lines.size());
  EXPECT_EQ(lines[g - 2].substr(37), "                      0             10");
  EXPECT_EQ(lines[g + 4], "");  // no gain row
  EXPECT_EQ(lines[g + 6], "   median      interquartile      minimum       lower       upper       maximum");
  EXPECT_EQ(lines[g + 8], "    1.00            0.00            1.00         1.00        1.00         1.00");
}

TEST_F(Robsum, QuantileAndRegionalCurveSections) {
  ic_(12, 1) = -50;
  store({{1, 3, {1.0f, 2.0f, 4.0f}}, {1, 3, {3.0f, 5.0f, 6.0f}}}, 5, 5);
  // The regional curve runs over the cambial ages of row nc + 2.
  tsi1_->d(4, ify) = 1;
  tsi1_->d(4, ily) = 3;
  run('b');
  EXPECT_FLOAT_EQ(crn[0], 2.0f);  // median of 1 and 3
  EXPECT_FLOAT_EQ(crn[2], 5.0f);
  const auto lines = report();
  // Statistics only: no efficiency, segment, autocorrelation or model.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1],
            " |---------------  50th quantile age-aligned chronology statistics --------------|");
  EXPECT_EQ(con_.output().substr(0, 51), "\n calculate the quantile age-aligned rcs chronology");
}

}  // namespace
}  // namespace tovrin
