// Group statistics: correlation-family statistics, rbar, running rbar, tree
// numbers and the common period analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chronology/comper.h"
#include "chronology/corrstats.h"
#include "chronology/pca.h"
#include "chronology/paircorr.h"
#include "chronology/rbar.h"
#include "chronology/runr.h"
#include "chronology/stc.h"
#include "series/stats.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

// A series store built series by series: each series from its first year,
// the span from the earliest first to the latest last year, row 1 = span start.
struct Site {
  std::unique_ptr<Tsi1> t = std::make_unique<Tsi1>();
  struct S {
    std::string id;
    int32_t first;
    std::vector<float> v;
  };
  std::vector<S> s;
  void add(std::string id, int32_t first, std::vector<float> v) { s.push_back({std::move(id), first, std::move(v)}); }
  Tsi1& build() {
    const int32_t nc = int32_t(s.size());
    int32_t y0 = s[0].first, y1 = s[0].first + int32_t(s[0].v.size()) - 1;
    for (const auto& e : s) y0 = std::min(y0, e.first), y1 = std::max(y1, e.first + int32_t(e.v.size()) - 1);
    t->nc = nc;
    for (int32_t j = 1; j <= nc; ++j) {
      const S& e = s[std::size_t(j - 1)];
      t->ident(j).set(e.id);
      t->d(j, ify) = e.first;
      t->d(j, ily) = e.first + int32_t(e.v.size()) - 1;
      t->d(j, cpa) = j;
      std::fill_n(t->series(j), kMaxYears, kMissing);
      std::copy(e.v.begin(), e.v.end(), t->series(j) + (e.first - y0));
    }
    t->d(nc + 1, ify) = y0;
    t->d(nc + 1, ily) = y1;
    return *t;
  }
};

// Two orthogonal patterns of mean 0 and equal length over n years (n a
// multiple of 4): u = +1 -1 +1 -1 ..., v = +1 +1 -1 -1 ...; around a level of 2.
std::vector<float> pattern(int n, float cu, float cv) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[std::size_t(i)] = 2.0f + cu * (i % 2 == 0 ? 1.0f : -1.0f) + cv * (i % 4 < 2 ? 1.0f : -1.0f);
  return x;
}

// Pearson r in 64 bits over the years both have, worked out directly.
double pearson(const std::vector<double>& x, const std::vector<double>& y) {
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= double(x.size()), my /= double(y.size());
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my), sxy += (x[i] - mx) * (y[i] - my);
  return sxy / std::sqrt(sxx * syy);
}

TEST(CorrStats, MomentsFromPowerSumsMatchTheDeviationForms) {
  // r = 0.1, 0.2, 0.3, 0.6: mean 0.3, deviations -0.2 -0.1 0 0.3
  CorrSums s;
  const float r[4] = {0.1f, 0.2f, 0.3f, 0.6f};
  for (int k = 0; k < 4; ++k) s.add(r[k], 1, k + 2, 30);
  const CorrStats st = corr_stats(s, Centre::mean64);
  // by hand from the deviations: s^2 = 0.14/3; skew = N sum d^3 / ((N-1)(N-2) s^3);
  // kurt = N sum d^4 / ((N-2)(N-3) s^4) with sum d^3 = 0.018, sum d^4 = 0.0098
  const double sd = std::sqrt(0.14 / 3.0);
  EXPECT_NEAR(st.rbar, 0.3, 1e-6);
  EXPECT_NEAR(st.sdev, sd, 1e-5);
  EXPECT_NEAR(st.serr, sd / 2.0, 1e-5);
  EXPECT_NEAR(st.skew, 4.0 * 0.018 / (3.0 * 2.0 * sd * sd * sd), 1e-4);
  EXPECT_NEAR(st.kurt, 4.0 * 0.0098 / (2.0 * 1.0 * sd * sd * sd * sd), 1e-4);
  EXPECT_EQ(s.rmin, 0.1f);
  EXPECT_EQ(s.rmax, 0.6f);
  EXPECT_EQ(s.jmax, 5);
}

