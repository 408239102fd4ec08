// The option questions: every option's accepted, refused and default answers,
// the follow-up questions, the cells written and kept, help, and the stops.
#include "options/query.h"

#include <gtest/gtest.h>

#include "dialogue_fixture.h"

namespace tovrin {
namespace {

// One empty answer for each of the seven pauses in option 4's help page, so a case can page
// through the help and then give its real answer.
const std::vector<std::string> kSevenPauses(7, "");

// Takes the left list by value, so the copy is extended and returned and the caller's vector is
// unchanged; used to splice kSevenPauses between other answers.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One scripted question: `what` labels failures, `k` is the option number passed to query, and
// each Cell names a row, a column and a value of the option table.
struct Case {
  const char* what;
  int k;
  std::vector<Cell> before;  // cells set before the question
  std::vector<std::string> answers;
  std::vector<Cell> after;   // cells expected after it
};

// Every cell starts at 77 unless `before` says otherwise, so a cell that the
// question must keep shows 77 (or its preset) afterwards.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ICommands t;
    t.m.fill(77);
    // The presets go in after the fill, so they replace the 77 only in the cells they name.
    for (const Cell& b : c.before) t(b.k, b.c) = b.v;
    Field<8> mask;
    // scripted feeds the answers in order to the console that query reads from, and returns the
    // Session with what was shown, how many answers were left and how the run ended.
    const Session s = scripted(c.answers, [&](Console& con) { query(c.k, t, mask.span(), con); });
    // -1 is what a question that ends without stopping the program gives; the stop cases below
    // expect 0 instead.
    EXPECT_EQ(s.stopped, -1) << c.what;
    // Catches a question that accepted an answer earlier than the case expects and so never
    // reached the later answers.
    EXPECT_EQ(s.left, 0u) << c.what << ": answers not read";
    // Only the listed cells are checked, so a case states just the cells its option writes or must
    // keep.
    for (const Cell& a : c.after) EXPECT_EQ(t(a.k, a.c), a.v) << c.what << ": cell " << a.k << "," << a.c;
  }
}

// Options 1 to 3. Option 3 also sets cell (8,1), the detrended-ring default: 5 gives 2 and 0 gives
// 1. An empty answer there asks no plot question, so (3,2) keeps its 77.
TEST(Query, DataGapsTransformation) {
  run_cases({
      {"1: 5 asked again, then 2", 1, {}, {"5", "0", "2"}, {{1, 1, 2}}},
      {"1: empty takes 1", 1, {}, {""}, {{1, 1, 1}}},
      {"1: unreadable answers asked again", 1, {}, {"x", "1.5", "x3", "4"}, {{1, 1, 4}}},
      {"1: help, then an answer", 1, {}, {"h", "H", "3"}, {{1, 1, 3}}},
      {"2: empty takes -9, plot flag 0", 2, {{2, 2, 1}}, {"", ""}, {{2, 1, -9}, {2, 2, 0}}},
      {"2: 0 is accepted, plot yes", 2, {}, {"0", "y"}, {{2, 1, 0}, {2, 2, 1}}},
      {"2: no help here, h is unreadable", 2, {}, {"h", "-99999", "N"}, {{2, 1, -99999}, {2, 2, 0}}},
      // "-9" goes over the first two characters of " 5" and then of "  5"
      {"2: a blank then 5 reads -9", 2, {}, {" 5", "n"}, {{2, 1, -9}}},
      {"2: two blanks then 5 read -95", 2, {}, {"  5", "n"}, {{2, 1, -95}}},
      {"2: plot question asks again on other letters", 2, {}, {"", "x", "yes"}, {{2, 2, 1}}},
      {"3: 6 asked again, then 5 with plots", 3, {}, {"6", "5", "y"}, {{3, 1, 5}, {8, 1, 2}, {3, 2, 1}}},
      {"3: 0 after 1 keeps the plot flag", 3, {{3, 1, 1}, {3, 2, 1}, {8, 1, 2}}, {"0"},
       {{3, 1, 0}, {3, 2, 1}, {8, 1, 1}}},
      {"3: -1 asked again, empty gives 0", 3, {}, {"-1", ""}, {{3, 1, 0}, {8, 1, 1}, {3, 2, 77}}},
  });
}

