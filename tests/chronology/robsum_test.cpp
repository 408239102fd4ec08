#include "chronology/robsum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "chronology/robsum_report.h"
#include "numerics/biwgt.h"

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
    ASSERT_TRUE(units_->create_fresh(kReportUnit, (dir_ / "site_out.txt").string()));
    ic_.mean_type() = 2;
    ic_.printout() = 1;
    cmds_.set_in_code("n ");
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
    robsum({count.data(), seg.data(), age.data(), crn.data(), sd.data(), se.data(), lo.data(), hi.data(), w1.data(),
            w3.data(), w5.data(), w6.data()},
           big_mean, 0.3f, kind, *tsi1_, ic_, cmds_, *units_, boot_);
  }

  std::vector<std::string> report() {
    units_->close(kReportUnit);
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
  BootWork boot_;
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
  // Without bootstrap limits the limit arrays hold 0, like the standard
  // error beyond the span: nothing of the caller's -1 is left.
  for (std::size_t i = 0; i < std::size_t(kMaxYears); ++i) {
    ASSERT_EQ(lo[i], 0.0f) << i;
    ASSERT_EQ(hi[i], 0.0f) << i;
    if (i >= 5) {
      ASSERT_EQ(se[i], 0.0f) << i;
    }
  }
  // The console shows the title and the first and last year.
  EXPECT_EQ(con_.output(),
            "\n calculate the robust raw data chronology\n    year:   1950\n    year:   1954\n");

  // An index chronology puts 1.0 into the empty year.
  cmds_.set_in_code("s ");
  run('s');
  EXPECT_EQ(crn[2], 1.0f);
  EXPECT_EQ(count[2], 0);
}