TEST(CorrStats, TooFewCorrelationsLeaveUndefinedStatistics) {
  CorrSums none;
  const CorrStats st0 = corr_stats(none, Centre::mean64);
  for (float v : {st0.rbar, st0.sdev, st0.serr, st0.skew, st0.kurt}) EXPECT_EQ(v, kUndefined);
  CorrSums one;
  one.add(0.4f, 1, 2, 50);
  const CorrStats st1 = corr_stats(one, Centre::mean64);
  EXPECT_EQ(st1.rbar, 0.4f);
  for (float v : {st1.sdev, st1.serr, st1.skew, st1.kurt}) EXPECT_EQ(v, kUndefined);
  // a rounded rbar of exactly 1: no spread
  CorrSums ones;
  ones.add(1.0f, 1, 2, 50), ones.add(1.0f, 1, 3, 50);
  const CorrStats st2 = corr_stats(ones, Centre::rounded);
  EXPECT_EQ(st2.rbar, 1.0f);
  EXPECT_EQ(st2.sdev, 0.0f);
  EXPECT_EQ(st2.serr, 0.0f);
  // equal correlations whose rounded rbar makes S2 - N rbar^2 fall below 0: clamped
  CorrSums same;
  for (int k = 0; k < 7; ++k) same.add(0.1f, 1, k + 2, 50);
  const CorrStats st3 = corr_stats(same, Centre::rounded);
  EXPECT_GE(st3.sdev, 0.0f);
  EXPECT_FALSE(std::isnan(st3.sdev));
}

TEST(Rbar, KnownPairwiseCorrelations) {
  // s1 = u, s2 = u + v, s3 = v with u, v orthogonal of equal norm:
  // r12 = r23 = 1/sqrt(2), r13 = 0 (closed form)
  Site site;
  site.add("A1", 1901, pattern(100, 0.5f, 0.0f));
  site.add("A2", 1901, pattern(100, 0.5f, 0.5f));
  site.add("A3", 1901, pattern(100, 0.0f, 0.5f));
  const RbarResult r = rbar_pairs(site.build(), 3);
  EXPECT_EQ(r.sums.n, 3);
  EXPECT_NEAR(r.stats.rbar, 2.0 / std::sqrt(2.0) / 3.0, 1e-6);
  EXPECT_NEAR(r.sums.rmin, 0.0, 1e-6);
  EXPECT_NEAR(r.sums.rmax, 1.0 / std::sqrt(2.0), 1e-6);
  EXPECT_EQ(r.sums.imax, 1);  // r12 = r23: the pair visited first is named
  EXPECT_EQ(r.sums.jmax, 2);
  // three full series in a 100-year span: all pairs, all years
  EXPECT_FLOAT_EQ(r.pct_corrs, 100.0f);
  EXPECT_FLOAT_EQ(r.pct_years, 100.0f);
}

TEST(Rbar, CommonYearsAndPercentages) {
  struct Case {
    int32_t first2, years2, first3, years3;
    int32_t n;
    float pct_corrs, pct_years;
  };
  // A: 1-60; B shares 20 or 21 years with A; C (1-4 or 81-100) shares under 21 with each.
  // Percentages by hand: 1/3 of the pairs, common years over 3 pairs x 100 span years.
  const Case cases[] = {
      {41, 59, 97, 4, 0, 0.0f, 0.0f},             // 20 common years: nothing correlated
      {40, 60, 97, 4, 1, 100.0f / 3.0f, 7.0f},    // 21 common years: one pair, 21/300
      {11, 50, 81, 20, 1, 100.0f / 3.0f, 50.0f / 3.0f},  // the 50-year case: 33.33 and 16.67
  };
  for (const Case& c : cases) {
    Site site;
    std::mt19937 g(7);
    auto noise = [&](int n) {
      std::vector<float> v(static_cast<std::size_t>(n));
      for (auto& x : v) x = 1.0f + float(g() % 1000) / 1000.0f;
      return v;
    };
    site.add("A", 1, noise(60));
    site.add("B", c.first2, noise(c.years2));
    site.add("C", c.first3, noise(c.years3));
    const RbarResult r = rbar_pairs(site.build(), 3);
    EXPECT_EQ(r.sums.n, c.n) << c.first2;
    EXPECT_NEAR(r.pct_corrs, c.pct_corrs, 1e-4) << c.first2;
    EXPECT_NEAR(r.pct_years, c.pct_years, 1e-4) << c.first2;
  }
}