// Option 4: the curve list refuses empty, -9 to -6 and 9. Each of -5, -4 and -3 asks a parameter
// with its own range: -5 takes 0 to 9, -4 any width of 3 or more, and -3 odd widths or -100 to -1.
// An empty or blank-led parameter goes back to the list. -2 sets (5,1) to 2 only when it was 0.
TEST(Query, FirstDetrending) {
  run_cases({
      {"empty, -7 and 9 asked again; 12 a spline", 4, {{4, 2, 33}}, {"", "-7", "9", "12", "n"},
       {{4, 1, 12}, {4, 2, 33}, {4, 3, 0}}},
      {"-2 gives the regional curve curve 2", 4, {{5, 1, 0}}, {"-2", "y"}, {{4, 1, -2}, {5, 1, 2}, {4, 3, 1}}},
      {"-2 keeps a chosen second curve", 4, {{5, 1, 3}}, {"-2", "n"}, {{4, 1, -2}, {5, 1, 3}}},
      {"-5: sensitivity 10 asked again, then 7", 4, {}, {"-5", "10", "h", "7", "n"}, {{4, 1, -5}, {4, 2, 7}}},
      {"-5: sensitivity 0", 4, {}, {"-5", "0", "n"}, {{4, 2, 0}}},
      {"-3: 4 is even, 5 taken", 4, {}, {"-3", "4", "5", "y"}, {{4, 1, -3}, {4, 2, 5}, {4, 3, 1}}},
      {"-3: -101 asked again, -50 taken", 4, {}, {"-3", "-101", "-50", "n"}, {{4, 2, -50}}},
      {"-3: 0, 1, 2, -101 refused, -100 taken", 4, {}, {"-3", "0", "1", "2", "-101", "-100", "n"}, {{4, 2, -100}}},
      {"-4: even widths are fine", 4, {}, {"-4", "2", "4", "n"}, {{4, 1, -4}, {4, 2, 4}}},
      {"-4: empty goes back to the list", 4, {{4, 2, 33}}, {"-4", "", "1", "n"}, {{4, 1, 1}, {4, 2, 33}}},
      {"-5: a blank first goes back too", 4, {{4, 2, 33}}, {"-5", " 5", "3", "n"}, {{4, 1, 3}, {4, 2, 33}}},
      {"help has seven pauses", 4, {}, std::vector<std::string>{"h"} + kSevenPauses + std::vector<std::string>{"0", ""},
       {{4, 1, 0}, {4, 3, 0}}},
  });
}

// Option 5 refuses -2 when the first pass already chose it, and -5 asks no parameter on this pass.
// Options 6 to 8 accept one value, 0 to 3, and 1 or 2 respectively; option 8's empty answer
// follows (3,1).
TEST(Query, SecondDetrendingAndTheRest) {
  run_cases({
      {"5: -2 refused with a message, -1 taken", 5, {{4, 1, -2}}, {"-2", "-1", "n"}, {{5, 1, -1}, {5, 3, 0}}},
      {"5: -4 then empty back to the list", 5, {{5, 2, 33}}, {"-4", "", "3", "y"}, {{5, 1, 3}, {5, 2, 33}, {5, 3, 1}}},
      {"5: -5 asks no parameter", 5, {{5, 2, 33}}, {"-5", "n"}, {{5, 1, -5}, {5, 2, 33}}},
      {"5: -3 takes odd widths", 5, {}, {"-3", "6", "7", "n"}, {{5, 1, -3}, {5, 2, 7}}},
      {"5: empty asked again", 5, {}, {"", "-8", "0", "n"}, {{5, 1, 0}}},
      {"6: only 1", 6, {}, {"2", "0", ""}, {{6, 1, 1}}},
      {"7: 4 asked again", 7, {}, {"4", "-1", "3"}, {{7, 1, 3}}},
      {"8: empty after a transformation gives 2", 8, {{3, 1, 1}}, {""}, {{8, 1, 2}}},
      {"8: empty without one gives 1", 8, {{3, 1, 0}}, {""}, {{8, 1, 1}}},
      {"8: 0 and 3 asked again", 8, {{3, 1, 0}}, {"0", "3", "2"}, {{8, 1, 2}}},
  });
}

