// The score plots on the recording device.
#include "plots/scores1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plots/recording.h"

namespace tovrin {
namespace {

class Scores1Test : public ::testing::Test {
 protected:
  void SetUp() override { units_.attach_plot_device(dev_); }
  // Four years 1901-1904. Panel 1: component 1 (12.5 %) with scores 1, 2, 3,
  // -2 (mean 1); panel 2: no component (percent 0); panel 3: component 12
  // (3.25 %) with scores 0.5, -0.5, 0.25, -0.25 (mean 0); panel 4: component
  // 13, above the 12 retained.
  ScorePage page() {
    ScorePage p;
    p.scores = scores_;
    p.first = 1901, p.last = 1904;
    p.base = "ca533.rwl";
    p.title = "raw measurements common period pc scores";
    p.percent = {12.5f, 0.0f, 3.25f, 1.0f};
    p.number = {1, 2, 12, 13};
    p.retained = 12;
    return p;
  }
  std::vector<float> scores_ = {1, 2, 3, -2, 9, 9, 9, 9, 0.5f, -0.5f, 0.25f, -0.25f, 7, 7, 7, 7};
  ScriptConsole con_;
  Units units_{con_};
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

// The whole page, call by call: the title, four stacked panels of which the
// second (percent 0) and the fourth (component above those retained) stay
// empty strips; x ticks of a 3-year range 10 and 10, y fixed at -3 to 3 with
// step 1 and 2 minor intervals; the series in the line colour at width 1, its
// mean in the curve colour at the curve width 1.
TEST_F(Scores1Test, PageCallByCall) {
  con_.add("c");
  int32_t selection = 3;
  EXPECT_TRUE(scores1(page(), selection, units_));
  EXPECT_EQ(selection, 3);
  const std::vector<std::string> full = {"adv", "vpor", "wind", "col0", "axes", "col0", "lab",  "lsty", "wid",
                                         "col0", "line", "lsty", "wid",  "col0", "line", "col0", "wid"};
  const std::vector<std::string> empty = {"adv", "vpor", "wind"};
  std::vector<std::string> want = {"sdev", "scol0", "scol0", "scolbg", "init", "fontld", "font", "ssub",
                                   "adv",  "vpor",  "col0",  "mtex",   "ssub"};
  for (const auto* p : {&full, &empty, &full, &empty}) want.insert(want.end(), p->begin(), p->end());
  want.push_back("end");
  EXPECT_EQ(dev_->names(), want);

  const auto mtex = dev_->of("mtex");
  EXPECT_EQ(mtex[0].texts, (std::vector<std::string>{"t", "         ca533 raw measurements common period pc scores"}));
  EXPECT_EQ(mtex[0].nums, (std::vector<double>{3.1f, -0.06f, 0.0}));
  EXPECT_EQ(dev_->of("ssub")[1].nums, (std::vector<double>{1, 4}));
  const auto vpor = dev_->of("vpor");
  ASSERT_EQ(vpor.size(), 5u);
  // the first panel ends at 0.76 of its quarter of the page (0.94 of the
  // page), below the page title
  const float tops[4][2] = {{0.185f, 0.76f}, {0.25f, 0.92f}, {0.25f, 0.96f}, {0.25f, 0.96f}};
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_EQ(vpor[k + 1].nums, (std::vector<double>{0.07f, 0.95f, tops[k][0], tops[k][1]})) << k;
  for (const auto& w : dev_->of("wind")) EXPECT_EQ(w.nums, (std::vector<double>{1901, 1904, -3, 3}));
  for (const auto& a : dev_->of("axes")) {
    EXPECT_EQ(a.nums, (std::vector<double>{1901, -3, 10, 10, 1, 2}));
    EXPECT_EQ(a.texts, (std::vector<std::string>{"abinst", "abinstv"}));
  }
  // captions: "PC_", the number from column 4, the percent in columns 6-10, "%" in 12
  const auto lab = dev_->of("lab");
  ASSERT_EQ(lab.size(), 2u);
  EXPECT_EQ(lab[0].texts, (std::vector<std::string>{"", "PC_1 12.50 %", ""}));
  EXPECT_EQ(lab[1].texts, (std::vector<std::string>{"", "PC_12 3.25 %", ""}));
  const auto lines = dev_->of("line");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].arrays[0], (std::vector<float>{1901, 1902, 1903, 1904}));
  EXPECT_EQ(lines[0].arrays[1], (std::vector<float>{1, 2, 3, -2}));
  EXPECT_EQ(lines[1].arrays[1], (std::vector<float>(4, 1.0f)));
  EXPECT_EQ(lines[2].arrays[1], (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f}));
  EXPECT_EQ(lines[3].arrays[1], (std::vector<float>(4, 0.0f)));
  // frame, text, series black; mean red; back to black
  std::vector<double> colours;
  for (const auto& c : dev_->of("col0")) colours.push_back(c.nums[0]);
  EXPECT_EQ(colours, (std::vector<double>{15, 15, 15, 15, 1, 15, 15, 15, 15, 1, 15}));
  for (const auto& w : dev_->of("wid")) EXPECT_EQ(w.nums[0], 1.0);
  EXPECT_NE(con_.output().find("| curve  color       [5]                       |"), std::string::npos);
}

