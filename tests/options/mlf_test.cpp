// The log-file maker: one log file per listed data file, the menu once or
// once per file, the log-file names and the names it refuses; and scripted
// menu sessions whose log files are read back.
#include "options/mlf.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "dialogue_fixture.h"
#include "options/batch.h"
#include "options/defaults.h"
#include "options/wlf.h"
#include "spare_rows.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder of its own and makes it the current directory, so relative names
// such as "a_log.txt" land there; t_ and cmd_ keep their values across make_logs calls within one
// test, which is how the menu's carried-over cells show up.
class MlfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // The process id and the test name keep parallel processes and tests out of each other's
    // folders; remove_all first clears what an aborted earlier run left behind.
    dir_ = fs::temp_directory_path() / ("tovrin_mlf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored before the folder is removed, so the process never stays in a
    // deleted working directory.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // One line per entry; an empty vector gives an empty file, which the list-ending test relies on.
  static void write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(name);
    for (const auto& l : lines) out << l << "\n";
  }
  // A file that does not exist reads as an empty vector, the same as an empty file, so existence
  // is checked separately with fs::exists.
  static std::vector<std::string> read_file(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }

  // Run mlf on the list file `list` with the same-commands answer and the
  // typed answers; the table and the settings are kept in t_ and cmd_.
  Session make_logs(const std::vector<std::string>& names, char same, const std::vector<std::string>& answers,
                    const std::string& list = "files.txt") {
    write_file(list, names);
    // 'y' means one menu for every listed file, 'n' one menu per file, as the two tests below show
    // by their screen counts.
    cmd_.same_answer() = same;
    // Session reports what the console showed, the stop status (-1 for none) and how many scripted
    // answers were left unread; an ASSERT in the lambda returns only from the lambda.
    return scripted(answers, [&](Console& con) {
      Units units(con);
      ASSERT_TRUE(units.open_existing(kListUnit, list));
      mlf(t_, cmd_, units);
    });
  }

  // Read a log file back as the run does before processing its data file.
  int32_t read_back(const std::string& log, const std::string& data, ICommands& t, Commands& cmd) {
    ScriptConsole con;
    Units units(con);
    EXPECT_TRUE(units.open_existing(kLogUnit, log));
    // The data name goes through the same 40-character field the run uses; status starts at -1 so
    // an expected 0 shows the reader really set it.
    Field<40> name;
    name.set(data);
    int32_t status = -1;
    batch(status, 0, name.view(), t, cmd, units);
    return status;
  }

  static std::string line1(int n, const std::string& name) {
    // "data file #" i3 "  --  " then the 40-character name field
    std::string num = std::to_string(n);
    // Example: n=1 and "b" give "data file #  1  --  b" followed by 39 blanks.
    return "data file #" + blanks(3 - num.size()) + num + "  --  " + pad(name, 40);
  }

  // Columns 1 to 19 and the 50-character description from column 20.
  static std::string log_line(const std::string& numbers, const std::string& text) {
    // Example: ("3", text) gives "3", 18 blanks, then text padded to 50, 69 characters in all.
    return pad(numbers, 19) + pad(text);
  }

  fs::path old_, dir_;
  ICommands t_;
  Commands cmd_;
};