// Options 9 to 13. A bootstrap yes at option 12 writes 1 and 20 to (12,3) and (12,4) and 0 to
// (13,1), and a later 1 at option 13 is turned to 0 while (12,3) is on. A blank bootstrap answer
// counts as no and leaves (13,1) alone.
TEST(Query, ModellingAndMean) {
  run_cases({
      {"9: 1 after 3 with plots keeps the flag", 9, {{9, 1, 3}, {9, 2, 1}}, {"1"}, {{9, 1, 1}, {9, 2, 1}}},
      {"9: 2 asks the plot", 9, {}, {"2", "y"}, {{9, 1, 2}, {9, 2, 1}}},
      {"9: 4 asked again, empty gives 1", 9, {}, {"4", ""}, {{9, 1, 1}, {9, 2, 77}}},
      {"10: 11 asked again, 3 then the plot", 10, {}, {"11", "3", "n"}, {{10, 1, 3}, {10, 2, 0}}},
      {"10: empty gives 0, plot asked anyway", 10, {}, {"", "y"}, {{10, 1, 0}, {10, 2, 1}}},
      {"11: -2 asked again, -1 taken", 11, {}, {"-2", "11", "-1"}, {{11, 1, -1}}},
      {"12: -101 asked again; -50 with bootstrap and plots", 12, {{13, 1, 10}}, {"-101", "-50", "y", "y"},
       {{12, 1, -50}, {12, 2, 1}, {12, 3, 1}, {12, 4, 20}, {13, 1, 0}}},
      {"12: 0 clears all four cells", 12, {{12, 2, 1}, {12, 3, 1}, {12, 4, 20}}, {"0"},
       {{12, 1, 0}, {12, 2, 0}, {12, 3, 0}, {12, 4, 0}}},
      {"12: bootstrap n after an earlier y", 12, {{12, 2, 1}, {12, 3, 1}, {12, 4, 20}, {13, 1, 0}}, {"1", "n"},
       {{12, 1, 1}, {12, 2, 0}, {12, 3, 0}, {12, 4, 0}, {13, 1, 0}}},
      {"12: empty gives 2, bootstrap blank is no", 12, {{13, 1, 10}}, {"", ""},
       {{12, 1, 2}, {12, 3, 0}, {13, 1, 10}}},
      // Regression: 3 to 9 and -1 to -9 were taken here and then refused by
      // the log reader, which stopped every such run.
      {"13: 3 to 9 and -1 to -9 asked again", 13, {}, {"3", "5", "9", "-1", "-9", "10"}, {{13, 1, 10}}},
      {"13: 2 and -10 taken", 13, {}, {"-10"}, {{13, 1, -10}}},
      {"13: 2", 13, {}, {"2"}, {{13, 1, 2}}},
      {"13: 1 while bootstrap limits are on", 13, {{12, 3, 1}}, {"1"}, {{13, 1, 0}}},
  });
}