// A component number of two digits with 10 % or more touches its percent;
// varimax factors are "VF_".
TEST(PcCaption, Columns) {
  EXPECT_EQ(pc_caption(kPrincipalComponents, 12, 12.5f), "PC_1212.50 %     ");
  EXPECT_EQ(pc_caption(kVarimaxFactors, 3, 4.0f), "VF_3  4.00 %     ");
}

// Menu: a changed x max and y max are drawn at "0" with the old ticks; "99"
// keeps the x max, recomputes its ticks (a 99-year range: 20 and 5) and puts
// y back to -3 to 3.
TEST_F(Scores1Test, ResetKeepsTheChangedXLimits) {
  for (const char* a : {"14", "2000", "16", "5", "0", "99", "c"}) con_.add(a);
  int32_t selection = 2;
  scores1(page(), selection, units_);
  std::vector<std::vector<double>> winds, axes;
  for (const auto& w : dev_->of("wind")) winds.push_back(w.nums);
  for (const auto& a : dev_->of("axes")) axes.push_back(a.nums);
  ASSERT_EQ(winds.size(), 12u);  // three drawings of four panels
  EXPECT_EQ(winds[0], (std::vector<double>{1901, 1904, -3, 3}));
  EXPECT_EQ(winds[4], (std::vector<double>{1901, 2000, -3, 5}));
  EXPECT_EQ(winds[8], (std::vector<double>{1901, 2000, -3, 3}));
  EXPECT_EQ(axes[2], (std::vector<double>{1901, -3, 10, 10, 1, 2}));
  EXPECT_EQ(axes[4], (std::vector<double>{1901, -3, 20, 5, 1, 2}));
}

// "n" and end of input change the summary-plot selection (0 from 5 or less,
// 5 from 6, unchanged above); "c" leaves it; only end of input says no more
// plots at all.
TEST_F(Scores1Test, NoMorePlotsAndEndOfInput) {
  struct Case {
    std::vector<std::string> answers;
    int32_t before, after;
    bool goes_on;
  };
  const Case cases[] = {
      {{"n"}, 2, 0, true}, {{"N"}, 3, 0, true}, {{"n"}, 6, 5, true}, {{"n"}, 7, 7, true},
      {{"c"}, 2, 2, true}, {{""}, 3, 3, true}, {{}, 2, 0, false},
  };
  for (const Case& c : cases) {
    con_.clear_output();
    for (const auto& a : c.answers) con_.add(a);
    int32_t selection = c.before;
    EXPECT_EQ(scores1(page(), selection, units_), c.goes_on) << c.answers.size();
    EXPECT_EQ(selection, c.after) << c.before;
    EXPECT_EQ(con_.remaining(), 0u);
  }
  con_.add("xy");
  con_.add("c");
  int32_t selection = 2;
  scores1(page(), selection, units_);
  EXPECT_NE(con_.output().find("\n             unknown option. please enter a valid request\n"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
