// Release detection: the running means and changes of nowacki, the prefilter,
// the release rules of findrl as a table, and a series whose growth doubles.
#include "timeseries/nowacki.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/stages.h"
#include "plots/crnplt11.h"

namespace tovrin {
namespace {

// Changes with peaks: each peak is reached by the rises 0.1, 0.2 to `top`
// at change point `at` (0-based) and falls to `after` behind it.
struct Peak {
  int at;
  float top, after;
};
std::vector<float> changes(int c, std::initializer_list<Peak> peaks) {
  std::vector<float> g(std::size_t(c), 0.0f);
  for (const Peak& p : peaks) {
    if (g[std::size_t(p.at - 2)] == 0.0f) g[std::size_t(p.at - 2)] = 0.1f;
    if (g[std::size_t(p.at - 1)] == 0.0f) g[std::size_t(p.at - 1)] = 0.2f;
    g[std::size_t(p.at)] = p.top;
    g[std::size_t(p.at + 1)] = p.after;
  }
  return g;
}

struct Search {
  std::vector<float> g, m1, s1, m2, s2;
  int year1 = 1800, spacing = 10, percent = 25, k = 0, method = 2;
  Releases run() const {
    return findrl({m1.data(), s1.data(), m2.data(), s2.data(), g.data(), int32_t(g.size()), year1, spacing,
                   percent, k, method});
  }
};

Search search(std::vector<float> g) {
  Search s;
  const std::size_t c = g.size();
  s.g = std::move(g);
  s.m1.assign(c, 1.0f), s.s1.assign(c, 0.1f), s.m2.assign(c, 1.5f), s.s2.assign(c, 0.1f);
  return s;
}

TEST(Findrl, ReleaseRules) {
  struct Case {
    const char* what;
    Search s;
    std::vector<int32_t> years;
  };
  // change point i (0-based) has the year 1800 + i
  Search spaced = search(changes(100, {{50, 0.5f, 0.3f}, {58, 0.5f, 0.3f}}));
  spaced.g[60] = 0.4f, spaced.g[61] = 0.6f, spaced.g[62] = 0.1f;  // a third peak in 1861
  Search flat_top = search(changes(20, {{10, 0.5f, 0.5f}}));
  Search flat_rise = search(changes(20, {{10, 0.5f, 0.3f}}));
  flat_rise.g[9] = flat_rise.g[8];
  Search low = search(changes(20, {{10, 0.25f, 0.1f}}));  // not above P/100
  Search m3 = search(changes(20, {{10, 0.5f, 0.3f}}));
  m3.method = 3;  // k = 0: the later mean above the earlier is enough
  Search m3_equal = m3;
  m3_equal.m2[10] = m3_equal.m1[10];
  Search m3_bands = m3;
  m3_bands.k = 3;  // 1 + 3(0.1) = 1.3 is not below 1.5 - 3(0.1) = 1.2
  Search other = search(changes(20, {{10, 0.5f, 0.3f}}));
  other.method = 1;
  Search edge = search(changes(5, {{2, 0.5f, 0.3f}}));  // C = 5: only i = 2 can be a candidate
  Search too_few = search({0.1f, 0.2f, 0.5f, 0.3f});    // C = 4: none
  const Case cases[] = {
      {"1858 within 10 years of 1850 dropped, 1861 kept", spaced, {1850, 1861}},
      {"a peak level with the next change", flat_top, {1810}},
      {"a rise level with the change before", flat_rise, {}},
      {"a peak at the threshold", low, {}},
      {"method 3, k = 0, later mean higher", m3, {1810}},
      {"method 3, k = 0, equal means", m3_equal, {}},
      {"method 3, bands overlapping", m3_bands, {}},
      {"another method", other, {}},
      {"five change points", edge, {1802}},
      {"four change points", too_few, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.s.run().years, c.years) << c.what;
  // method 3 with k = 0 finds what method 2 finds when every later mean is higher
  Search m2 = spaced, m3k0 = spaced;
  m3k0.method = 3;
  EXPECT_EQ(m3k0.run().years, m2.run().years);
}

TEST(Findrl, LabelsAreFourColumns) {
  Search s = search(changes(20, {{10, 0.5f, 0.3f}}));
  s.year1 = 845;  // release in 855
  const Releases r = s.run();
  ASSERT_EQ(r.labels.size(), 1u);
  EXPECT_EQ(r.labels[0], " 855");
  s.year1 = 1990;
  EXPECT_EQ(s.run().labels[0], "2000");
}

struct Detection {
  std::vector<float> x, m = std::vector<float>(kMaxYears), se = std::vector<float>(kMaxYears),
                        g = std::vector<float>(kMaxYears);
  int32_t first = 0, n = 0, plot_on = 0;
  ScriptConsole con;
  Units units{con};
  void go(const ReleaseSettings& s, int32_t method = 2) {
    Ident id;
    id.set("TREE01A");
    const RunningMeans means = nowacki(x.data(), id, first, n, s, m.data(), se.data(), g.data(), units);
    release_plot(means, s, method, id, plot_on, units);
  }
};

// Two hundred years from 1801 through the filter: 198 values from 1802, each
// a quarter, a half and a quarter of three neighbours.
TEST(Nowacki, PrefilterShortensTheSeries) {
  Detection r;
  for (int t = 0; t < 200; ++t) r.x.push_back(float(t % 3));
  r.first = 1801, r.n = 200;
  r.go({10, 25, 1, 'y'});
  EXPECT_EQ(r.first, 1802);
  EXPECT_EQ(r.n, 198);
  // x = 0 1 2 0 1 2 ...: .25(0) + .5(1) + .25(2) = 1, .25 + 1 + 0 = 1.25, .5 + 0 + .25 = .75
  EXPECT_FLOAT_EQ(r.x[0], 1.0f);
  EXPECT_FLOAT_EQ(r.x[1], 1.25f);
  EXPECT_FLOAT_EQ(r.x[2], 0.75f);
  EXPECT_EQ(r.con.output(), "");  // plot-on flag 0: nothing shown
}

// Widths of 1 from 1900 to 1949 and 2 from 1950: with w = 10 the change point
// ending the window 1940-1949 compares it with 1950-1959, G = (2 - 1)/1 = 1;
// its neighbours have 0.9 (1948: M2 = 1.9) and 1.8/2.2 = 0.818 (1950:
// M = 1.1); method 2 finds the release in 1949, the last year before the jump.
TEST(Nowacki, DoubledGrowthIsFound) {
  Detection r;
  for (int t = 0; t < 100; ++t) r.x.push_back(t < 50 ? 1.0f : 2.0f);
  r.first = 1900, r.n = 100;
  r.plot_on = 1;
  const ReleaseSettings s{10, 50, 0, 'N'};
  r.go(s);
  const int c = 100 - 20 + 1;
  // change point i (0-based) has the year 1909 + i
  EXPECT_FLOAT_EQ(r.g[40], 1.0f);
  EXPECT_FLOAT_EQ(r.g[39], 0.9f);
  EXPECT_NEAR(r.g[41], 0.9 / 1.1, 1e-6);
  EXPECT_FLOAT_EQ(r.m[0], 1.0f);
  EXPECT_FLOAT_EQ(r.se[0], 0.0f);
  // the window 1945-1954 holds five 1s and five 2s: sd sqrt(10 * 0.25 / 9), error that / sqrt(10)
  EXPECT_NEAR(r.se[45], std::sqrt(2.5 / 9.0) / std::sqrt(10.0), 1e-6);
  const ReleasePlotData d{r.x.data(), r.m.data(), r.se.data(), r.m.data() + 10, r.se.data() + 10, r.g.data(),
                          r.first, r.n, c, s, 2, Ident()};
  EXPECT_EQ(release_picture(d).releases.years, std::vector<int32_t>{1949});
  EXPECT_NE(r.con.output().find("| gap fill  color    [5]  max. y          [16] |"), std::string::npos);  // its plot's menu
}

// n = 2w gives one change point and no release; below that (w <= n < 2w)
// there is no change point, and the running means are still computed and
// plotted, without a word on the console; a series shorter than the window
// has nothing to show. A window below 2 years is refused with a line.
TEST(Nowacki, ShortSeries) {
  for (int n : {20, 19, 10, 8}) {
    Detection r;
    for (int t = 0; t < n; ++t) r.x.push_back(1.0f + float(t % 4));
    r.first = 1900, r.n = n, r.plot_on = 1;
    r.con.add("c");
    r.go({10, 25, 0, 'N'});
    const std::string& out = r.con.output();
    EXPECT_EQ(out.find("*** release detection"), std::string::npos) << n;
    EXPECT_EQ(out.find("plot options menu") != std::string::npos, n >= 10) << n;
    if (n >= 10) {
      // the last window's mean: values 1 2 3 4 repeating, 10 of them from row n - 10
      float sum = 0.0f;
      for (int t = n - 10; t < n; ++t) sum += r.x[std::size_t(t)];
      EXPECT_FLOAT_EQ(r.m[std::size_t(n - 10)], sum / 10.0f) << n;
    }
    if (n == 20) {
      // the one change point cannot be a peak: no release
      const ReleasePlotData d{r.x.data(), r.m.data(), r.se.data(), r.m.data() + 10, r.se.data() + 10, r.g.data(),
                              r.first, r.n, 1, {10, 25, 0, 'N'}, 2, Ident()};
      EXPECT_TRUE(release_picture(d).releases.years.empty());
    }
  }
  Detection r;
  r.x.assign(30, 1.0f);
  r.first = 1900, r.n = 30, r.plot_on = 1;
  r.go({1, 25, 0, 'N'});
  EXPECT_NE(r.con.output().find("*** release detection of TREE01A : a  1-year window has no standard error (skipped)"),
            std::string::npos);
  EXPECT_EQ(r.con.output().find("plot options menu"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