// Options 14 and 16 to 19. The two years of option 14 are stored as typed, in any order, and
// option 16 asks the overlap and the plot even after a length of 0.
TEST(Query, StatisticsAndOutput) {
  run_cases({
      {"14: 1950 and empty", 14, {}, {"1950", ""}, {{14, 1, 1950}, {14, 2, 0}}},
      {"14: help at both years", 14, {}, {"h", "1900", "h", "2000"}, {{14, 1, 1900}, {14, 2, 2000}}},
      {"14: the years are not compared", 14, {}, {"2000", "1900"}, {{14, 1, 2000}, {14, 2, 1900}}},
      {"16: length 0 still asks overlap and plot", 16, {}, {"0", "", "n"}, {{16, 1, 0}, {16, 2, 0}, {16, 3, 0}}},
      {"16: 50, 25, plots", 16, {}, {"50", "25", "y"}, {{16, 1, 50}, {16, 2, 25}, {16, 3, 1}}},
      // " 3" gets the default 2 over its blank: 23, out of range
      {"17: 0, 5 and a blank then 3 asked again", 17, {}, {"0", "5", " 3", "3"}, {{17, 1, 3}}},
      {"17: empty gives 2", 17, {}, {""}, {{17, 1, 2}}},
      {"18: 8 asked again", 18, {}, {"8", "-1", "7"}, {{18, 1, 7}}},
      {"19: 4 asked again", 19, {}, {"4", "3"}, {{19, 1, 3}}},
  });
}

// Option 20: 2 asks the plot, a width of 5 to 50 and a percent of 5 to 200, and 3 adds an error
// threshold of 0 to 5. A letter or a leading / at a setting steps back one question instead of
// answering or stopping.
TEST(Query, StandDynamics) {
  // Nonzero settings, so a case that must keep them cannot pass by leaving zeros behind.
  const std::vector<Cell> settings = {{20, 2, 11}, {20, 3, 22}, {20, 4, 3}, {20, 5, 1}};
  run_cases({
      {"0 keeps plot and settings", 20, settings, {"0"},
       {{20, 1, 0}, {20, 2, 11}, {20, 3, 22}, {20, 4, 3}, {20, 5, 1}}},
      {"1 asks the plot only", 20, settings, {"1", "n"}, {{20, 1, 1}, {20, 5, 0}, {20, 2, 11}, {20, 4, 3}}},
      {"2: width 4 again, percent 300 again, a letter back to the width", 20, settings,
       {"2", "n", "4", "10", "300", "x", "12", "50"}, {{20, 1, 2}, {20, 2, 12}, {20, 3, 50}, {20, 4, 3}}},
      {"2: a letter at the width goes back to the plot", 20, {}, {"2", "n", "x", "y", "5", "200"},
       {{20, 5, 1}, {20, 2, 5}, {20, 3, 200}}},
      {"2: / is no answer here, it steps back", 20, {}, {"2", "y", "/", "n", "50", "5"},
       {{20, 5, 0}, {20, 2, 50}, {20, 3, 5}}},
      {"2: help at a setting", 20, {}, {"2", "n", "h", "10", "H", "20"}, {{20, 2, 10}, {20, 3, 20}}},
      {"3: 6 asked again; 0 and 5 taken", 20, {}, {"3", "y", "10", "20", "6", "0"}, {{20, 1, 3}, {20, 4, 0}}},
      {"3: 5 taken", 20, {}, {"3", "n", "10", "20", "5"}, {{20, 4, 5}}},
      {"3: a letter at the error threshold goes back to the percent", 20, {}, {"3", "n", "10", "20", "x", "30", "4"},
       {{20, 2, 10}, {20, 3, 30}, {20, 4, 4}}},
      // Regression: an empty setting is never stored out of range; it reads 0,
      // which the width and the percent refuse and the error threshold takes.
      {"empty settings", 20, settings, {"3", "n", "", "10", "", "20", ""},
       {{20, 2, 10}, {20, 3, 20}, {20, 4, 0}}},
      {"4 and -1 asked again", 20, {}, {"4", "-1", ""}, {{20, 1, 0}}},
  });
}

