// Log-file reader: the status of each failure, what stays stored, the curve
// parameter clamps, the echo on the console, and the title line of header.
#include "logfile_fixture.h"

namespace tovrin {
namespace {

class BatchTest : public LogFileTest {
 protected:
  // The lines of a log file with the menu defaults.
  std::vector<std::string> defaults() {
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    return written(t, cmd.mask_view());
  }
  // Read `ls` back into a table whose cells all hold 77 first.
  int32_t read(const std::vector<std::string>& ls, ICommands& t, std::string* shown = nullptr) {
    write_file(ls);
    t.m.fill(77);
    Commands cmd;
    return read_back(t, cmd, shown);
  }
};

const char* kReadError =
    "\n *** error reading batch commands. re-run the\n *** program in interactive mode to create the\n"
    " *** correct log files for batch mode runs.\n";
const char* kEndOfFile =
    "\n *** end-of-file reading batch commands. re-run\n *** the program in interactive mode to create\n"
    " *** the correct log files for batch mode runs.\n";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(BatchTest, StatusOfEachFailure) {
  ICommands t;
  std::string shown;

  // an empty file
  EXPECT_EQ(read({}, t, &shown), 1);
  EXPECT_EQ(shown, kEndOfFile);

  // option 6 out of range: options 1 to 5 are stored, 6 on keep what they held
  auto ls = defaults();
  ls[1] = log_line("3", "!tucson tree-ring index format");
  ls[3] = log_line("2            1", "");
  ls[6] = log_line("3", "");
  EXPECT_EQ(read(ls, t, &shown), 6);
  EXPECT_TRUE(ends_with(shown, kReadError));
  EXPECT_EQ(t.data_type(), 3);
  EXPECT_EQ(t.transform(), 2);
  EXPECT_EQ(t.plot_transform(), 1);
  EXPECT_EQ(t.plot_curves(2), 0);
  EXPECT_EQ(t.robust_detrend(), 77);
  EXPECT_EQ(t.stand_dynamics(), 77);

  // option 20 set and the release lines missing
  ls = defaults();
  ls[20] = log_line("1            0", "");
  ls.resize(21);
  EXPECT_EQ(read(ls, t, &shown), 20);
  EXPECT_TRUE(ends_with(shown, kEndOfFile));

  // option 20 = 0 with 21 lines reads completely and clears the settings
  ls = defaults();
  ls.resize(21);
  EXPECT_EQ(read(ls, t), 0);
  EXPECT_EQ(t.release_window(), 0);
  EXPECT_EQ(t.release_percent(), 0);
  EXPECT_EQ(t.release_se(), 0);
  // ... and lines 22 to 24 behind it are not read
  ls = defaults();
  ls[21] = log_line("60", "");
  ls[22] = log_line("x", "");
  EXPECT_EQ(read(ls, t), 0);
  EXPECT_EQ(t.release_window(), 0);

  // a decimal point fails
  ls = defaults();
  ls[17] = log_line("2.0", "");
  EXPECT_EQ(read(ls, t, &shown), 17);
  EXPECT_TRUE(ends_with(shown, kReadError));
  EXPECT_EQ(t.rbar_window(), 50);

  // a short line fails and does not run on into the next (valid) line
  ls = defaults();
  ls[2] = "-9";
  EXPECT_EQ(read(ls, t), 2);
  EXPECT_EQ(t.data_type(), 1);
  EXPECT_EQ(t.missing_data(), 77);
  EXPECT_EQ(t.transform(), 77);

  // release settings: checked only for the release methods 2 and 3
  ls = defaults();
  ls[20] = log_line("1            0", "");
  ls[21] = log_line("60", "");
  EXPECT_EQ(read(ls, t), 0);
  EXPECT_EQ(t.release_window(), 60);
  ls[20] = log_line("2            0", "");
  EXPECT_EQ(read(ls, t), 20);
  ls[21] = log_line("50", "");
  ls[22] = log_line("201", "");
  EXPECT_EQ(read(ls, t), 20);
  ls[22] = log_line("200", "");
  ls[23] = log_line("6", "");
  EXPECT_EQ(read(ls, t), 20);
  ls[23] = log_line("5", "");
  EXPECT_EQ(read(ls, t), 0);

  // accepted and refused values of the other checked lines
  struct Case {
    int option;  // its line is option + 1
    const char* numbers;
    int32_t status;
  };
  const Case cases[] = {
      {1, "0", 1},          {1, "4", 0},           {3, "6 0", 3},          {4, "17 9 1", 0},
      {7, "4", 7},          {8, "3", 8},           {9, "4 0", 9},          {10, "11 0", 10},
      {11, "-2", 11},       {11, "-1", 0},         {12, "-101 0 0 0", 12}, {12, "-100 1 20 1", 0},
      {12, "1 2 0 0", 12},  {12, "1 0 0 2", 12},   {13, "5", 13},          {13, "-9", 13},
      {13, "-10", 0},       {13, "2", 0},          {16, "-99999 2", 16},   {16, "-99999 2 0", 0},
      {17, "5", 17},        {18, "8", 18},         {19, "4", 19},          {20, "4 0", 20},
      // what no question takes: numbers beyond ten typed columns, plot
      // answers other than 0 and 1, codes that name no curve, a regional
      // curve in the second pass
      {4, "-2147483648 0 0", 4},  {13, "-2147483648", 13}, {13, "-999999999", 0},
      {13, "2147483647", 0},      {14, "-1000000000 0", 14}, {2, "-9 2", 2},
      {3, "1 -1", 3},             {4, "-7 0 0", 4},        {4, "9 0 0", 4},
      {4, "-4 -2147483648 0", 4}, {4, "-5 9 1", 0},        {4, "1 0 2", 4},
      {5, "-2 0 0", 5},           {4, "-2 0 0", 0},        {9, "1 2", 9},
      {10, "0 -1", 10},           {12, "2 0 -2147483648 0", 12}, {16, "50 25 2", 16},
      {20, "1 2", 20},
      // any running-rbar window and overlap, and any spline period or
      // percentage, that ten typed columns hold
      {16, "6000 9999 0", 0},     {16, "2147483647 6000 1", 0}, {16, "-999999999 99999 0", 0},
      {4, "10000 0 0", 0},        {4, "-200 0 0", 0},      {4, "2147483647 0 0", 0},
      {4, "-999999999 0 1", 0},   {5, "2147483647 0 0", 0}, {5, "-1000000000 0 0", 5},
  };
  for (const Case& c : cases) {
    ls = defaults();
    ls[std::size_t(c.option)] = log_line(c.numbers, "");
    EXPECT_EQ(read(ls, t), c.status) << "option " << c.option << ": " << c.numbers;
  }
}

TEST_F(BatchTest, CurveParametersOfMedianAndLowess) {
  struct Case {
    const char* numbers;
    int32_t stored;
  };
  const Case cases[] = {
      {"-3 10 0", 9},       // a median window is always odd
      {"-3 9 0", 9},        {"-3 -150 0", -100}, {"-3 -100 0", -100}, {"-3 -1 0", -1},
      {"-4 10 0", 10},      {"-4 -150 0", -100}, {"-4 3 0", 3},
      {"-5 -150 0", -150},  // other curves keep the parameter as read
  };
  ICommands t;
  for (const Case& c : cases) {
    for (int k : {4, 5}) {
      auto ls = defaults();
      ls[std::size_t(k)] = log_line(c.numbers, "");
      EXPECT_EQ(read(ls, t), 0) << c.numbers;
      EXPECT_EQ(t(k, 2), c.stored) << "option " << k << ": " << c.numbers;
    }
  }
  // a window of 0, 1 or 2 stops the program with its message
  const std::pair<const char*, const char*> stops[] = {
      {"-3 2 0", "*** median filter width inadmissable\n"},
      {"-3 0 0", "*** median filter width inadmissable\n"},
      {"-4 1 0", "*** lowess smoother width inadmissable\n"},
  };
  for (const auto& [numbers, message] : stops) {
    auto ls = defaults();
    ls[5] = log_line(numbers, "");
    write_file(ls);
    ScriptConsole console;
    Units units(console);
    ASSERT_TRUE(units.open_existing(kLogUnit, path_));
    ICommands t2;
    Commands cmd;
    int32_t status = -1;
    try {
      batch(status, 0, "abc.txt", t2, cmd, units);
      ADD_FAILURE() << "no stop for " << numbers;
    } catch (const ProgramStop& s) {
      EXPECT_EQ(s.status, 1);
      EXPECT_TRUE(ends_with(console.output(), message)) << console.output();
    }
  }
}

std::string pad80(std::string s) {
  s.resize(80, ' ');
  return s;
}

TEST_F(BatchTest, EchoShowsEveryLineWithItsDescription) {
  auto ls = defaults();
  ls[0] = line1(4, "other.txt");
  ls[12] = log_line("1   1   20   0", "!something else");
  ls[13] = log_line("2", "");
  ls[16] = log_line("50 25 1", "");
  ls[10] = log_line("4 0", "");
  ls[8] = log_line("2", "!residuals or differences (rt-gt)");
  ls[15] = " none              !site-tree-core separation mask";
  ICommands t;
  std::string shown;
  ASSERT_EQ(read(ls, t, &shown), 0);
  std::vector<std::string> out;
  std::istringstream in(shown);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  ASSERT_EQ(out.size(), 1u + 3u + 20u);  // option 20 is 0: lines 22-24 are not read
  EXPECT_EQ(out[0], "");
  // line 1 names the data file being processed
  EXPECT_EQ(out[1], " " + pad80("data file #  4  --  abc.txt"));
  EXPECT_EQ(out[2], " batch file inputs:");
  EXPECT_EQ(out[3], " inputs.............!input indentification");
  EXPECT_EQ(out[4], " " + pad80(log_line("1", "!tucson ring-width format")));
  EXPECT_EQ(out[3 + 8], " " + pad80(log_line("2", "!residuals or differences (rt-gt)")));
  EXPECT_EQ(out[3 + 10], " " + pad80(log_line("4 0", "!user-supplied pooled ar model order fit (no plots")));
  EXPECT_EQ(out[3 + 12], " " + pad80(log_line("1   1   20   0", "!arithmetic mean with bootstrap limits")));
  EXPECT_EQ(out[3 + 13], " " + pad80(log_line("2", "!rbar weighted stabilization method")));
  // " none   " as the mask: the word and its description move one column left
  EXPECT_EQ(out[3 + 15], " " + pad80(log_line("none", "!site-tree-core separation mask")).substr(0, 79));
  EXPECT_EQ(out[3 + 16], " " + pad80(log_line("50 25 1", "!running rbar window/overlap (w/ plots)")));
  EXPECT_EQ(t.plot_running_rbar(), 1);
}

TEST(Header, ThirteenTitlesBetweenTabs) {
  Field<90> f;
  f.set(std::string(90, 'x'));
  header(f.span());
  EXPECT_EQ(f.view(), "year\tncores\tmean\tstdev\tsterr\teff  \titer\tstable\t25pct\tmedian\t75pct\ttovrn1\ttovrn2" +
                          std::string(11, ' '));
  EXPECT_EQ(f[73], '\t');
}

}  // namespace
}  // namespace tovrin
