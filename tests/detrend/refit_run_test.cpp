// Whole runs of the program where a growth curve reaches zero or below.
#include <algorithm>
#include <string>
#include <vector>

#include "driver/run_fixture.h"

namespace tovrin {
namespace {

class RefitRun : public RunTest {
 protected:
  void data_file(const std::string& name, int option) {
    copy_fixture(name, name);
    write("list.txt", name + "\n");
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    t.curve_option(1) = option;
    t.ar_method() = 0;
    write_log(name, 1, t, cmd.mask_view());
  }
};

// nm046 with lines of slope <= 0: the line of series 644061 ends below zero
// in 1965.
const std::vector<std::string> kStart = {"", "list.txt", "chronology run", "y"};

// Only "y" at the termination question ends the run; the one data file's
// chronology files go, and with them the run-wide files (no earlier data file
// wrote to them).
TEST_F(RefitRun, YesAtTheTerminationQuestionEndsTheRun) {
  data_file("nm046.rwl", 5);
  std::vector<std::string> answers = kStart;
  for (const char* a : {"", "c", "n", "", "y"}) answers.push_back(a);  // "c" at the plot of the fit
  EXPECT_EQ(run(answers), 1);
  EXPECT_TRUE(shown(" *** series: 644061    growth curve goes negative! ***\n year:   1965   -0.023\n"));
  EXPECT_TRUE(shown("\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***"));
  for (const char* f : {"nm046.rwl_crns.txt", "nm046.rwl_errs.txt", "nm046.rwl_tabs.txt"})
    EXPECT_FALSE(exists(f)) << f;
  for (const char* f : kRunWide) EXPECT_FALSE(exists(f)) << f;
  EXPECT_TRUE(exists("nm046.rwl_out.txt"));
}

// An empty answer at the termination question asks about the fit again; end
// of input cannot change the line and ends the run as "y" does: no report
// row and no indices of the line, the data file's chronology files deleted.
TEST_F(RefitRun, EmptyAnswerAsksAgainAndEndOfInputEndsTheRun) {
  data_file("nm046.rwl", 5);
  std::vector<std::string> answers = kStart;
  for (const char* a : {"", "c", "n", "", "", "c"}) answers.push_back(a);  // "c" at the plots of the fit
  EXPECT_EQ(run(answers), 1);
  EXPECT_EQ(count_shown("is that what you really want? y/n"), 2);
  EXPECT_TRUE(shown("\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***"));
  for (const char* f : {"nm046.rwl_crns.txt", "nm046.rwl_errs.txt", "nm046.rwl_tabs.txt"})
    EXPECT_FALSE(exists(f)) << f;
  const auto report = lines("nm046.rwl_out.txt");
  EXPECT_EQ(std::find_if(report.begin(), report.end(),
                         [](const std::string& l) { return l.rfind("     6   644061        5", 0) == 0; }),
            report.end());
}

TEST_F(RefitRun, NegativeLineReplacedByTheMeanFinishesTheRun) {
  data_file("nm046.rwl", 5);
  std::vector<std::string> answers = kStart;
  // RETURN at the pause, c at the plot of the fit, y, option 6, c at the plot
  // of the new fit, n, RETURN; RETURN to quit
  for (const char* a : {"", "c", "y", "6", "c", "n", "", ""}) answers.push_back(a);
  EXPECT_EQ(run(answers), 0);
  EXPECT_EQ(count_shown("goes negative"), 1);
  EXPECT_FALSE(shown("hasta la vista"));
  EXPECT_TRUE(exists("nm046.rwl_crns.txt"));
  // the mean line: d is the series' mean, 2.793 in the raw-data statistics of
  // the same report, and the indices' mean is 1
  const auto report = lines("nm046.rwl_out.txt");
  const auto row = std::find(report.begin(), report.end(),
                             "     6   644061        6     0.000000    0.000000    0.000000    2.793146       0");
  EXPECT_NE(row, report.end());
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "     6   644061   1881   1969     89   2.793   2.373  1.464  4.403  0.410   0.850"),
            report.end());
}

}  // namespace
}  // namespace tovrin