TEST_F(MlfTest, SameCommandsForThreeFiles) {
  // "17","3" sets the printout option, "" leaves the menu; "never read" must stay unread, proving
  // that files b and c get no menu of their own.
  const Session s = make_logs({"a.txt", "b", "c.rwl"}, 'y', {"17", "3", "", "never read"});
  ASSERT_EQ(s.stopped, -1) << s.shown;
  EXPECT_EQ(s.left, 1u);
  EXPECT_EQ(count_of(s.shown, "tovrin run time menu"), 2);  // once for the first file, redrawn after option 17
  const std::vector<std::string> a = read_file("a_log.txt"), b = read_file("b_log.txt"),
                                 c = read_file("c.rwl_log.txt");
  ASSERT_EQ(a.size(), 24u);
  ASSERT_EQ(b.size(), 24u);
  ASSERT_EQ(c.size(), 24u);
  EXPECT_EQ(a[0], line1(1, "a.txt"));
  EXPECT_EQ(b[0], line1(2, "b"));
  EXPECT_EQ(c[0], line1(3, "c.rwl"));
  for (std::size_t i = 1; i < 24; ++i) {
    EXPECT_EQ(b[i], a[i]) << i;
    EXPECT_EQ(c[i], a[i]) << i;
  }
  // Line k of a log holds option k, so index 17 is the printout option.
  EXPECT_EQ(a[17], log_line("3", "!summary, series & long list chronology"));
  // the console after the menu: one line holding a blank, a line per file, the count
  const std::string tail = "\n \n ==> writing batch commands for: " + pad("a.txt", 40) +
                           "\n ==> writing batch commands for: " + pad("b", 40) +
                           "\n ==> writing batch commands for: " + pad("c.rwl", 40) +
                           "\n\n    3  batch command files created\n";
  // Checked first so substr below cannot start before the beginning of a short output.
  ASSERT_GE(s.shown.size(), tail.size());
  EXPECT_EQ(s.shown.substr(s.shown.size() - tail.size()), tail);
  for (const char* log : {"a_log.txt", "b_log.txt", "c.rwl_log.txt"}) {
    ICommands back;
    Commands cmd;
    // Every log is read with the name a.txt; each must still give status 0 and printout 3.
    EXPECT_EQ(read_back(log, "a.txt", back, cmd), 0) << log;
    EXPECT_EQ(back.printout(), 3);
  }
}

TEST_F(MlfTest, DifferentCommandsMenuForEachFile) {
  // The table carries from one file's menu to the next; the menu resets defaults on entry but
  // keeps the plot flag of option 2, so b and c inherit a's "y".
  const Session s = make_logs({"a.txt", "b.txt", "c.txt"}, 'n',
                              {"2", "5", "y", "",  // a: missing-data flag 5 with plots
                               "7", "1", "",       // b: defaults again, but the plot flag of option 2 stays
                               ""});               // c: defaults
  ASSERT_EQ(s.stopped, -1) << s.shown;
  EXPECT_EQ(s.left, 0u);
  // Five screens: a draws two (entry and after option 2), b two, c one.
  EXPECT_EQ(count_of(s.shown, "tovrin run time menu"), 5);
  EXPECT_EQ(count_of(s.shown, "\n \n"), 1);  // the line holding a blank, for the first file only
  const std::vector<std::string> a = read_file("a_log.txt"), b = read_file("b_log.txt"), c = read_file("c_log.txt");
  ASSERT_EQ(a.size(), 24u);
  ASSERT_EQ(b.size(), 24u);
  ASSERT_EQ(c.size(), 24u);
  // option 2: the flag in col 1, the plot flag in col 14
  EXPECT_EQ(a[2], log_line("5            1", "!missing values estimated (w/ plots)"));
  EXPECT_EQ(b[2], log_line("-9           1", "!missing values estimated (w/ plots)"));
  EXPECT_EQ(c[2], log_line("-9           1", "!missing values estimated (w/ plots)"));
  EXPECT_EQ(a[7], log_line("0", "!no interactive detrending"));
  EXPECT_EQ(b[7], log_line("1", "!interactive filling of gaps"));
  EXPECT_EQ(c[7], log_line("0", "!no interactive detrending"));
}

TEST_F(MlfTest, WhereTheListEnds) {
  // an empty list: no menu, no answer read
  Session s = make_logs({}, 'y', {"never read"});
  // Exact console text: nothing but the count line when no name is read.
  EXPECT_EQ(s.shown, "\n    0  batch command files created\n");
  EXPECT_EQ(s.left, 1u);
  // a first line with 10 blank characters ends the list at once, and so
  // does one with 5
  for (const char* first : {"          x.txt", "     x.txt"}) {
    // s is reused; make_logs rewrites files.txt each time.
    s = make_logs({first, "a.txt"}, 'y', {"never read"});
    EXPECT_EQ(s.shown, "\n    0  batch command files created\n") << first;
    EXPECT_FALSE(fs::exists("a_log.txt")) << first;
  }
  // names behind such a line get no log file
  s = make_logs({"a.txt", "", "b.txt"}, 'n', {""});
  EXPECT_EQ(s.left, 0u);
  EXPECT_TRUE(fs::exists("a_log.txt"));
  EXPECT_FALSE(fs::exists("b_log.txt"));
  EXPECT_NE(s.shown.find("    1  batch command files created"), std::string::npos);
}

