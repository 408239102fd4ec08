// The plot cycle and the plot-options menu, on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plots/cycle.h"
#include "plots/recording.h"
#include "plots/demo_plot.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::TempDirTest;
namespace fs = std::filesystem;

using testing::LinePlot;

const Format kLine1("(//15x,'|*** demo menu ***|')");
const Format kLine2("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
const Format kUnknown("(/13x,'unknown option re-enter a valid request')");
const Format* const kLines[] = {&kLine1, &kLine2};
const MenuBox kBox{kLines, 21, NAnswer::no_more, &kUnknown};

class PlotCycleTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    units_.attach_plot_device(dev_);
  }
  CycleEnd run(std::vector<std::string> answers, const MenuBox& box = kBox) {
    for (auto& a : answers) con_.add(a);
    return plot_cycle(units_, plot_, box);
  }
  // The calls of page k (0-based): from its init to its end.
  std::vector<PlotCall> page(int k) const {
    std::vector<PlotCall> out;
    int seen = -1;
    for (const PlotCall& c : dev_->calls()) {
      if (c.name == "init") ++seen;
      if (seen == k) out.push_back(c);
      if (seen == k && c.name == "end") break;
    }
    return out;
  }
  static const PlotCall* find(const std::vector<PlotCall>& calls, std::string_view name, int nth = 0) {
    for (const PlotCall& c : calls)
      if (c.name == name && nth-- == 0) return &c;
    return nullptr;
  }
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
  LinePlot plot_;
};

// Reset, draw, menu, "c": the device chosen, colour map 0 for the light
// background, one complete page, and the menu with its prompt.
TEST_F(PlotCycleTest, DrawThenContinue) {
  EXPECT_EQ(run({"c"}), CycleEnd::go_on);
  // before the page starts, only the device and the colours are set: the
  // screen device, colour 0 white and 15 black, a white background
  std::vector<std::string> setup;
  for (const PlotCall& c : dev_->calls()) {
    if (c.name == "init") break;
    std::string s = c.name;
    for (const std::string& t : c.texts) s += " " + t;
    for (double v : c.nums) s += " " + std::to_string(int(v));
    setup.push_back(s);
  }
  std::sort(setup.begin(), setup.end());
  EXPECT_EQ(setup, (std::vector<std::string>{"scol0 0 255 255 255", "scol0 15 0 0 0", "scolbg 255 255 255",
                                             "sdev xwin"}));
  // one page, and nothing drawn outside it
  EXPECT_EQ(dev_->pages(), 1);
  EXPECT_EQ(dev_->names().back(), "end");
  // 1900-2000: width 100 gives 20 and 5; y max 1.09 rounds to 1.5, 0.5 and 4
  const PlotCall* ax = find(dev_->calls(), "axes");
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->nums, (std::vector<double>{1900, 0, 20, 5, 0.5, 4}));
  EXPECT_EQ(ax->texts, (std::vector<std::string>{"abinst", "abinstv"}));
  // texts reach the device without their trailing blanks
  EXPECT_EQ(find(dev_->calls(), "lab")->texts[0], "years");
  // the line in the line colour after a reset
  int colour = -1;
  std::vector<int> line_colours;
  for (const PlotCall& c : dev_->calls()) {
    if (c.name == "col0") colour = int(c.nums[0]);
    if (c.name == "line") line_colours.push_back(colour);
  }
  EXPECT_EQ(line_colours, (std::vector<int>{15}));
  EXPECT_NE(con_.output().find("|*** demo menu ***|"), std::string::npos);
  EXPECT_NE(con_.output().find("                enter option number > "), std::string::npos);
}

// The answers that end a cycle, and what "n" does by the box.
TEST_F(PlotCycleTest, EndingAnswers) {
  struct Case {
    std::vector<std::string> answers;
    NAnswer n;
    CycleEnd end;
    int pages;
  };
  const Case cases[] = {
      {{""}, NAnswer::no_more, CycleEnd::go_on, 1},
      {{"y"}, NAnswer::no_more, CycleEnd::go_on, 1},
      {{"C"}, NAnswer::no_more, CycleEnd::go_on, 1},
      {{"n"}, NAnswer::no_more, CycleEnd::no_more, 1},
      {{"N"}, NAnswer::go_on, CycleEnd::go_on, 1},
      {{"n", "c"}, NAnswer::unknown, CycleEnd::go_on, 1},
      {{}, NAnswer::go_on, CycleEnd::no_more, 1},  // end of input: no more plots
      {{"cc", "c"}, NAnswer::no_more, CycleEnd::go_on, 1},
  };
  for (const Case& c : cases) {
    dev_->clear();
    con_.clear_output();
    const MenuBox box{kLines, 21, c.n, &kUnknown};
    EXPECT_EQ(run(c.answers, box), c.end) << c.answers.size();
    EXPECT_EQ(dev_->pages(), c.pages);
    EXPECT_EQ(con_.remaining(), 0u);
  }
  // "cc" and "n" where the box has no such answer are unknown options
  EXPECT_NE(con_.output().find("unknown option re-enter a valid request"), std::string::npos);
}

