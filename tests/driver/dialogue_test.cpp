// The start-up dialogue driven through the real program: its exits, what each
// leaves on disk, typing mode and the moves back and forth between questions.
#include "run_fixture.h"

namespace tovrin {
namespace {

using Dialogue = RunTest;

int run_wide_files(const Dialogue& t, const fs::path& dir) {
  int n = 0;
  for (const char* f : kRunWide) n += fs::exists(dir / f) ? 1 : 0;
  (void)t;
  return n;
}

// The run-wide files are made with the first data file's outputs: no exit of
// the dialogue makes or touches one, and a previous run's stay as they were.
TEST_F(Dialogue, ExitsLeaveTheFolderAsItWas) {
  // "/" at the first prompt: bailout; the previous run's file stays untouched
  write("crns_raw.txt", "an earlier run's raw chronologies\n");
  EXPECT_EQ(run({"/"}), 0);
  EXPECT_TRUE(shown(" <=== bailout ===>\n"));
  EXPECT_EQ(text("crns_raw.txt"), "an earlier run's raw chronologies\n");
  EXPECT_EQ(run_wide_files(*this, dir_), 1);
  fs::remove(dir_ / "crns_raw.txt");

  // "x" then "/": the second prompt without a page
  EXPECT_EQ(run({"x", "/"}), 0);
  EXPECT_EQ(count_shown("<ret> to run, / to exit, h for more info: "), 2);
  EXPECT_FALSE(shown("welcome to tovrin"));
  EXPECT_EQ(run_wide_files(*this, dir_), 0);

  // end of input at the first prompt acts like "/"
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(run_wide_files(*this, dir_), 0);

  // "n" at the continue question keeps the log files
  write("a.rwl", "");
  write("list.txt", "a.rwl\n");
  ICommands opts;
  Commands cmd;
  menu_defaults(opts, cmd.mask());
  write_log("a.rwl", 1, opts, cmd.mask_view());
  EXPECT_EQ(run({"", "list.txt", "title", "n", "", "n"}), 0);  // the options menu left at once
  EXPECT_EQ(run_wide_files(*this, dir_), 0);
  EXPECT_TRUE(exists("a_log.txt") || exists("a.rwl_log.txt"));
  EXPECT_TRUE(shown(" continue with run? <y>/n/h                 ==> "));

  // "/" at the batch question: stop without a message
  EXPECT_EQ(run({"", "list.txt", "title", "/"}), 0);
  EXPECT_EQ(run_wide_files(*this, dir_), 0);
  EXPECT_FALSE(shown("bailout"));
}

TEST_F(Dialogue, StartPromptsAndTheListQuestion) {
  write("list.txt", "one.rwl\ntwo.rwl\n          three.rwl\nfour.rwl\n");
  write("blank.txt", "          x.rwl\n");  // ten blank columns: no name
  // h shows page 1; any answer at prompt 2 shows page 2 (with a pause inside), at prompt 3 page 3
  EXPECT_EQ(run({"h", "x", "", "x", "b", "", "h", "nothere.txt", "blank.txt", "list.txt", "/"}), 0);
  EXPECT_TRUE(shown("\n ***************** welcome to tovrin *****************\n"));
  EXPECT_TRUE(shown("\n the output files are named with prefixes taken from\n"));
  EXPECT_TRUE(shown("\n running tovrin in interactive mode automatically\n"));
  // "b" at the list question: back to the first prompt (20 columns in), no banner again
  EXPECT_EQ(count_shown("\n                    <ret> to run, / to exit, h for more info: "), 2);
  EXPECT_EQ(count_shown("tovrin             *"), 1);
  // help, and a missing list file, ask again (no message); a blank first line has no names
  EXPECT_EQ(count_shown(" open the file listing the data file names\n"), 5);
  EXPECT_TRUE(shown("\n this may seem like a strange query. afterall,\n"));  // help at the list question
  EXPECT_TRUE(shown("\n *** no data file names found ***\n"));
  // the list ends at a line whose first five columns are blank
  EXPECT_TRUE(shown("\n list.txt                                 opened\n"));
  EXPECT_TRUE(shown("\n     1  one.rwl                                 \n     2  two.rwl"));
  EXPECT_TRUE(shown("\n number of files to be processed:     2\n"));
  EXPECT_FALSE(shown("three.rwl"));
}

// The list of data files ends at a line whose first five columns are
// blank; a name starting in column 6 is no name. As the first line it leaves
// no names (the list question again), later it ends the list.
TEST_F(Dialogue, ListEndsAtFiveBlankColumns) {
  write("six.txt", "     six.rwl\n");
  write("list.txt", "one.rwl\n     six.rwl\ntwo.rwl\n");
  EXPECT_EQ(run({"", "six.txt", "list.txt", "/"}), 0);
  EXPECT_TRUE(shown("\n six.txt                                  opened\n\n *** no data file names found ***\n"));
  EXPECT_FALSE(shown("data file not found"));
  EXPECT_TRUE(shown("\n list.txt                                 opened\n     1  one.rwl"));
  EXPECT_TRUE(shown("\n number of files to be processed:     1\n"));
  EXPECT_FALSE(shown("six.rwl"));
  EXPECT_FALSE(shown("two.rwl"));
}

TEST_F(Dialogue, TypingModeWithdrawsTheLastName) {
  // three names, "b", another name, RETURN: three names in the typed list
  EXPECT_EQ(run({"", "", "a.rwl", "b.rwl", "c.rwl", "b", "d.rwl", "", "title", "/"}), 0);
  const auto names = lines("tovrin_files.txt");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "a.rwl" + std::string(35, ' '));
  EXPECT_EQ(names[1], "b.rwl" + std::string(35, ' '));
  EXPECT_EQ(names[2], "d.rwl" + std::string(35, ' '));
  // the prompt after "b" shows the number of the name being replaced
  EXPECT_TRUE(shown(" file name # 3:  file name # 4:  file name # 3:  file name # 4: "));
  EXPECT_TRUE(shown(" which will be stored in the new file: tovrin_files.txt"));
  EXPECT_TRUE(shown("\n number of files to be processed:     3\n"));