TEST(Rbar, GapsAreMaskedAndConstantPairsLeftOut) {
  Site site;
  std::mt19937 g(11);
  std::vector<float> a(80), b(80), c(80, 0.5f);
  for (auto& x : a) x = 1.0f + float(g() % 1000) / 1000.0f;
  for (auto& x : b) x = 1.0f + float(g() % 1000) / 1000.0f;
  b[10] = kMissing, a[40] = kMissing;
  site.add("A", 1, a);
  site.add("B", 1, b);
  site.add("C", 1, c);  // constant: both its pairs are left out, never NaN
  const RbarResult r = rbar_pairs(site.build(), 3);
  ASSERT_EQ(r.sums.n, 1);
  EXPECT_EQ(r.constant, 2);
  std::vector<double> x, y;
  for (int i = 0; i < 80; ++i)
    if (a[std::size_t(i)] != kMissing && b[std::size_t(i)] != kMissing) x.push_back(a[std::size_t(i)]), y.push_back(b[std::size_t(i)]);
  EXPECT_NEAR(r.stats.rbar, pearson(x, y), 1e-5);
  EXPECT_EQ(r.sums.ymax, 78);  // the years both have
}

TEST(Rbar, VectorLanesGiveTheDigitsOfPearsn) {
  // 40 series of random spans: every pair's r exactly as pearsn over its overlap
  Site site;
  std::mt19937 g(2026);
  for (int s = 0; s < 40; ++s) {
    const int n = 30 + int(g() % 120);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = float(g() % 3000) / 1000.0f;
    site.add("S" + std::to_string(s), 1 + int(g() % 150), v);
  }
  Tsi1& t = site.build();
  AllPairs all;
  all.correlate(t, 40, t.d(41, ify), 20);
  int checked = 0;
  for (int32_t i = 1; i < 40; ++i)
    for (int32_t j = i + 1; j <= 40; ++j) {
      const int32_t a = std::max(t.d(i, ify), t.d(j, ify)), b = std::min(t.d(i, ily), t.d(j, ily));
      const PairR& p = all.pair(i, j);
      if (b - a + 1 <= 20) {
        EXPECT_EQ(p.outcome, PairOutcome::short_overlap);
        continue;
      }
      float r = 0.0f;
      ASSERT_TRUE(pearsn_r(t.series(i) + (a - t.d(41, ify)), t.series(j) + (a - t.d(41, ify)), nullptr, b - a + 1, r));
      EXPECT_EQ(p.outcome, PairOutcome::correlated);
      EXPECT_EQ(p.r, r) << i << " " << j;
      ++checked;
    }
  EXPECT_GT(checked, 100);
}

