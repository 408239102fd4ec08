// Plot cycles through the plotting library itself, into a temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plots/demo_plot.h"
#include "plots/plplot_device.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::LinePlot;
using testing::TempDirTest;
namespace fs = std::filesystem;

const Format kLine1("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
const Format kUnknown("(/13x,'unknown option re-enter a valid request')");
const Format* const kLines[] = {&kLine1};
const MenuBox kBox{kLines, 21, NAnswer::no_more, &kUnknown};

class PlplotTest : public TempDirTest {
 protected:
  CycleEnd run(const std::string& screen, std::vector<std::string> answers) {
    units_.attach_plot_device(std::make_shared<PlplotDevice>(units_, screen));
    for (auto& a : answers) con_.add(a);
    LinePlot plot;
    return plot_cycle(units_, plot, kBox);
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

// Saved as colour PostScript: the file holds the title as PostScript text; a
// second save under the same name is refused and leaves the first file.
TEST_F(PlplotTest, SaveAsPostScript) {
  EXPECT_EQ(run("null", {"s", "demo.ps", "s", "demo.ps", "", "c"}), CycleEnd::go_on);
  ASSERT_TRUE(fs::exists("demo.ps"));
  const std::string ps = slurp("demo.ps");
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
  EXPECT_NE(ps.find("(demo plot) show"), std::string::npos);
  EXPECT_EQ(count(ps, "showpage"), 1);
  EXPECT_NE(con_.output().find("*** output file demo.ps would replace demo.ps"), std::string::npos);
  EXPECT_NE(con_.output().find("plot not saved"), std::string::npos);
}

// A file device as the screen: every drawing to the next free plot file.
TEST_F(PlplotTest, ScreenDrawingsAsSvgFiles) {
  write_file("tovrin_plot_001.svg", {"a file of the user's"});
  EXPECT_EQ(run("svg", {"0", "c"}), CycleEnd::go_on);
  EXPECT_EQ(slurp("tovrin_plot_001.svg"), "a file of the user's\r\n");
  for (const char* name : {"tovrin_plot_002.svg", "tovrin_plot_003.svg"}) {
    ASSERT_TRUE(fs::exists(name)) << name;
    const std::string svg = slurp(name);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // the library writes text characters as hexadecimal references
    EXPECT_NE(svg.find("&#x64;&#x65;&#x6d;&#x6f;&#x20;&#x70;&#x6c;&#x6f;&#x74;"), std::string::npos);  // demo plot
  }
}

// A folder that holds plot files 001 to 999 already: the next drawing goes
// to plot file 1000 (a number too wide for three columns named no file, and
// the search for a free name never ended).
TEST_F(PlplotTest, PlotFilesBeyondNineHundredNinetyNine) {
  for (int i = 1; i <= 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "tovrin_plot_%03d.svg", i);
    std::ofstream(name) << "";
  }
  EXPECT_EQ(run("svg", {"c"}), CycleEnd::go_on);
  ASSERT_TRUE(fs::exists("tovrin_plot_1000.svg"));
  EXPECT_NE(slurp("tovrin_plot_1000.svg").find("<svg"), std::string::npos);
}

// A page with the demo plot's frame, its title and a text along the top
// edge, each written by the test.
struct TextPlot : LinePlot {
  std::string title, top;
  void draw(PlotDevice& dev, const Style& s) override {
    LinePlot::draw(dev, s);
    dev.lab("years", "indices (y)", title);
    dev.mtex("t", 0.5f, 0.5f, 0.0f, top);
  }
};

// The font sizes of the texts of an svg page, in order, with the text's
// first character ("&#x..;").
std::vector<std::pair<std::string, double>> text_sizes(const std::string& svg) {
  std::vector<std::pair<std::string, double>> v;
  for (std::size_t p = svg.find("<text"); p != std::string::npos; p = svg.find("<text", p + 1)) {
    const std::size_t f = svg.find("font-size=\"", p);
    const std::size_t first = svg.find("&#x", p);
    if (f == std::string::npos || first == std::string::npos) break;
    v.emplace_back(svg.substr(first, svg.find(';', first) - first + 1), std::stod(svg.substr(f + 11)));
  }
  return v;
}

// A title or a text along the top edge too long for the page is written in
// smaller characters, the rest at their usual size: a title of 120
// characters centred over the frame and a text of 80 starting at its middle
// shrink, the short title of the second page does not.
TEST_F(PlplotTest, LongTitlesFitThePage) {
  units_.attach_plot_device(std::make_shared<PlplotDevice>(units_, "svg"));
  TextPlot plot;
  plot.title = "Q" + std::string(119, 'w');
  plot.top = "Z" + std::string(79, 'w');
  con_.add("c");
  plot_cycle(units_, plot, kBox);
  plot.title = "Q short title";
  plot.top = "Z";
  con_.add("c");
  plot_cycle(units_, plot, kBox);
  const auto first = text_sizes(slurp("tovrin_plot_001.svg")), second = text_sizes(slurp("tovrin_plot_002.svg"));
  auto size_of = [](const std::vector<std::pair<std::string, double>>& v, const std::string& c) {
    for (const auto& [k, size] : v)
      if (k == c) return size;
    return 0.0;
  };
  const std::string q = "&#x51;", z = "&#x5a;", y = "&#x69;";  // Q, Z, i (of "indices (y)")
  const double usual = size_of(second, y);
  ASSERT_GT(usual, 0.0);
  EXPECT_EQ(size_of(second, q), usual);
  EXPECT_EQ(size_of(second, z), usual);
  EXPECT_EQ(size_of(first, y), usual);
  EXPECT_GT(size_of(first, q), 0.0);
  EXPECT_LT(size_of(first, q), 0.5 * usual);
  EXPECT_LT(size_of(first, z), 0.5 * usual);
}

// Devices that cannot draw: one line per device and run, no drawing, and
// the menu as usual. Without them the library would ask on the terminal for
// another device, or end the process.
TEST_F(PlplotTest, UnusableDevicesSayItOnce) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  struct Case {
    std::string device, why;
  } cases[] = {{"nosuch", "not a device of the plotting library"},
               {"mem", "not a device of the plotting library"},
               {"xwin", "no display can be opened"},
               {"xcairo", "no display can be opened"}};
  for (const Case& c : cases) {
    con_.clear_output();
    EXPECT_EQ(run(c.device, {"0", "0", "n"}), CycleEnd::no_more);
    const std::string line = " ==> plot device " + c.device + ": " + c.why + "; its plots are not drawn\n";
    EXPECT_EQ(count(con_.output(), line), 1) << con_.output();
    EXPECT_EQ(count(con_.output(), "enter option number > "), 3);
  }
  if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace tovrin