  // "b" as the first name deletes the file and asks the list question again
  fs::remove(dir_ / "tovrin_files.txt");
  EXPECT_EQ(run({"", "", "b", "/"}), 0);
  EXPECT_FALSE(exists("tovrin_files.txt"));
  EXPECT_EQ(count_shown(" open the file listing the data file names\n"), 2);

  // RETURN before any name: message, file deleted, list question again
  EXPECT_EQ(run({"", "", "", "/"}), 0);
  EXPECT_TRUE(shown("\n *** no data file names entered ***\n"));
  EXPECT_FALSE(exists("tovrin_files.txt"));

  // end of input while typing: bailout, the names typed so far stay
  EXPECT_EQ(run({"", "", "a.rwl"}), 0);
  EXPECT_TRUE(shown(" <=== bailout ===>"));
  EXPECT_EQ(lines("tovrin_files.txt").size(), 1u);
}

TEST_F(Dialogue, BackAndHelpBetweenLaterQuestions) {
  write("list.txt", "a.rwl\nb.rwl\n");
  // title: h shows help 3 and the count again; batch: b back to the title, h help 4,
  // other answers ask again; same commands: b back to batch, h help 5; the options menu once;
  // continue: h help 6, b back to same commands, n: the options menu for each file, y to the loop
  EXPECT_EQ(run({"", "list.txt", "h", "title", "b", "again", "h", "q", "n", "b", "n", "h", "x", "", "",
                 "h", "x", "b", "n", "", "", "y", ""}),
            1);
  EXPECT_TRUE(shown("\n you can enter in a general run title here. it\n"));
  EXPECT_TRUE(shown("\n this option allows the program to be run in\n"));
  EXPECT_TRUE(shown("\n the same batch commands can be used to process\n"));
  EXPECT_TRUE(shown("\n if you only want to create a new set of log files\n"));
  EXPECT_EQ(count_shown(" number of files to be processed:     2\n"), 3);
  EXPECT_EQ(count_shown(" run in batch mode from log file? y/<n>/h   ==> "), 5);
  EXPECT_EQ(count_shown(" use same commands for all runs? <y>/n/h    ==> "), 5);
  EXPECT_EQ(count_shown(" the log files have been created now.\n"), 4);
  EXPECT_EQ(count_shown("tovrin run time menu"), 3);
  EXPECT_EQ(count_shown("  batch command files created\n"), 2);
  // the loop then stops at the missing data file a.rwl
  EXPECT_TRUE(shown("\n data file not found:  a.rwl                                   \n"));
  EXPECT_TRUE(shown("\n check file names in:  list.txt                                \n"));

  // with one name the same-commands question is never asked; "b" at the
  // continue question makes the log files again
  write("one.txt", "a.rwl\n");
  EXPECT_EQ(run({"", "one.txt", "title", "", "", "b", "", "/"}), 0);
  EXPECT_FALSE(shown("use same commands"));
  EXPECT_EQ(count_shown("tovrin run time menu"), 2);
}

}  // namespace
}  // namespace tovrin
