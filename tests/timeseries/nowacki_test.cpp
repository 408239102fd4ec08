// Release detection: the running means and changes of nowacki, the prefilter,
// and a series whose growth doubles.
#include "timeseries/nowacki.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/stages.h"
#include "plots/crnplt11.h"

namespace tovrin {
namespace {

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