// A style change shows on the next redraw only; 99 throws the changes away
// and computes the limits afresh.
TEST_F(PlotCycleTest, StyleChangeRedrawAndReset) {
  // line colour 3, x max 2100, redraw; reset; continue
  EXPECT_EQ(run({"4", "3", "14", "2100", "0", "99", "c"}), CycleEnd::go_on);
  EXPECT_EQ(dev_->pages(), 3);
  EXPECT_EQ(plot_.resets, 2);
  auto last_colour = [&](int k) { return find(page(k), "col0", 2)->nums[0]; };
  auto window = [&](int k) { return find(page(k), "wind")->nums; };
  EXPECT_EQ(last_colour(0), 15);
  EXPECT_EQ(last_colour(1), 3);
  EXPECT_EQ(window(1)[1], 2100);
  // the old ticks stay with the new limit
  EXPECT_EQ(find(page(1), "axes")->nums[2], 20);
  EXPECT_EQ(last_colour(2), 15);
  EXPECT_EQ(window(2)[1], 2000);
  EXPECT_NE(con_.output().find("change x axis max value from: 2000.000"), std::string::npos);
}

// Save: "psc" chosen at once, the name asked as the library asks it and
// created through the output guard, the page drawn into it; the next redraw
// goes to the screen again. A second save under the same name is refused.
TEST_F(PlotCycleTest, SaveThenRedrawOnScreen) {
  EXPECT_EQ(run({"s", "one.ps", "0", "s", "one.ps", "two.ps", "c"}), CycleEnd::go_on);
  std::vector<std::string> seq;
  for (const PlotCall& c : dev_->calls())
    if (c.name == "sdev" || c.name == "sfnam" || c.name == "init")
      seq.push_back(c.name + (c.texts.empty() ? "" : " " + c.texts[0]));
  EXPECT_EQ(seq, (std::vector<std::string>{"sdev xwin", "init", "sdev psc", "sfnam one.ps", "init", "sdev xwin",
                                           "init", "sdev psc", "sfnam two.ps", "init"}));
  const std::string out = con_.output();
  EXPECT_NE(out.find("NOTE: The image file type is postscript. Use a .ps extention\n"
                     "  to make that readily apparent to your OS\n"),
            std::string::npos);
  EXPECT_NE(out.find("Enter graphics output file name: "), std::string::npos);
  EXPECT_NE(out.find("*** output file one.ps would replace one.ps"), std::string::npos);
  EXPECT_TRUE(fs::exists("one.ps"));
  EXPECT_TRUE(fs::exists("two.ps"));
}

// End of input or an empty name at the file name prompt cancels the save.
TEST_F(PlotCycleTest, SaveCancelled) {
  EXPECT_EQ(run({"s", "", "c"}), CycleEnd::go_on);
  EXPECT_EQ(dev_->pages(), 1);
  dev_->clear();
  EXPECT_EQ(run({"s"}), CycleEnd::no_more);
  EXPECT_EQ(dev_->pages(), 1);
  EXPECT_TRUE(dev_->of("sfnam").empty());
  EXPECT_NE(con_.output().find("plot not saved"), std::string::npos);
}

// Menu answers read as numbers: two characters count; a background of 0 is
// black with colour 15 white; values outside the library's ranges are
// refused, answers that are no number keep the setting, an empty "(i4)"
// answer is 0.
TEST_F(PlotCycleTest, StyleAnswers) {
  EXPECT_EQ(run({"100", "25", "1", "0", "4", "16", "6", "0", "7", "-1", "8", "abc", "5", "", "3", "x", "0", "c"}),
            CycleEnd::go_on);
  const std::string out = con_.output();
  // 100 is item 10 (major ticks y), answered 25
  EXPECT_NE(out.find("change y axis major tics from:"), std::string::npos);
  EXPECT_NE(out.find("--> 16 is outside 0 to 15: setting kept"), std::string::npos);
  EXPECT_NE(out.find("--> 0 is outside 1 to 8: setting kept"), std::string::npos);
  EXPECT_NE(out.find("--> -1 is outside 0 to"), std::string::npos);
  const auto p = page(1);
  // dark background: 15 white, 0 black, background black
  EXPECT_EQ(find(p, "scol0", 0), nullptr);  // colour map is set before init
  std::vector<std::vector<double>> cmap;
  for (const PlotCall& c : dev_->calls())
    if (c.name == "scol0" || c.name == "scolbg") cmap.push_back(c.nums);
  ASSERT_EQ(cmap.size(), 6u);
  EXPECT_EQ(cmap[3], (std::vector<double>{15, 255, 255, 255}));
  EXPECT_EQ(cmap[4], (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(cmap[5], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(find(p, "axes")->nums[4], 25);   // y major step
  EXPECT_EQ(find(p, "col0", 1)->nums[0], 15);  // text colour kept ("x" is no number)
  EXPECT_EQ(find(p, "col0", 2)->nums[0], 15);  // line colour: 16 refused
}

}  // namespace
}  // namespace tovrin