TEST_F(Robsum, NegativeMeanIsCutToZero) {
  // The arithmetic mean of -0.5 and 0.1 is -0.2; the chronology shows 0.
  ic_.mean_type() = 1;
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
  ic_.mean_type() = 1;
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
  std::vector<float> values(nser), sample(nser), bw(nser), row(nser);
  const YearWork yw{values.data(), sample.data(), bw.data(), row.data()};
  int iterated = 0, downweighted = 0;
  for (int i = 1; i <= nyears; ++i) {
    const auto y = robyear(*tsi1_, i, 1899 + i, yw, ic_.mean_type(), con_);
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
    robyear(*tsi1_, i, 1899 + i, yw, ic_.mean_type(), con_);
    for (int p = 0; p < nser; ++p)
      EXPECT_EQ(row[std::size_t(p)], w0[std::size_t(i - 1)][std::size_t(perm[std::size_t(p)])])
          << "year " << i << " series " << perm[std::size_t(p)];
  }

  // A value that is not a number is no part of its year: each year's count,
  // mean and weights are those of the same year with the value missing.
  std::vector<SeriesSpec> holed = base, unnumbered = base;
  for (int i : {4, 15, 27}) {
    holed[3].values[std::size_t(i)] = M;
    unnumbered[3].values[std::size_t(i)] = i == 15 ? INFINITY : std::nanf("");
  }
  store(holed, 1900, 1939);
  run('s');
  const auto count1 = count;
  const auto crn1 = crn;
  std::vector<std::vector<float>> w1;
  for (int i = 1; i <= nyears; ++i) {
    robyear(*tsi1_, i, 1899 + i, yw, ic_.mean_type(), con_);
    w1.push_back(row);
  }
  store(unnumbered, 1900, 1939);
  run('s');
  for (int i = 0; i < nyears; ++i) {
    EXPECT_EQ(count[std::size_t(i)], count1[std::size_t(i)]) << i;
    EXPECT_EQ(crn[std::size_t(i)], crn1[std::size_t(i)]) << i;
  }
  for (int i = 1; i <= nyears; ++i) {
    robyear(*tsi1_, i, 1899 + i, yw, ic_.mean_type(), con_);
    EXPECT_EQ(row, w1[std::size_t(i - 1)]) << "year " << i;
  }

  // The arithmetic mean does not depend on the order either (up to rounding).
  ic_.mean_type() = 1;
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
  ic_.mean_type() = 1;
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
  ic_.printout() = 3;
  ASSERT_TRUE(units_->create_fresh(kReportUnit, (dir_ / "site_out.txt").string()));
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
  ic_.mean_type() = -50;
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

// Ring-width-like values of series j in year i (both from 0).
float wiggle(int i, int j) { return 1.0f + 0.3f * std::sin(0.7f * float(i) + 1.3f * float(j)); }

// A site whose year i has depth[i] series (the first depth[i] of them).
std::vector<SeriesSpec> site(const std::vector<int>& depth, int32_t first) {
  const int nyears = int(depth.size());
  const int nser = *std::max_element(depth.begin(), depth.end());
  std::vector<SeriesSpec> s;
  for (int j = 0; j < nser; ++j) {
    SeriesSpec sp{first, first + nyears - 1, std::vector<float>(std::size_t(nyears), M)};
    for (int i = 0; i < nyears; ++i)
      if (j < depth[std::size_t(i)]) sp.values[std::size_t(i)] = j == 2 ? 2.5f * wiggle(i, j) : wiggle(i, j);
    s.push_back(sp);
  }
  return s;
}

// Limits of one year the plain way: B resamples drawn one value at a time
// with the generator, each averaged by biwgt, then the jackknife and the BCa
// interval; both limits are theta for fewer than six values or a fault.
std::pair<float, float> plain_limits(std::vector<float> x, float theta, Rand& rnd,
                                     const ICommands& ic) {
  const int32_t k = int32_t(x.size());
  const int32_t b = boot_count(k);
  if (b == 0) return {theta, theta};
  ScriptConsole con;
  const auto uk = static_cast<std::size_t>(k);
  std::vector<float> draw(uk), work(3 * uk), rep(static_cast<std::size_t>(b));
  for (int32_t r = 0; r < b; ++r) {
    for (int32_t j = 0; j < k; ++j) draw[std::size_t(j)] = x[std::size_t(random(rnd) * float(k))];
    std::vector<float> wts(uk, 1.0f);
    rep[std::size_t(r)] = biwgt({draw.data(), uk}, wts, ic.mean_type(), con).mean;
  }
  std::vector<float> pseudo(uk);
  std::array<float, 8> res;
  const int32_t f = mccon({x, work, pseudo, theta, ic.mean_type()}, 95.0f, rep, res, con);
  if (f != 0) return {theta, theta};
  return {res[6], res[7]};
}

TEST_F(Robsum, BootstrapLimitsPerYear) {
  // Years with 5, 6, 7 and no series under the biweight mean.
  ic_.bootstrap_limits() = 1;
  store(site({5, 6, 7, 0}, 1901), 1901, 1904);
  run('n');
  // Five series: no resampling, both limits are the mean.
  EXPECT_EQ(lo[0], crn[0]);
  EXPECT_EQ(hi[0], crn[0]);
  // Six and seven series: the generator runs on from year to year, starting
  // from its seeds.
  Rand rnd;
  for (int i : {1, 2}) {
    std::vector<float> x;
    for (int j = 1; j <= tsi1_->nc; ++j)
      if (tsi1_->at(i + 1, j) != M) x.push_back(tsi1_->at(i + 1, j));
    const auto [l, u] = plain_limits(x, crn[std::size_t(i)], rnd, ic_);
    EXPECT_EQ(lo[std::size_t(i)], l) << "year " << 1901 + i;
    EXPECT_EQ(hi[std::size_t(i)], u) << "year " << 1901 + i;
    EXPECT_LE(lo[std::size_t(i)], crn[std::size_t(i)]);
    EXPECT_GE(hi[std::size_t(i)], crn[std::size_t(i)]);
    EXPECT_LT(lo[std::size_t(i)], hi[std::size_t(i)]);
  }
  // No series: no limits; nothing of the caller's -1 is left beyond the span.
  EXPECT_EQ(lo[3], 0.0f);
  EXPECT_EQ(hi[3], 0.0f);
  for (std::size_t i = 4; i < std::size_t(kMaxYears); ++i) {
    ASSERT_EQ(lo[i], 0.0f) << i;
    ASSERT_EQ(hi[i], 0.0f) << i;
    ASSERT_EQ(se[i], 0.0f) << i;
  }
  EXPECT_EQ(con_.output().find("not available"), std::string::npos);

  // A rerun starts from the seeds again: the same limits to the bit.
  const auto lo0 = lo, hi0 = hi;
  run('n');
  EXPECT_EQ(lo, lo0);
  EXPECT_EQ(hi, hi0);

  // A next data file without series in 1902 keeps no limits or standard
  // error of the last one there.
  auto next = site({5, 6, 7, 0}, 1901);
  for (auto& s : next) s.values[1] = M;
  store(next, 1901, 1904);
  run('n');
  EXPECT_EQ(count[1], 0);
  EXPECT_EQ(lo[1], 0.0f);
  EXPECT_EQ(hi[1], 0.0f);
  EXPECT_EQ(se[1], 0.0f);
  // 1903 now draws first from the seeds, so its limits differ from before
  // but still enclose the mean.
  EXPECT_LE(lo[2], crn[2]);
  EXPECT_GE(hi[2], crn[2]);
}

// The years of a bootstrap run on several threads: every limit is the same
// to the bit as on one, and on one thread every year's limits are those of
// one generator running on from year to year (the plain way). Depths from 3
// to 22 series, years of six among them, under the three kinds of mean.
TEST_F(Robsum, LimitsTheSameOnOneAndFourThreads) {
  std::vector<int> depth;
  for (int i = 0; i < 40; ++i) depth.push_back(3 + (i * 7) % 20);
  store(site(depth, 1801), 1801, 1840);
  ic_.bootstrap_limits() = 1;
  for (int32_t type : {1, 2, -50}) {
    SCOPED_TRACE(type);
    ic_.mean_type() = type;
    boot_.threads = 1;
    run('n');
    const auto lo1 = lo, hi1 = hi;
    boot_.threads = 4;
    run('n');
    for (std::size_t i = 0; i < depth.size(); ++i) {
      EXPECT_EQ(std::bit_cast<uint32_t>(lo[i]), std::bit_cast<uint32_t>(lo1[i])) << "year " << 1801 + i;
      EXPECT_EQ(std::bit_cast<uint32_t>(hi[i]), std::bit_cast<uint32_t>(hi1[i])) << "year " << 1801 + i;
    }
    if (type != 2) continue;
    Rand rnd;
    for (std::size_t i = 0; i < depth.size(); ++i) {
      std::vector<float> x;
      for (int j = 1; j <= tsi1_->nc; ++j)
        if (tsi1_->at(int(i) + 1, j) != M) x.push_back(tsi1_->at(int(i) + 1, j));
      const auto [l, u] = plain_limits(x, crn[i], rnd, ic_);
      EXPECT_EQ(lo1[i], l) << "year " << 1801 + i;
      EXPECT_EQ(hi1[i], u) << "year " << 1801 + i;
    }
  }
}

// A thread the system does not give: the years run on the threads that
// started (one helper, or none), to the limits of one thread, and the run
// goes on.
TEST_F(Robsum, LimitsTheSameWhenAThreadCannotStart) {
  std::vector<int> depth;
  for (int i = 0; i < 40; ++i) depth.push_back(3 + (i * 7) % 20);
  store(site(depth, 1801), 1801, 1840);
  ic_.bootstrap_limits() = 1;
  ic_.mean_type() = 2;
  boot_.threads = 1;
  run('n');
  const auto lo1 = lo, hi1 = hi;
  for (int fails_at : {1, 2}) {
    SCOPED_TRACE(fails_at);
    int calls = 0;
    boot_.threads = 4;
    boot_.start_thread = [&](std::function<void()> work) {
      if (++calls == fails_at) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      return std::thread(std::move(work));
    };
    run('n');
    EXPECT_EQ(calls, fails_at);  // no thread asked for after the one refused
    for (std::size_t i = 0; i < depth.size(); ++i) {
      EXPECT_EQ(std::bit_cast<uint32_t>(lo[i]), std::bit_cast<uint32_t>(lo1[i])) << "year " << 1801 + i;
      EXPECT_EQ(std::bit_cast<uint32_t>(hi[i]), std::bit_cast<uint32_t>(hi1[i])) << "year " << 1801 + i;
    }
  }
  boot_.start_thread = nullptr;
}

TEST_F(Robsum, LimitsOfANegativeMeanKeepTheMean) {
  // Six residuals around -0.2 under the arithmetic mean: the chronology shows
  // 0, the limits belong to the mean as computed.
  ic_.mean_type() = 1;
  ic_.bootstrap_limits() = 1;
  cmds_.set_in_code("r ");
  const std::vector<float> v{-0.5f, 0.1f, -0.3f, -0.1f, -0.4f, 0.0f};
  std::vector<SeriesSpec> s;
  for (float x : v) s.push_back({2001, 2001, {x}});
  store(s, 2001, 2001);
  run('r');
  EXPECT_EQ(crn[0], 0.0f);
  const float theta = (-0.5f + 0.1f - 0.3f - 0.1f - 0.4f + 0.0f) / 6.0f;  // -0.2
  Rand rnd;
  const auto [l, u] = plain_limits(v, theta, rnd, ic_);
  EXPECT_EQ(lo[0], l);
  EXPECT_EQ(hi[0], u);
  EXPECT_LE(lo[0], -0.2f + 1e-6f);
  EXPECT_GE(hi[0], -0.2f - 1e-6f);
  EXPECT_LT(hi[0], 0.1f);  // no resample mean reaches the largest value
}

TEST_F(Robsum, StabilizationOfTheStandardChronology) {
  ic_.mean_type() = 1;
  cmds_.set_in_code("s ");
  // Constant depth: every year is scaled alike, so the rbar-weighted method
  // gives the chronology back (up to rounding).
  store(site(std::vector<int>(30, 4), 1901), 1901, 1930);
  run('s');
  const auto plain = crn;
  ic_.stabilize() = 1;
  ASSERT_TRUE(units_->create_fresh(kReportUnit, (dir_ / "site_out.txt").string()));
  run('s');
  for (std::size_t i = 0; i < 30; ++i) EXPECT_NEAR(crn[i], plain[i], 2e-6) << i;
  const auto lines = report();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "           *** variance stabilized with gulmet rbar-weighted method ***");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3],
            " |---------------- gaussian mean standard chronology statistics ----------------|");
  EXPECT_EQ(con_.output().find("not available"), std::string::npos);

  // Depth 2 and 5 in turn with rbar 0: n' is the depth; worked in double,
  // y = (x - m) sqrt(c), then put back on the mean and spread of x.
  std::vector<int> depth(30);
  for (int i = 0; i < 30; ++i) depth[std::size_t(i)] = i % 2 ? 5 : 2;
  store(site(depth, 1901), 1901, 1930);
  ic_.stabilize() = 0;
  ASSERT_TRUE(units_->create_fresh(kReportUnit, (dir_ / "site_out.txt").string()));
  run('s');
  const auto x = crn;
  ic_.stabilize() = 2;
  robsum({count.data(), seg.data(), age.data(), crn.data(), sd.data(), se.data(), lo.data(), hi.data(), w1.data(),
          w3.data(), w5.data(), w6.data()},
         1.0f, 0.0f, 's', *tsi1_, ic_, cmds_, *units_, boot_);
  double m = 0;
  for (int i = 0; i < 30; ++i) m += x[std::size_t(i)];
  m /= 30;
  std::vector<double> y(30);
  double my = 0, sx = 0, sy = 0;
  for (int i = 0; i < 30; ++i) {
    y[std::size_t(i)] = (x[std::size_t(i)] - m) * std::sqrt(double(depth[std::size_t(i)]));
    my += y[std::size_t(i)] / 30;
  }
  for (int i = 0; i < 30; ++i) {
    sx += (x[std::size_t(i)] - m) * (x[std::size_t(i)] - m);
    sy += (y[std::size_t(i)] - my) * (y[std::size_t(i)] - my);
  }
  for (int i = 0; i < 30; ++i)
    EXPECT_NEAR(crn[std::size_t(i)], (y[std::size_t(i)] - my) / std::sqrt(sy) * std::sqrt(sx) + m,
                2e-6)
        << i;

  // A raw-data chronology keeps its variance whatever the option says.
  cmds_.set_in_code("n ");
  ic_.stabilize() = 1;
  ASSERT_TRUE(units_->create_fresh(kReportUnit, (dir_ / "site_out.txt").string()));
  run('n');
  for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(crn[i], x[i]) << i;
  const auto raw = report();
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw[1],
            " |---------------- gaussian mean raw data chronology statistics ----------------|");
}