// Option 15 writes its answer into the eight-character mask rather than into the table.
TEST(Query, SiteTreeCoreMask) {
  struct MaskCase {
    std::vector<std::string> answers;
    std::string mask;
  };
  // The typed text is padded with blanks to 8 or cut at 8, and an empty answer blanks a mask that
  // held text.
  const std::vector<MaskCase> cases = {
      {{""}, "        "},
      {{"ssttc"}, "ssttc   "},
      {{"SSSTTTCCXX"}, "SSSTTTCC"},  // the first 8 characters typed
      {{" x"}, " x      "},
      {{"hello", "abc"}, "abc     "},  // a mask starting with h is the help answer
  };
  for (const auto& c : cases) {
    ICommands t;
    // Preset to 5 so that the check below shows the question always leaves 0 in this cell.
    t.mask_option() = 5;
    Field<8> mask;
    // A mask already holding text proves that an empty answer writes blanks over it.
    mask.set("SSSTTCC");
    const Session s = scripted(c.answers, [&](Console& con) { query(15, t, mask.span(), con); });
    EXPECT_EQ(s.stopped, -1);
    EXPECT_EQ(std::string(mask.view()), c.mask) << c.answers[0];
    EXPECT_EQ(t.mask_option(), 0);
  }
}

// The help page of the option comes between two askings of the question.
TEST(Query, HelpThenAnswer) {
  ICommands t;
  Field<8> mask;
  const Session s = scripted({"h", "3"}, [&](Console& con) { query(17, t, mask.span(), con); });
  // Only the answer after the help page is stored.
  EXPECT_EQ(t.printout(), 3);
  const std::string prompt = " + plots of series curve fits" + blanks(8) + " 4" + blanks(5) + "==> ";
  const std::string help =
      "\n the options are mostly self-explanatory here. the\n volume of output increases markedly from option 1\n"
      " to option 4.\n";
  // The positions of the first asking, the help page and the second asking must come in that
  // order; each is asserted found first so a miss prints the whole console text.
  const std::size_t first = s.shown.find(prompt + "h\n");
  const std::size_t page = s.shown.find(help);
  const std::size_t second = s.shown.find(prompt + "3\n");
  ASSERT_NE(first, std::string::npos) << s.shown;
  ASSERT_NE(page, std::string::npos) << s.shown;
  ASSERT_NE(second, std::string::npos) << s.shown;
  EXPECT_LT(first, page);
  EXPECT_LT(page, second);
}

TEST(Query, StopsEndTheProgram) {
  struct StopCase {
    const char* what;
    int k;
    std::vector<std::string> answers;
  };
  const std::vector<StopCase> cases = {
      {"/ at a main answer", 1, {"/"}},
      {"/ at option 2", 2, {"/x"}},
      {"/ at a curve parameter", 4, {"-3", "/"}},
      {"/ at option 5's window", 5, {"-4", "/"}},
      {"/ as the mask", 15, {"/abc"}},
      {"/ at the last year", 14, {"1900", "/"}},
      {"end of input at a main answer", 9, {}},
      {"end of input at a plot question", 10, {"3"}},
      {"end of input at the bootstrap question", 12, {"1"}},
      {"end of input at a release setting", 20, {"2", "n", "10"}},
  };
  // Any answer starting with / stops the program, at a main question or a follow-up, and so does
  // running out of answers at any question.
  for (const StopCase& c : cases) {
    ICommands t;
    Field<8> mask;
    const Session s = scripted(c.answers, [&](Console& con) { query(c.k, t, mask.span(), con); });
    EXPECT_EQ(s.stopped, 0) << c.what;
    // Every answer given was read before the stop, so nothing after the / was consumed.
    EXPECT_EQ(s.left, 0u) << c.what;
  }
}