TEST_F(MlfTest, LogFileNames) {
  const std::string long_name(35, 'q');  // 35 characters, no extension
  // Traced from the names checked below: a trailing ".txt" is replaced ("a.txt" gives "a_log.txt",
  // "d.txt.txt" gives "d.txt_log.txt"), while "b.TXT" and a name without extension keep their
  // whole text before "_log.txt".
  const Session s = make_logs({"a.txt", "b.TXT", "c", "d.txt.txt", long_name}, 'y', {""});
  ASSERT_EQ(s.stopped, -1) << s.shown;
  for (const char* log : {"a_log.txt", "b.TXT_log.txt", "c_log.txt", "d.txt_log.txt"})
    EXPECT_TRUE(fs::exists(log)) << log;
  // never cut to the 40-character name field
  EXPECT_TRUE(fs::exists(long_name + "_log.txt"));
}

TEST_F(MlfTest, RefusesToReplaceInputsOrEarlierLogs) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string list;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a data file of the list", {"abc.txt", "abc_log.txt"}, "files.txt",
       " *** the log file abc_log.txt of data file #1 abc.txt\n *** would replace data file #2 abc_log.txt.\n"},
      {"the log file of an earlier name", {"abc.txt", "x.txt", "abc"}, "files.txt",
       " *** the log file abc_log.txt of data file #3 abc\n *** would replace the log file of data file #1 abc.txt.\n"},
      {"the list file", {"run.txt"}, "run_log.txt",
       " *** the log file run_log.txt of data file #1 run.txt\n *** would replace the list file run_log.txt.\n"},
      {"the same file by another path", {"abc.txt", "./abc_log.txt"}, "files.txt",
       " *** the log file abc_log.txt of data file #1 abc.txt\n *** would replace data file #2 ./abc_log.txt.\n"},
  };
  for (const Case& c : cases) {
    // Recreated in each case as a file holding data; x_log.txt is removed so its absence
    // afterwards shows the clash is found before any log is written, even for names listed before
    // the clashing one.
    write_file("abc_log.txt", {"measurements, not options"});
    fs::remove("x_log.txt");
    const Session s = make_logs(c.names, 'y', {"never read"}, c.list);
    EXPECT_EQ(s.stopped, 1) << c.what;
    // The unread answer shows the refusal comes before the menu.
    EXPECT_EQ(s.left, 1u) << c.what << ": no menu before the refusal";
    EXPECT_NE(s.shown.find(c.message + " *** rename the data file; no log files written.\n"), std::string::npos)
        << c.what << "\n" << s.shown;
    if (c.list != "run_log.txt") {
      EXPECT_EQ(read_file("abc_log.txt"), std::vector<std::string>{"measurements, not options"}) << c.what;
    }
    EXPECT_FALSE(fs::exists("x_log.txt")) << c.what;
  }
}

TEST_F(MlfTest, LogFileThatCannotBeCreated) {
  // nodir does not exist in the fresh folder, so creating the log fails; the message keeps the
  // directory part of the name.
  const Session s = make_logs({"nodir/abc.txt"}, 'y', {"never read"});
  EXPECT_EQ(s.stopped, 1);
  EXPECT_NE(s.shown.find(" *** the log file nodir/abc_log.txt cannot be created.\n"), std::string::npos);
  EXPECT_EQ(s.left, 1u);
}

TEST_F(MlfTest, StopAtTheSecondMenu) {
  // a's menu ends with "", then "/" at b's menu stops the program with status 0 after b's log was
  // created but before it was written; c is never reached.
  const Session s = make_logs({"a.txt", "b.txt", "c.txt"}, 'n', {"", "/"});
  EXPECT_EQ(s.stopped, 0);
  EXPECT_EQ(read_file("a_log.txt").size(), 24u);
  EXPECT_TRUE(fs::exists("b_log.txt"));  // created, and left empty
  EXPECT_TRUE(read_file("b_log.txt").empty());
  EXPECT_FALSE(fs::exists("c_log.txt"));
}