TEST_F(Robsum, SplineStabilizationLinesAndLimits) {
  // 40 years of 7 or 3 series with bootstrap limits, then the same with the
  // spline method over half the span (-50: a 20-year spline).
  cmds_.set_in_code("s ");
  ic_.bootstrap_limits() = 1;
  std::vector<int> depth(40);
  for (int i = 0; i < 40; ++i) depth[std::size_t(i)] = i < 12 || i > 30 ? 3 : 7;
  store(site(depth, 1801), 1801, 1840);
  run('s');
  const auto crn0 = crn, lo0 = lo, hi0 = hi;

  ic_.stabilize() = -50;
  ic_.printout() = 4;
  ASSERT_TRUE(units_->create_fresh(kReportUnit, (dir_ / "site_out.txt").string()));
  run('s');
  // The limits move with their year's mean and keep their width.
  bool moved = false;
  for (std::size_t i = 0; i < 40; ++i) {
    moved = moved || std::fabs(crn[i] - crn0[i]) > 1e-3f;
    EXPECT_NEAR(lo[i] - crn[i], lo0[i] - crn0[i], 2e-6) << i;
    EXPECT_NEAR(hi[i] - crn[i], hi0[i] - crn0[i], 2e-6) << i;
  }
  EXPECT_TRUE(moved);

  // After the per-year table (header block of 4 lines, 40 years) come the
  // stabilization lines with their block-mean plots, then the statistics.
  // 1801-1840 in 5-year blocks: 41/5 = 8, 1840 a multiple of 10 -> 7 blocks.
  const auto lines = report();
  ASSERT_GE(lines.size(), 54u);
  EXPECT_EQ(lines[43].substr(0, 8), "  1840  ");
  const std::string plot_head =
      "         ***  5-year means of measurements, curve fit (x), and indices ***";
  const std::vector<std::string> stab{
      "",
      "                 *** variance stabilized with spline curve fit ***",
      "",
      "                  *** series before variance stabilization ***",
      "",
      plot_head,
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 44, lines.begin() + 50), stab);
  // plot: heading, blank, two column lines, blank, 7 rows
  const std::size_t after = 50 + 4 + 7;
  ASSERT_GE(lines.size(), after + 7);
  EXPECT_EQ(lines[after - 1].substr(0, 6), "  1830");
  const std::vector<std::string> stab2{
      "",
      "",
      "             *** curve fit and series after variance stabilization ***",
      "                        spline curve fit used:    20  years",
      "",
      plot_head,
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(after), lines.begin() + long(after) + 6), stab2);
  const std::size_t stats = after + 6 + 4 + 7;
  ASSERT_GE(lines.size(), stats + 2);
  EXPECT_EQ(lines[stats - 1].substr(0, 6), "  1830");
  EXPECT_EQ(lines[stats + 1],
            " |----------------- robust mean standard chronology statistics -----------------|");
}

}  // namespace
}  // namespace tovrin