// Prompts as they stand on the console, column by column.
TEST(Query, PromptLayouts) {
  // Option 9 with answer 2, whose plot question follows the list.
  ICommands t;
  Field<8> mask;
  const Session s = scripted({"2", "y"}, [&](Console& con) { query(9, t, mask.span(), con); });
  const std::vector<std::string> expected = {
      "",
      " input control parameters from keyboard",
      " hit <ret> for any specified default <parameters>",
      "",
      " ar prewhitening options (/ to exit, h for help):",
      " no autoregressive modeling" + blanks(10) + " 0",          // t38: the code in cols 38-39
      " non-robust autoregressive modeling" + blanks(2) + "<1>",
      " robust autoregressive modeling" + blanks(6) + " 2",
      " robust ar modeling + outlier removal" + std::string(" 3") + blanks(13) + "(*** experimental!!! ***)",
      " enter prewhitening type" + blanks(20) + "==> 2",            // "==> " from col 45
      "",
      " plot the autoregressive outliers? y/<n>" + blanks(4) + "==> y",
  };
  EXPECT_EQ(split_lines(s.shown), expected);

  // With a transformation chosen, option 8 marks 2 as its default, shown as <2> in the list.
  t.transform() = 2;
  const Session d = scripted({"", "2", "n", "10", "20"}, [&](Console& con) {
    query(8, t, mask.span(), con);
    query(20, t, mask.span(), con);
  });
  const std::vector<std::string> lines = split_lines(d.shown);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[4], " compute detrended tree rings (/ to exit, h for help):");
  EXPECT_EQ(lines[5], " indices or ratios (rt/gt)" + blanks(11) + " 1");
  EXPECT_EQ(lines[6], " residuals or differences (rt-gt)" + blanks(4) + "<2>" + blanks(4) + "==> ");
  EXPECT_NE(d.shown.find("\n enter running mean width for calculating\n  percent growth changes (range 5-50)" +
                         blanks(7) + "==> 10\n"),
            std::string::npos);

  // With -2 on the first pass, -2 at option 5 is refused: the refusal message appears once and the
  // rcs list heading twice, before and after it.
  t.curve_option(1) = -2;
  const Session r = scripted({"-2", "0", "n"}, [&](Console& con) { query(5, t, mask.span(), con); });
  EXPECT_EQ(count_of(r.shown, "\n rcs growth curve option (/ to exit, h for help):\n"), 2);
  EXPECT_EQ(count_of(r.shown, "\n *** rcs option not allowed for 2nd detrending ***\n"), 1);
  // Without -2 on the first pass, the list carries the plain second-detrending heading.
  t.curve_option(1) = 1;
  const Session n = scripted({"0", "n"}, [&](Console& con) { query(5, t, mask.span(), con); });
  EXPECT_EQ(count_of(n.shown, "\n second detrending option (/ to exit, h for help):\n"), 1);
}

TEST(Query, NumbersOutsideOneToTwenty) {
  ICommands t;
  Field<8> mask;
  // below 1 counts as option 1
  const Session low = scripted({"3"}, [&](Console& con) { query(-4, t, mask.span(), con); });
  // Option -4 ran as option 1, so the answer 3 landed in the data-type cell.
  EXPECT_EQ(t.data_type(), 3);
  EXPECT_NE(low.shown.find("tree-ring measurement types"), std::string::npos);
  // above 20: the header and nothing else
  t.m.fill(9);
  const Session high = scripted({"5"}, [&](Console& con) { query(21, t, mask.span(), con); });
  EXPECT_EQ(high.shown, "\n input control parameters from keyboard\n hit <ret> for any specified default <parameters>\n");
  // Above 20 no answer is read, so the one given is still left, and the loop below shows no cell
  // changed.
  EXPECT_EQ(high.left, 1u);
  for (int32_t v : t.m) EXPECT_EQ(v, 9);
}

TEST(Query, AnswerNumbers) {
  struct N {
    std::string field;
    bool ok;
    int32_t v;
  };
  // Signs and leading blanks are accepted; decimals, trailing letters and values beyond 32 bits
  // are refused.
  const std::vector<N> cases = {
      {"12", true, 12},        {"  -7", true, -7},         {"+5", true, 5},       {"1.5", false, 0},
      {"abc", false, 0},       {"2147483647", true, 2147483647},                 {"9999999999", false, 0},
      {"-999999999", true, -999999999},                    {"12x", false, 0},
      // two characters typed, so "(i2)" reads "1 ": the blank counts for nothing
      {"1 2", true, 1},
  };
  for (const N& c : cases) {
    Field<10> f;
    f.set(c.field);
    // Preset so a success is seen to write the value; after a refusal v is not checked.
    int32_t v = -1;
    EXPECT_EQ(read_answer_number(f.span(), v), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.field;
    }
  }
}

}  // namespace
}  // namespace tovrin