// A whole menu session of the changes users make most, checked in the table
// and in the log file, and read back.
TEST_F(MlfTest, MenuSessionWrittenAndReadBack) {
  const Session s = make_logs({"site.txt"}, 'y',
                              {"4", "-3", "4", "5", "n",                                // median window 5
                               "3", "6", "5", "n",                                      // power transform
                               "5", "-2", "-1", "n",                                    // -2 refused
                               "12", "-50", "y", "n",                                   // median, bootstrap
                               "13", "1",                                               // refused: bootstrap
                               "20", "2", "y", "4", "10", "300", "x", "12", "50",       // step back once
                               ""});
  ASSERT_EQ(s.stopped, -1) << s.shown;
  ASSERT_EQ(s.left, 0u);
  // Each refusal message appears once: rcs (-2) for option 5 and option 13 while bootstrap limits
  // are on.
  EXPECT_EQ(count_of(s.shown, "*** rcs option not allowed for 2nd detrending ***"), 1);
  EXPECT_EQ(count_of(s.shown, "no variance stabilization is allowed."), 1);
  const std::vector<Cell> cells = {
      {3, 1, 5},   {3, 2, 0},   {8, 1, 2},  {4, 1, -3},  {4, 2, 5},  {4, 3, 0},  {5, 1, -1},
      {5, 3, 0},   {12, 1, -50}, {12, 2, 0}, {12, 3, 1}, {12, 4, 20}, {13, 1, 0}, {20, 1, 2},
      {20, 2, 12}, {20, 3, 50}, {20, 4, 0}, {20, 5, 1},
  };
  // Choosing a transform under option 3 also set option 8 to 2, and the refused -2 left option 5
  // at -1.
  for (const Cell& c : cells) EXPECT_EQ(t_(c.k, c.c), c.v) << c.k << "," << c.c;

  const std::vector<std::string> log = read_file("site_log.txt");
  ASSERT_EQ(log.size(), 24u);
  EXPECT_EQ(log[0], line1(1, "site.txt"));
  EXPECT_EQ(log[3], log_line("5            0", "!adaptive power transform (no plots)"));
  // Example of the three-column layout: values start in columns 1, 8 and 14.
  EXPECT_EQ(log[4], log_line("-3     5     0", "!1st-median filter and window length"));  // cols 1, 8, 14
  EXPECT_EQ(log[5], log_line("-1     0     0", "!2nd-tree-ring first-differences"));
  EXPECT_EQ(log[8], log_line("2", "!residuals or differences (rt-gt)"));
  EXPECT_EQ(log[12], log_line("-50 1   20   0", "!jth quantile with bootstrap limits"));  // cols 1, 5, 9, 14
  EXPECT_EQ(log[13], log_line("0", "!no variance stabilization performed"));
  EXPECT_EQ(log[20], log_line("2            1", "!nowacki/abrams release detection"));
  EXPECT_EQ(log[21], log_line("12", "!running mean window width"));
  EXPECT_EQ(log[22], log_line("50", "!percent growth change threshold"));
  EXPECT_EQ(log[23], log_line("0", "!standard error limit threshold"));

  ICommands back;
  Commands cmd;
  // Every option row the reader fills must match the table the menu left.
  ASSERT_EQ(read_back("site_log.txt", "site.txt", back, cmd), 0);
  for (int k = 1; k <= ICommands::kOptions; ++k)
    for (int c = 1; c <= ICommands::kColumns; ++c) EXPECT_EQ(back(k, c), t_(k, c)) << k << "," << c;
}