TEST(SameRows, EveryPairGivesTheDigitsOfPearsn) {
  // 45 columns over 37 rows (partner groups cut short at the end), two of
  // them constant: every pair's r exactly as pearsn over the rows
  std::mt19937 g(46);
  const int m = 45, n = 37;
  std::vector<std::vector<float>> x(m, std::vector<float>(n));
  for (auto& col : x)
    for (auto& v : col) v = float(g() % 3000) / 1000.0f;
  std::fill(x[7].begin(), x[7].end(), 1.25f);
  std::fill(x[44].begin(), x[44].end(), 0.5f);
  std::vector<const float*> cols;
  for (const auto& col : x) cols.push_back(col.data());
  std::vector<float> r(m * m);
  std::vector<uint8_t> ok(m * m);
  SameRows same;
  same.correlate(cols, n, r.data(), ok.data(), m);
  for (int a = 0; a < m; ++a)
    for (int b = a + 1; b < m; ++b) {
      float expect = 0.0f;
      const bool defined = a != 7 && b != 7 && b != 44 && pearsn_r(x[a].data(), x[b].data(), nullptr, n, expect);
      ASSERT_EQ(ok[a * m + b] != 0, defined) << a << " " << b;
      if (defined) {
        EXPECT_EQ(r[a * m + b], expect) << a << " " << b;
      }
    }
}

