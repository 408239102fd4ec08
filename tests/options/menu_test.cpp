// The options menu: the screen line by line, the defaults set on entry, and
// the answers of the option prompt.
#include "options/menu.h"

#include <gtest/gtest.h>

#include "dialogue_fixture.h"
#include "spare_rows.h"

namespace tovrin {
namespace {

const std::string kTitle = "tovrin run time menu and current options settings";

// Each expected line below is assembled column by column from its layout:
// tN moves to column N, iN right-justifies in N columns, the description
// (50 characters) starts in column 47.
TEST(Menu, DefaultsScreenLineByLine) {
  ICommands t;
  Commands cmd;
  const Session s = scripted({""}, [&](Console& con) { menu(t, cmd.mask(), con); });
  ASSERT_EQ(s.stopped, -1);
  const std::vector<std::string> lines = split_lines(s.shown);
  const std::vector<std::string> expected = {
      "",
      " |************** tovrin run time menu and current options settings **************|",
      "",
      blanks(28) + "opt          plt",
      // col 1 blank, label cols 2-25, i5 cols 26-30, blanks to col 46
      "  [1] tree-ring data type" + std::string("    1") + blanks(16) + pad("!tucson ring-width format"),
      // the label runs to col 26 and t26 overwrites its "s" with i5 "   -9"; i13 cols 31-43
      "  [2] missing data in gap" + std::string("   -9") + blanks(12) + "0" + blanks(3) +
          pad("!missing values estimated (no plots)"),
      // label cols 2-25, i5 cols 26-30, i13 cols 31-43
      "  [3] data transformation" + std::string("    0") + blanks(12) + "0" + blanks(3) +
          pad("!no data transformation (no plots)"),
      // label cols 2-22, t26, i5 (4,1) cols 26-30, i7 (4,2) 31-37, i6 (4,3) 38-43
      "  [4] first detrending" + blanks(3) + "    1" + "      0" + "     0" + blanks(3) +
          pad("!1st-neg expon curve (k>0), no = opt 4"),
      "  [5] second detrending" + blanks(2) + "    0" + "      0" + "     0" + blanks(3) +
          pad("!2nd-no detrending performed"),
      "  [6] robust detrending" + blanks(2) + "    1" + blanks(16) + pad("!non-robust detrending methods used"),
      "  [7] interactive detrend" + std::string("    0") + blanks(16) + pad("!no interactive detrending"),
      "  [8] index calculation" + blanks(2) + "    1" + blanks(16) + pad("!tree-ring indices or ratios (rt/gt)"),
      "  [9] ar modeling method" + blanks(1) + "    1" + blanks(12) + "0" + blanks(3) +
          pad("!non-robust autoregressive modeling"),
      // a39: only the first 39 characters of the description, "...fit "
      " [10] pooled ar order" + blanks(4) + "    0" + blanks(12) + "0" + blanks(3) +
          "!minimum aic pooled ar model order fit ",
      " [11] series ar order" + blanks(4) + "    0" + blanks(16) + pad("!pooled ar order fit to all series"),
      // label cols 2-21, t27, 2i4 (12,1) (12,3) cols 27-34, i5 (12,4) 35-39, i4 (12,2) 40-43
      " [12] mean chronology" + blanks(5) + "   2" + "   0" + "    0" + "   0" + blanks(3) +
          pad("!robust (biweight) mean chronology"),
      " [13] stabilize variance" + blanks(1) + "    0" + blanks(16) + pad("!no variance stabilization performed"),
      // label cols 2-25, t27 and 3x, 2i5 cols 30-39
      " [14] common period years" + blanks(1) + blanks(3) + "    0" + "    0" + blanks(7) +
          pad("!no common period analysis performed"),
      // t27 and 6x: the mask in cols 33-40
      " [15] site-tree-core mask" + blanks(1) + blanks(6) + "SSSTTCC " + blanks(6) +
          pad("!site-tree-core separation mask"),
      // label cols 2-18, t26 and 4x, 2i5 cols 30-39, i4 40-43
      " [16] running rbar" + blanks(7) + blanks(4) + "   50" + "   25" + "   0" + blanks(3) +
          pad("!running rbar window/overlap (no plots)"),
      " [17] printout option" + blanks(4) + "    2" + blanks(16) + pad("!summary & series statistics printed"),
      " [18] core series save" + blanks(3) + "    0" + blanks(16) + pad("!no individual core series saved"),
      " [19] summary plots" + blanks(6) + "    0" + blanks(16) + pad("!no spaghetti and mean chronology plots"),
      // label cols 2-26, t28, i3 cols 28-30, i13 cols 31-43
      " [20] stand dynamics stuff" + blanks(1) + "  0" + blanks(12) + "0" + blanks(3) +
          pad("!no stand dynamics analyses done"),
      // t7: label from col 7; t28, i3 cols 28-30
      blanks(6) + "running mean window" + blanks(2) + "  0" + blanks(16) + pad("!running mean window width"),
      blanks(6) + "percent growth change" + "  0" + blanks(16) + pad("!percent growth change threshold"),
      blanks(6) + "std error threshold" + blanks(2) + "  0" + blanks(16) + pad("!standard error limit threshold"),
      "",
      // prompt text cols 2-40, t45: "==> " cols 45-48, then the (empty) answer
      " enter the option to change (<ret> = go)" + blanks(4) + "==> ",
  };
  ASSERT_EQ(lines.size(), expected.size()) << s.shown;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(Menu, EntrySetsDefaultsButKeepsThreeCells) {
  ICommands t;
  t.m.fill(7);
  t.spare = 9;
  Commands cmd;
  cmd.set_mask("abcdefgh");
  scripted({"0"}, [&](Console& con) { menu(t, cmd.mask(), con); });
  const std::vector<Cell> expected = {
      {1, 1, 1},  {2, 1, -9},  {3, 1, 0},   {3, 2, 0},   {4, 1, 1},   {4, 2, 0},   {4, 3, 0},  {5, 1, 0},
      {5, 2, 0},  {5, 3, 0},   {6, 1, 1},   {7, 1, 0},   {8, 1, 1},   {9, 1, 1},   {9, 2, 0},  {10, 1, 0},
      {10, 2, 0}, {11, 1, 0},  {12, 1, 2},  {12, 2, 0},  {12, 3, 0},  {12, 4, 0},  {13, 1, 0}, {14, 1, 0},
      {14, 2, 0}, {16, 1, 50}, {16, 2, 25}, {16, 3, 0},  {17, 1, 2},  {18, 1, 0},  {19, 1, 0}, {20, 1, 0},
      {20, 2, 0}, {20, 3, 0},  {20, 4, 0},
      // not reset on entry
      {2, 2, 7},  {15, 1, 7},  {20, 5, 7},
      // cells no option owns
      {1, 2, 7},  {17, 5, 7},  {21, 1, 7},  {30, 5, 7},
  };
  for (const Cell& c : expected) EXPECT_EQ(t(c.k, c.c), c.v) << c.k << "," << c.c;
  EXPECT_EQ(t.spare, 9);
  EXPECT_EQ(cmd.mask_view(), "SSSTTCC ");
}

TEST(Menu, OptionPromptAnswers) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    int screens;   // times the menu screen is written
    int prompts;   // times the option prompt is written
    int stopped;   // exit status of a stop, -1 for none
  };
  const std::vector<Case> cases = {
      {"0 ends the menu", {"0"}, 1, 1, -1},
      {"an empty answer ends the menu", {""}, 1, 1, -1},
      {"a blank then 7 ends the menu too", {" 7"}, 1, 1, -1},
      {"-3, a letter and 21 ask again without the screen", {"-3", "x", "21", "999", ""}, 1, 5, -1},
      {"7 runs its question, then the screen again", {"7", "2", "0"}, 2, 2, -1},
      {"/ ends the program", {"/"}, 1, 1, 0},
      {"end of input acts as /", {}, 1, 1, 0},
      {"end of input inside a question", {"17"}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    ICommands t;
    Commands cmd;
    const Session s = scripted(c.answers, [&](Console& con) { menu(t, cmd.mask(), con); });
    EXPECT_EQ(count_of(s.shown, kTitle), c.screens) << c.what;
    EXPECT_EQ(count_of(s.shown, "enter the option to change"), c.prompts) << c.what;
    EXPECT_EQ(s.stopped, c.stopped) << c.what;
    EXPECT_EQ(s.left, 0u) << c.what;
  }
}

// Regression: an option number above 20 went on to cells outside rows 1-20.
TEST(Menu, NumbersAbove20TouchNothing) {
  ICommands t;
  t.m.fill(5);
  Commands cmd;
  const Session s = scripted({"21", "25", "30", "31", "0"}, [&](Console& con) { menu(t, cmd.mask(), con); });
  EXPECT_EQ(count_of(s.shown, "input control parameters"), 0);
  EXPECT_TRUE(spare_rows_hold(t, 5));
}

TEST(Menu, LinesFollowTheAnswers) {
  ICommands t;
  Commands cmd;
  // option 4 = -2 turns line 5 into the rcs line; option 12 = 1 with bootstrap
  // limits; option 15 a new mask
  const Session s = scripted({"4", "-2", "n", "12", "1", "y", "n", "15", "ssttc", ""},
                             [&](Console& con) { menu(t, cmd.mask(), con); });
  ASSERT_EQ(s.stopped, -1);
  const std::vector<std::string> lines = split_lines(s.shown);
  auto last_line_starting = [&](const std::string& head) {
    std::string found;
    for (const auto& l : lines)
      if (l.rfind(head, 0) == 0) found = l;
    return found;
  };
  EXPECT_EQ(last_line_starting("  [4]"), "  [4] first detrending" + blanks(3) + "   -2" + "      0" + "     0" +
                                             blanks(3) + pad("!1st-regional curve method (gulmet rcs)"));
  // rcs layout: i5 (5,1) cols 26-30, i13 (5,2) cols 31-43, no plot column
  EXPECT_EQ(last_line_starting("  [5]"), "  [5] rcs detrending" + blanks(5) + "    2" + blanks(12) + "0" +
                                             blanks(3) + pad("!rcs-neg expon curve (k>0), no = opt 5"));
  EXPECT_EQ(last_line_starting(" [12]"), " [12] mean chronology" + blanks(5) + "   1" + "   1" + "   20" + "   0" +
                                             blanks(3) + pad("!arithmetic mean with bootstrap limits"));
  EXPECT_EQ(last_line_starting(" [15]"), " [15] site-tree-core mask" + blanks(7) + "ssttc   " + blanks(6) +
                                             pad("!site-tree-core separation mask"));
  EXPECT_EQ(count_of(s.shown, kTitle), 4);

  const Session none = scripted({"12", "0", ""}, [&](Console& con) { menu(t, cmd.mask(), con); });
  EXPECT_NE(none.shown.find(" [12] mean chronology" + blanks(5) + "   0   0    0   0" + blanks(3) +
                            pad("!no mean chronologies computed")),
            std::string::npos);
}

}  // namespace
}  // namespace tovrin