// Random menu sessions: every value each question accepts, typed or taken
// by default, with refused answers between, goes through the log file and
// comes back from the reader unchanged.
TEST_F(MlfTest, EveryAcceptedAnswerRoundTrips) {
  // A fixed seed makes the 150 random sessions the same on every run.
  std::mt19937 rng(8);
  auto one_of = [&](const std::vector<int32_t>& v) { return v[rng() % v.size()]; };
  auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  auto chance = [&](int n) { return rng() % n == 0; };
  // One answer in three is "y"; the rest split evenly between "n" and an empty answer.
  auto yn = [&]() { return std::string(one_of({0, 1, 2}) == 0 ? "y" : one_of({0, 1}) ? "n" : ""); };
  // integers a 10-character answer can hold
  const std::vector<int32_t> wide = {-999999999, -100000, -99999, -9999, -101, -100, -10, -9, -1, 0,
                                     1,          9,       10,     99999, 100000, 999999, 1000000, INT_MAX};
  // Half the time an edge value from the list above, otherwise any value between its two ends.
  auto any = [&]() { return chance(2) ? one_of(wide) : in(-999999999, INT_MAX); };

  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> a;
    // Indexed 1 to 20; element 0 is unused.
    int32_t expect[21];  // the value each option's main cell must hold
    ICommands d;
    Field<8> m;
    // Expectations start from the menu defaults, since the menu resets the table on entry.
    menu_defaults(d, m.span());
    for (int k = 1; k <= ICommands::kOptions; ++k) expect[k] = d(k, 1);
    bool bootstrap = false;
    // One time in three puts a bad answer before the good one; the question must ask again, so
    // expect is not touched.
    auto refused = [&](std::vector<std::string> bad) {
      if (chance(3)) a.push_back(bad[rng() % bad.size()]);
    };
    // When the value is the default, half the time the empty answer stands for it; a quarter of
    // typed answers carry trailing blanks.
    auto typed = [&](int32_t v, int32_t dflt, bool has_default = true) {
      if (has_default && v == dflt && chance(2))
        a.push_back("");
      else
        a.push_back(std::to_string(v) + (chance(4) ? "  " : ""));
    };
    auto curve = [&](int k) {
      int32_t c;
      // any spline period or percentage a ten-column answer holds
      do c = chance(3) ? one_of({-5, -4, -3, -2, -1, 10, -10, -100, 10000, -200, INT_MAX, -999999999}) : in(-5, 8);
      while (k == 5 && c == -2);
      refused({"-6", "-9", "9", "", "x"});
      if (k == 5) refused({"-2"});
      typed(c, 0, false);
      expect[k] = c;
      // rcs (-2) chosen as first detrending turns a zero option 5 into 2, as the rcs screen line
      // in the menu test shows.
      if (c == -2 && expect[5] == 0) expect[5] = 2;
      // Option 4 = -5 asks one more number, 0 to 9.
      if (c == -5 && k == 4) {
        refused({"10", "-1", "h"});
        a.push_back(std::to_string(in(0, 9)));
      } else if (c == -4 || c == -3) {
        refused({"0", "1", "2", "-101", "x"});
        if (c == -3) refused({"4", "100"});
        int32_t w = chance(2) ? in(-100, -1) : one_of({3, 5, 7, 99, 101, 999});
        if (c == -4 && chance(2)) w = one_of({4, 6, 100});
        a.push_back(std::to_string(w));
      }
      a.push_back(yn());
    };
    // Between 4 and 14 questions, each on an option drawn from 1 to 20.
    const int questions = in(4, 14);
    for (int q = 0; q < questions; ++q) {
      const int k = in(1, 20);
      a.push_back(std::to_string(k));
      int32_t v = 0;
      switch (k) {
        case 1: refused({"0", "5", "x"}); v = in(1, 4); typed(v, 1); break;
        case 2: refused({"h", "1.5"}); v = chance(3) ? -9 : any(); typed(v, -9); a.push_back(yn()); break;
        case 3:
          refused({"6", "-1"});
          v = in(0, 5), typed(v, 0);
          // Option 3 also moves option 8: 0 gives 1, any transform gives 2, which is why option
          // 8's default follows expect[3].
          expect[8] = v == 0 ? 1 : 2;
          if (v > 0) a.push_back(yn());
          break;
        case 4: case 5: curve(k); break;
        case 6: refused({"2", "0"}); v = 1; typed(v, 1); break;
        case 7: refused({"4", "-1"}); v = in(0, 3); typed(v, 0); break;
        case 8: refused({"0", "3"}); v = in(1, 2); typed(v, expect[3] == 0 ? 1 : 2); break;
        case 9: refused({"4", "-1"}); v = in(0, 3); typed(v, 1); if (v >= 2) a.push_back(yn()); break;
        case 10: refused({"11", "-1"}); v = in(0, 10); typed(v, 0); a.push_back(yn()); break;
        case 11: refused({"-2", "11"}); v = in(-1, 10); typed(v, 0); break;
        case 12:
          refused({"-101", "3"});
          v = chance(2) ? one_of({-100, -50, -1, 0, 1, 2}) : in(-100, 2);
          typed(v, 2);
          bootstrap = false;
          if (v != 0) {
            const std::string b = yn();
            a.push_back(b);
            if (b == "y") {
              bootstrap = true;
              // Bootstrap limits force option 13 to 0, and a second yes/no question follows.
              expect[13] = 0;
              a.push_back(yn());
            }
          }
          break;
        case 13:
          refused({"3", "9", "-1", "-9", "5"});
          v = one_of({0, 1, 2, 10, -10, 67, -67, INT_MAX, -999999999});
          typed(v, 0);
          // While bootstrap limits are on, option 13's typed value does not stay.
          if (bootstrap) v = 0;
          break;
        case 14: v = any(); typed(v, 0); a.push_back(std::to_string(any())); break;
        case 15: {
          std::string mask;
          const std::string letters = "SsTtCc-_.0123456789 x";
          for (std::size_t n = rng() % 11; mask.size() < n;) mask += letters[rng() % letters.size()];
          if (!mask.empty() && (mask[0] == 'h' || mask[0] == 'H')) mask[0] = 'S';
          a.push_back(mask);
          // Option 15 stores a mask, not a number; its row is skipped below and the mask is
          // compared through cmd instead.
          v = 0;
          break;
        }
        case 16: v = any(); typed(v, 0); a.push_back(std::to_string(any())); a.push_back(yn()); break;
        case 17: refused({"0", "5"}); v = in(1, 4); typed(v, 2); break;
        case 18: refused({"8", "-1"}); v = in(0, 7); typed(v, 0); break;
        case 19: refused({"4", "-1"}); v = in(0, 3); typed(v, 0); break;
        case 20:
          refused({"4", "-1"});
          v = in(0, 3);
          typed(v, 0);
          if (v >= 1) a.push_back(yn());
          if (v >= 2) {
            refused({"4", "51", "0"});
            a.push_back(std::to_string(in(5, 50)));
            refused({"4", "201"});
            a.push_back(std::to_string(in(5, 200)));
          }
          if (v == 3) {
            refused({"6", "-1"});
            a.push_back(std::to_string(in(0, 5)));
          }
          break;
      }
      // Options 4 and 5 set expect inside curve, where rcs can also change option 5.
      if (k != 4 && k != 5) expect[k] = v;
    }
    a.push_back("");  // leave the menu

    t_ = ICommands{};
    // Rows no option owns are marked with 42; they must still hold 42 after the session.
    mark_spare_rows(t_, 42);
    const Session s = make_logs({"r.txt"}, 'y', a);
    ASSERT_EQ(s.stopped, -1) << "round " << round << "\n" << s.shown;
    ASSERT_EQ(s.left, 0u) << "round " << round << "\n" << s.shown;
    ASSERT_TRUE(spare_rows_hold(t_, 42)) << "round " << round;
    for (int k = 1; k <= ICommands::kOptions; ++k) {
      if (k == 15) continue;
      ASSERT_EQ(t_(k, 1), expect[k]) << "round " << round << " option " << k << "\n" << s.shown;
    }

    ICommands back;
    Commands cmd;
    ASSERT_EQ(read_back("r_log.txt", "r.txt", back, cmd), 0) << "round " << round;
    ICommands want = t_;
    mark_spare_rows(want, 0);  // the reader leaves the rows that are no option's alone
    // With no stand dynamics the three release values are expected back as 0.
    if (want.stand_dynamics() == 0) want.release_window() = 0, want.release_percent() = 0, want.release_se() = 0;
    for (int k = 1; k <= ICommands::kRows; ++k)
      for (int c = 1; c <= ICommands::kColumns; ++c) ASSERT_EQ(back(k, c), want(k, c)) << "round " << round << " cell " << k << "," << c;
    // The mask must round-trip too, from the menu's settings to the reader's.
    ASSERT_EQ(cmd.mask_view(), cmd_.mask_view()) << "round " << round;
  }
}

}  // namespace
}  // namespace tovrin