TEST(Runr, WindowPlacement) {
  struct Case {
    int32_t y0, n, L, O;
    std::vector<int32_t> starts;
  };
  // by hand: first window at y0, then the grid from the first decade year after y0
  const Case cases[] = {
      {1903, 108, 50, 25, {1903, 1935, 1960, 1985, 2010}},
      {1900, 108, 50, 25, {1900, 1935, 1960, 1985, 2010}},
      {-15, 60, 20, 10, {-15, 0, 10, 20, 30, 40}},
      {-20, 60, 20, 10, {-20, -10, 0, 10, 20, 30}},
      {1903, 108, 50, 50, {}},
      {1903, 5, 5, 4, {1903, 1911, 1912, 1913, 1914}},
      // the widest windows and overlaps a log file holds: one window, or none
      {1903, 5000, 50, -999999999, {1903}},
      {1903, 108, 2147483647, -2147483647, {1903}},
      {1903, 108, 50, 2147483647, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(window_starts(c.y0, c.n, c.L, c.O), c.starts) << c.y0 << " " << c.O;
}

TEST(Runr, WindowsKeptWithTheirMidYearsCoresAndEps) {
  // 1903-2010, L = 50, O = 25: windows 1903-1952, 1935-1984, 1960-2009
  Site site;
  std::mt19937 g(5);
  auto noise = [&](int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = 1.0f + float(g() % 1000) / 1000.0f;
    return v;
  };
  site.add("A", 1903, noise(108));
  site.add("B", 1903, noise(108));
  site.add("C", 1923, noise(80));  // 30 years of the first window: cores (50 + 50 + 30) / 50
  Tsi1& t = site.build();
  ScriptConsole con;
  Units units(con);
  auto table = std::make_unique<RunrTable>();
  int32_t m = 0;
  runr(t, 3, 50, 25, *table, m, units, kConsoleUnit);
  ASSERT_EQ(m, 3);
  const float mids[3] = {1928, 1960, 1985};
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(table->at(k, rr_year), mids[k - 1]);
  // window 1: only A-B covers it; one pair: sdev = serr = 0
  EXPECT_EQ(table->at(1, rr_corrs), 1.0f);
  EXPECT_EQ(table->at(1, rr_sdev), 0.0f);
  EXPECT_EQ(table->at(1, rr_serr), 0.0f);
  EXPECT_FLOAT_EQ(table->at(1, rr_cores), 2.6f);
  const float r = table->at(1, rr_rbar);
  EXPECT_FLOAT_EQ(table->at(1, rr_eps), r / ((1.0f - r) / 2.6f + r));
  EXPECT_EQ(table->at(2, rr_corrs), 3.0f);
  EXPECT_NE(con.output().find(" segments calculated:    3"), std::string::npos) << con.output();
}

// Covering pairs left out of a window are counted by their cause. 1901-1930,
// L = 10, O = 0: windows 1901-1910 and 1920-1929. E is constant: its four
// pairs are left out in both windows (8). In window 1, C has values in
// 1901-1905 only and D in 1901 and 1906-1910: C-D share one year and are
// left out on their own count (1); C and D each correlate with A and B.
TEST(Runr, PairsLeftOutAreCountedByTheirCause) {
  Site site;
  std::mt19937 g(13);
  auto noise = [&](int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = 1.0f + float(g() % 1000) / 1000.0f;
    return v;
  };
  std::vector<float> c = noise(30), d = noise(30);
  std::fill(c.begin() + 5, c.begin() + 10, kMissing);  // 1906-1910
  std::fill(d.begin() + 1, d.begin() + 5, kMissing);   // 1902-1905
  site.add("A", 1901, noise(30));
  site.add("B", 1901, noise(30));
  site.add("C", 1901, c);
  site.add("D", 1901, d);
  site.add("E", 1901, std::vector<float>(30, 0.5f));
  Tsi1& t = site.build();
  ScriptConsole con;
  Units units(con);
  auto table = std::make_unique<RunrTable>();
  int32_t m = 0;
  runr(t, 5, 10, 0, *table, m, units, kConsoleUnit);
  ASSERT_EQ(m, 2);
  EXPECT_EQ(table->at(1, rr_corrs), 5.0f);  // A-B, A-C, A-D, B-C, B-D
  EXPECT_EQ(table->at(2, rr_corrs), 6.0f);  // the pairs of A to D
  const std::string out = con.output();
  EXPECT_NE(out.find("\n              8 window pairs left out, a series constant in the window\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n              1 window pairs left out, fewer than two years with values in both series\n"),
            std::string::npos)
      << out;
}

TEST(Stc, TreeNumbersFromTheMask) {
  struct Case {
    std::string mask;
    std::vector<std::string> ids;
    std::vector<int32_t> trees;
  };
  const Case cases[] = {
      {"SSSTTCC ", {"ABC01A", "ABC01B", "ABC02A", "ABC01C", "XYZ01A"}, {1, 1, 2, 1, 3}},
      {"TTSSSCC ", {"ABC01A", "ABC01B", "ABC02A", "ABC01C", "XYZ01A"}, {1, 1, 2, 1, 3}},
      {"CC      ", {"ABC01A", "ABC01B", "XYZ02A"}, {1, 1, 1}},
      {"SSSTTCC ", {"abc01a", "ABC01B"}, {1, 2}},  // case counts
      {"sssttcc ", {"ABC01A"}, {1}},
  };
  for (const Case& c : cases) {
    Site site;
    for (const auto& id : c.ids) site.add(id, 1, {1.0f});
    Tsi1& t = site.build();
    stc(t, int32_t(c.ids.size()), c.mask);
    for (std::size_t k = 0; k < c.ids.size(); ++k) EXPECT_EQ(t.d(int(k) + 1, cpa), c.trees[k]) << c.mask << " " << c.ids[k];
  }
}

TEST(Comper, SignalStatistics) {
  // r = 0.5, m = 10: SSS(1) = 1 (1 + 9 * 0.5) / (1 * 10) = 0.55; EPS = 0.5 / (0.05 + 0.5) = 0.909
  EXPECT_FLOAT_EQ(sss_of(0.5f, 10, 1), 0.55f);
  EXPECT_FLOAT_EQ(sss_of(0.5f, 10, 10), 1.0f);
  EXPECT_NEAR(eps_of(0.5f, 10), 0.5 / 0.55, 1e-6);
  EXPECT_NEAR(snr_of(0.5f, 10), 10.0, 1e-5);
  // ceff 1.5, rwt 0.8, rbt 0.5: reff = 0.5 / (0.2 / 1.5 + 0.8) = 0.536
  EXPECT_NEAR(reff_of(0.5f, 0.8f, 1.5f), 0.5 / (0.2 / 1.5 + 0.8), 1e-6);
  EXPECT_EQ(snr_of(1.0f, 10), kUndefined);  // no noise: undefined, not infinite
}

class ComperRun : public testing::TempDirTest {
 protected:
  // Five series of three trees (2, 2 and 1 cores) covering 1901-1960, and a
  // sixth that starts one year after the period does.
  Tsi1& site_of_trees() {
    std::mt19937 g(3);
    auto noise = [&](int n) {
      std::vector<float> v(static_cast<std::size_t>(n));
      for (auto& x : v) x = 1.0f + float(g() % 1000) / 1000.0f;
      return v;
    };
    for (const char* id : {"ABC01A", "ABC01B", "ABC02A", "ABC02B", "ABC03A"}) site_.add(id, 1901, noise(60));
    site_.add("ABC04A", 1902, noise(59));
    Tsi1& t = site_.build();
    stc(t, 6, "SSSTTCC ");
    return t;
  }
  Site site_;
};

TEST_F(ComperRun, WithinAndBetweenTreeCountsAndCeff) {
  Tsi1& t = site_of_trees();
  ICommands o;
  o.common_first() = 1901, o.common_last() = 1960, o.printout() = 2;
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  CommonPeriod cp;
  const ComperResult r = comper(t, 6, o, 3, "site", cp, units_, kReportUnit, {});
  units_.close(kReportUnit);
  EXPECT_EQ(cp.m, 5);  // the late series is not used
  const std::string report = slurp("out.txt");
  // 2 within-tree pairs, 8 between, 10 in all; ceff = 3 / (1/2 + 1/2 + 1) = 1.5
  EXPECT_NE(report.find("      all series rbar:      10"), std::string::npos) << report;
  EXPECT_NE(report.find("    within-trees rbar:       2"), std::string::npos) << report;
  EXPECT_NE(report.find("   between-trees rbar:       8"), std::string::npos) << report;
  EXPECT_NE(report.find("effective number of cores  -  ceff:    1.500"), std::string::npos) << report;
  // SSS(m) = 1, eps(m) = EPS
  EXPECT_NE(report.find("  sss:   "), std::string::npos);
  EXPECT_NEAR(sss_of(r.rbar, 5, 5), 1.0, 1e-6);
  EXPECT_EQ(con_.output().find("nan"), std::string::npos);
}

TEST_F(ComperRun, PeriodBackwardsOrTooShortIsReportedAndSkipped) {
  Tsi1& t = site_of_trees();
  for (auto [first, last] : {std::pair{1960, 1901}, std::pair{1901, 1902}}) {
    ICommands o;
    o.common_first() = first, o.common_last() = last, o.printout() = 2;
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
    CommonPeriod cp;
    const ComperResult r = comper(t, 6, o, 1, "site", cp, units_, kReportUnit, {});
    units_.close(kReportUnit);
    EXPECT_EQ(r.rbar, kUndefined);
    const std::string report = slurp("out.txt");
    EXPECT_NE(report.find("is shorter than 3 years"), std::string::npos) << report;
    EXPECT_EQ(report.find("all series rbar"), std::string::npos) << report;
  }
}

TEST_F(ComperRun, ConstantAndGappedSeriesAreLeftOut) {
  Tsi1& t = site_of_trees();
  std::fill_n(t.series(2), 60, 0.7f);  // ABC01B constant over the period
  t.series(4)[10] = kMissing;          // ABC02B with a gap in it
  ICommands o;
  o.common_first() = 1901, o.common_last() = 1960, o.printout() = 1;
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  CommonPeriod cp;
  comper(t, 6, o, 3, "site", cp, units_, kReportUnit, {});
  units_.close(kReportUnit);
  EXPECT_EQ(cp.m, 3);
  const std::string report = slurp("out.txt");
  EXPECT_NE(report.find(" series ABC01B   left out: no variance over the common period"), std::string::npos) << report;
  EXPECT_NE(report.find(" series ABC02B   left out: missing values in the common period"), std::string::npos);
  // trees 1, 2, 3 keep one core each: no within-tree pair
  EXPECT_NE(report.find("no within-tree series found"), std::string::npos);
  EXPECT_NE(report.find("    within-trees rbar:       0     0.000    0.000"), std::string::npos) << report;
}

}  // namespace
}  // namespace tovrin
