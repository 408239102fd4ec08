// The release-detection picture: ranges, the unable state, the caption and
// the release list in lines of ten.
#include "plots/crnplt11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plots/recording.h"

namespace tovrin {
namespace {

// A picture's data: c change points with window w from `first`, changes g,
// means 1 before and 1.5 after each change point with errors 0.1.
struct Data {
  std::vector<float> x, m, s, g;
  int32_t first = 1700, w = 5;
  ReleaseSettings st{5, 25, 1, 'Y'};
  ReleasePlotData get() {
    const int32_t c = int32_t(g.size());
    const int32_t n = c + 2 * w - 1;
    x.resize(std::size_t(n));
    for (int32_t t = 0; t < n; ++t) x[std::size_t(t)] = 1.0f + 0.1f * float(std::sin(0.5 * t));
    m.assign(std::size_t(n), 1.0f);
    s.assign(std::size_t(n), 0.1f);
    for (int32_t i = w; i < n; ++i) m[std::size_t(i)] = 1.5f;
    st.window = w;
    Ident id;
    id.set("TREE01A");
    return {x.data(), m.data(), s.data(), m.data() + w, s.data() + w, g.data(), first, n, c, st, 2, id};
  }
};

// `count` peaks ten change points apart: releases at first + w - 1 + 4 + 10 j.
std::vector<float> peaks(int count) {
  std::vector<float> g;
  for (int j = 0; j < count; ++j) g.insert(g.end(), {0.0f, 0.0f, 0.1f, 0.2f, 0.5f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f});
  return g;
}

TEST(ReleasePicture, TwentyThreeReleasesInThreeLines) {
  Data d;
  d.g = peaks(23);
  const ReleasePicture p = release_picture(d.get());
  ASSERT_EQ(p.releases.years.size(), 23u);
  EXPECT_EQ(p.releases.years.front(), 1708);  // 1700 + 5 - 1 + 4
  EXPECT_EQ(p.releases.years.back(), 1928);
  ASSERT_EQ(p.list.size(), 3u);
  EXPECT_EQ(p.list[0].text, "Release dates: 1708 1718 1728 1738 1748 1758 1768 1778 1788 1798");
  EXPECT_EQ(p.list[1].text, " 1808 1818 1828 1838 1848 1858 1868 1878 1888 1898");
  EXPECT_EQ(p.list[2].text, " 1908 1918 1928");
  const float disp[3] = {4.2f, 2.7f, 1.2f}, pos[3] = {0.05f, 0.22f, 0.22f};
  for (int l = 0; l < 3; ++l) {
    EXPECT_FLOAT_EQ(p.list[std::size_t(l)].displacement, disp[l]);
    EXPECT_FLOAT_EQ(p.list[std::size_t(l)].position, pos[l]);
  }
  // ten releases still fit one line
  d.g = peaks(10);
  EXPECT_EQ(release_picture(d.get()).list.size(), 1u);
}

TEST(ReleasePicture, RangesTitlesAndCaption) {
  Data d;
  d.first = 1853;
  d.g = std::vector<float>(140 - 2 * 5 + 1, 0.0f);  // n = 140, no release
  d.g[3] = -0.4f, d.g[7] = 1.8f;
  const ReleasePicture p = release_picture(d.get());
  EXPECT_EQ(p.xmin, 1850.0f);  // 1853 - 3
  EXPECT_EQ(p.xmax, 2000.0f);  // last year 1992: 1992 + 10 - 2
  EXPECT_EQ(p.ymin, 0.0f);
  EXPECT_FLOAT_EQ(p.ymax, 0.5f + 1.5f + 0.1f);  // the later means' band top
  EXPECT_FALSE(p.unable);
  EXPECT_LE(p.zmin, -0.4f);
  EXPECT_GE(p.zmax, 1.8f);
  for (float r : p.rescaled) EXPECT_TRUE(r >= p.zmin && r <= p.zmax);  // all of the series stays inside
  EXPECT_EQ(p.years.size(), 131u);
  EXPECT_EQ(p.years.front(), 1857.0f);  // 1853 + 5 - 1
  EXPECT_EQ(p.series_years.back(), 1992.0f);
  EXPECT_EQ(p.upper_title, "TREE01A running mean growth series");
  EXPECT_EQ(p.lower_title, "TREE01A % growth change (blue) and raw data (red)");
  // w, P and k right-justified in columns 4-6, 16-18, 25-27, the prefilter answer in 37
  EXPECT_EQ(p.caption, std::string("rm:  5yr.  pg:  25%  se:  1 se  bf: Y") + std::string(33, ' '));
  ASSERT_EQ(p.list.size(), 1u);
  EXPECT_EQ(p.list[0].text, "Release dates:");
}

// One change of 25 (a window mean near zero before it): the lower panel
// cannot be shown, takes the upper panel's range and finds no release.
TEST(ReleasePicture, UnableToDisplay) {
  Data d;
  d.g = peaks(3);
  d.g[15] = 25.0f;
  const ReleasePicture p = release_picture(d.get());
  EXPECT_TRUE(p.unable);
  EXPECT_EQ(p.zmin, 0.0f);
  EXPECT_EQ(p.zmax, p.ymax);
  EXPECT_TRUE(p.releases.years.empty());
  EXPECT_TRUE(p.list.empty());
}


// The drawn plot on the recording device: the lower panel's title, lines and
// release list, and "n" at the menu ending further release plots.
class ReleasePlotDrawn : public ::testing::Test {
 protected:
  void SetUp() override { units.attach_plot_device(dev); }
  // the texts of the mtex calls on side "t"
  std::vector<std::string> top_texts() const {
    std::vector<std::string> t;
    for (const auto& c : dev->of("mtex"))
      if (c.texts[0] == "t") t.push_back(c.texts[1]);
    return t;
  }
  ScriptConsole con;
  Units units{con};
  std::shared_ptr<RecordingDevice> dev = std::make_shared<RecordingDevice>("xwin");
};

TEST_F(ReleasePlotDrawn, ReleasesMarkedAndListed) {
  Data d;
  d.g = peaks(23);
  con.add("c");
  int32_t plot_on = 1;
  crnplt11(d.get(), plot_on, units);
  EXPECT_EQ(plot_on, 1);
  EXPECT_EQ(dev->pages(), 1);
  const auto ssub = dev->of("ssub");
  ASSERT_EQ(ssub.size(), 1u);
  EXPECT_EQ(ssub[0].nums, (std::vector<double>{1, 2}));
  const auto lab = dev->of("lab");
  ASSERT_EQ(lab.size(), 2u);
  EXPECT_EQ(lab[0].texts, (std::vector<std::string>{"", "running growth", "TREE01A running mean growth series"}));
  EXPECT_EQ(lab[1].texts[2], "");  // the lower title goes above the list instead
  const auto t = top_texts();
  ASSERT_EQ(t.size(), 7u);  // the legend, caption, lower title, three list lines
  EXPECT_EQ(t[2], "rm:  5yr.  pg:  25%  se:  1 se  bf: Y");
  EXPECT_EQ(t[3], "TREE01A % growth change (blue) and raw data (red)");
  EXPECT_EQ(t[6], " 1908 1918 1928");
  // the legend of the upper panel on one line inside its frame, above the
  // bands (the range ends 0.5 above the highest), each name in the colour of
  // its means: the fit colour (9) before, the curve colour (1) after
  std::vector<std::pair<std::string, int>> legend;
  int colour = -1;
  for (const PlotCall& c : dev->calls()) {
    if (c.name == "col0") colour = int(c.nums[0]);
    if (c.name == "mtex" && c.nums[0] == -1.5) legend.emplace_back(c.texts[1], colour);
  }
  EXPECT_EQ(legend, (std::vector<std::pair<std::string, int>>{{"mean before", 9}, {"mean after", 1}}));
  // one vertical line from the top to the bottom of the panel at each release
  int verticals = 0;
  for (const auto& c : dev->of("line"))
    if (c.arrays[0].size() == 2 && c.arrays[0][0] == 1718.0f && c.arrays[0][1] == 1718.0f &&
        c.arrays[1][0] > c.arrays[1][1])  // (the error bands run upwards)
      ++verticals;
  EXPECT_EQ(verticals, 1);
}

TEST_F(ReleasePlotDrawn, UnableStateAndNoMorePlots) {
  Data d;
  d.g = peaks(3);
  d.g[15] = 25.0f;
  con.add("n");
  int32_t plot_on = 1;
  crnplt11(d.get(), plot_on, units);
  EXPECT_EQ(plot_on, 0);
  const auto lab = dev->of("lab");
  ASSERT_EQ(lab.size(), 2u);
  EXPECT_EQ(lab[1].texts[2], "Unable to display this plot");
  EXPECT_EQ(top_texts().size(), 3u);  // the legend and the caption: no release list
  // the lower panel draws nothing after its labels: no line, point, bar,
  // fill, text, axis or label from its labels to the end of the page
  const std::vector<std::string> ink = {"line", "poin", "erry", "fill", "mtex", "axes", "lab", "env"};
  std::vector<std::string> drawn;
  bool lower = false;
  for (const PlotCall& c : dev->calls()) {
    if (c.name == "end") break;
    if (lower && std::find(ink.begin(), ink.end(), c.name) != ink.end()) drawn.push_back(c.name);
    if (c.name == "lab" && c.texts[2] == "Unable to display this plot") lower = true;
  }
  EXPECT_TRUE(lower);
  EXPECT_EQ(drawn, std::vector<std::string>{});
}

// A series without a change point (w <= n < 2w, here w = 5, n = 9): the plot
// still shows the means of its n - w + 1 = 5 windows, each at the last year
// of its window (1704 .. 1708) with its band, and no later means; the upper
// range reaches 0.5 above the highest band (1 + 0.1 -> 1.6, rounded to 2.0);
// the lower panel has nothing to show. Shorter than one window: no plot.
TEST_F(ReleasePlotDrawn, SeriesWithoutChangePointShowsItsRunningMeans) {
  Data d;
  d.g = {};
  con.add("c");
  int32_t plot_on = 1;
  const ReleasePlotData data = d.get();
  ASSERT_EQ(data.n, 9);
  crnplt11(data, plot_on, units);
  EXPECT_EQ(dev->pages(), 1);
  const auto lines = dev->of("line");
  // the means, their five bands, the later means (no point)
  ASSERT_EQ(lines.size(), 1u + 5u + 1u);
  EXPECT_EQ(lines[0].arrays[0], (std::vector<float>{1704, 1705, 1706, 1707, 1708}));
  EXPECT_EQ(lines[0].arrays[1], (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(lines[6].nums[0], 0);
  EXPECT_EQ(dev->of("wind")[0].nums, (std::vector<double>{1700, 1710, 0, 2.0}));
  EXPECT_EQ(dev->of("lab")[1].texts[2], "Unable to display this plot");
  std::vector<std::string> legend;  // names only what is drawn
  for (const PlotCall& c : dev->of("mtex"))
    if (c.nums[0] == -1.5) legend.push_back(c.texts[1]);
  EXPECT_EQ(legend, std::vector<std::string>{"mean before"});
  // fewer values than the window: nothing to draw
  dev->clear();
  Data shorter;
  shorter.g = {};
  ReleasePlotData s = shorter.get();
  s.n = 4;
  plot_on = 1;
  crnplt11(s, plot_on, units);
  EXPECT_EQ(dev->pages(), 0);
}

}  // namespace
}  // namespace tovrin
