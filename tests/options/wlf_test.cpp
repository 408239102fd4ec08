// Log-file writer: exact lines, values that do not fit their columns, and
// every value the option questions can accept written and read back.
#include "logfile_fixture.h"
#include "spare_rows.h"

#include <climits>

namespace tovrin {
namespace {

ICommands menu_table(Commands& cmd) {
  ICommands t;
  menu_defaults(t, cmd.mask());
  return t;
}

// Expected lines: the layouts worked column by column by hand.
TEST_F(LogFileTest, DefaultOptionsGiveTheseLines) {
  Commands cmd;
  ICommands t = menu_table(cmd);
  const std::vector<std::string> expected = {
      line1(1, "abc.txt"),
      log_line("1", "!tucson ring-width format"),
      log_line("-9           0", "!missing values estimated (no plots)"),
      log_line("0            0", "!no data transformation (no plots)"),
      log_line("1      0     0", "!1st-neg expon curve (k>0), no = opt 4"),
      log_line("0      0     0", "!2nd-no detrending performed"),
      log_line("1", "!non-robust detrending methods used"),
      log_line("0", "!no interactive detrending"),
      log_line("1", "!tree-ring indices or ratios (rt/gt)"),
      log_line("1            0", "!non-robust autoregressive modeling"),
      log_line("0            0", "!minimum aic pooled ar model order fit (no plots)"),
      log_line("0", "!pooled ar order fit to all series"),
      log_line("2   0   0    0", "!robust (biweight) mean chronology"),
      log_line("0", "!no variance stabilization performed"),
      log_line("0     0", "!no common period analysis performed"),
      log_line("SSSTTCC", "!site-tree-core separation mask"),
      log_line("50    25     0", "!running rbar window/overlap (no plots)"),
      log_line("2", "!summary & series statistics printed"),
      log_line("0", "!no individual core series saved"),
      log_line("0", "!no spaghetti and mean chronology plots"),
      log_line("0            0", "!no stand dynamics analyses done"),
      log_line("0", "!running mean window width"),
      log_line("0", "!percent growth change threshold"),
      log_line("0", "!standard error limit threshold"),
  };
  EXPECT_EQ(line1(1, "abc.txt"), "data file #  1  --  abc.txt" + std::string(33, ' '));
  EXPECT_EQ(written(t, cmd.mask_view()), expected);

  // read back: the same table and mask
  ICommands back;
  Commands cmd2;
  EXPECT_EQ(read_back(back, cmd2), 0);
  EXPECT_EQ(back.m, t.m);
  EXPECT_EQ(cmd2.mask_view(), "SSSTTCC ");
}

TEST_F(LogFileTest, ParametersPrefixesAndFullWidthValues) {
  Commands cmd;
  ICommands t = menu_table(cmd);
  t.missing_data() = -99999, t.plot_gaps() = 1;  // fills columns 1-6; the plot flag stays in column 14
  t.curve_option(1) = -5, t.curve_param(1) = 3, t.plot_curves(1) = 1;
  t.curve_option(1) = -2, t.curve_option(2) = 2;
  t.pooled_ar_order() = 5;
  t.mean_type() = 0, t.bootstrap_limits() = 1;
  t.plot_running_rbar() = 1;
  const auto l = written(t, " a b   ");
  EXPECT_EQ(l[2], log_line("-99999       1", "!missing values estimated (w/ plots)"));
  EXPECT_EQ(l[5], log_line("2      0     0", "!rcs-neg expon curve (k>0), no = opt 5"));
  EXPECT_EQ(l[10], log_line("5            0", "!user-supplied pooled ar model order fit (no plots"));
  EXPECT_EQ(l[12], log_line("0   1   0    0", "!no mean chronologies computed"));
  EXPECT_EQ(l[15], log_line(" a b", "!site-tree-core separation mask"));
  EXPECT_EQ(l[16], log_line("50    25     1", "!running rbar window/overlap (w/ plots)"));
  t.curve_option(1) = -5;
  EXPECT_EQ(written(t, "")[4], log_line("-5     3     1", "!1st-friedman super smoother & alpha"));
}

// Regression: a quantile mean of -100 ran into the bootstrap flag and a
// five-digit spline stiffness into the plot flag, so the numbers read back
// wrong. Such lines are written with the numbers one blank apart.
TEST_F(LogFileTest, NumbersThatDoNotFitStayApart) {
  Commands cmd;
  ICommands t = menu_table(cmd);
  t.mean_type() = -100, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20, t.plot_bootstrap() = 1;
  t.common_first() = -10000, t.common_last() = 2000;  // six characters in a six-column field
  t.rbar_window() = INT_MIN, t.rbar_overlap() = INT_MAX, t.plot_running_rbar() = 1;
  t.missing_data() = 1234567;
  const auto l = written(t, cmd.mask_view());
  EXPECT_EQ(l[2], log_line("1234567 0", "!missing values estimated (no plots)"));
  EXPECT_EQ(l[12], log_line("-100 1 20 1", "!jth quantile with bootstrap limits"));
  EXPECT_EQ(l[14], log_line("-10000 2000", "!no common period analysis performed"));
  EXPECT_EQ(l[16], "-2147483648 2147483647 1 " + log_line("", "!running rbar window/overlap (w/ plots)").substr(19));
  t.mean_type() = 1, t.bootstrap_stiffness() = 12345;
  EXPECT_EQ(written(t, cmd.mask_view())[12], log_line("1 1 12345 1", "!arithmetic mean with bootstrap limits"));
}

// Every value each option question accepts, drawn at random together with the
// edges of each range, survives writing and reading. The reader sets (15,1) to
// 0 and clears the release settings when option 20 is 0.
TEST_F(LogFileTest, EveryAcceptedValueSurvivesWriteAndRead) {
  std::mt19937 rng(20261214);
  auto pick = [&](std::vector<int32_t> edges, int32_t lo, int32_t hi) {
    if (rng() % 3 == 0) return edges[rng() % edges.size()];
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  // the widest numbers a question takes: ten typed columns
  constexpr int32_t kTyped = 999999999;
  const std::vector<int32_t> wide = {-kTyped, -kTyped + 1, -1000000, -999999, -100000, -99999, -10000, -9999,
                                     -101, -100, -10, -9, -1, 0, 1, 9, 10, 99999, 100000, 999999, 1000000,
                                     kTyped};
  auto any = [&]() { return pick(wide, -kTyped, kTyped); };
  auto flag = [&]() { return int32_t(rng() % 2); };
  // growth-curve option and its parameter as the detrending passes (options
  // 4 and 5) accept them
  auto curve = [&](int pass, ICommands& t) {
    for (;;) {
      const int32_t c = pick({-5, -4, -3, -2, -1, 0, 1, 8, 10, -10, kTyped, -kTyped}, -300, 300);
      if ((c >= -9 && c <= -6) || c == 9 || (pass == 2 && c == -2)) continue;
      t.curve_option(pass) = c;
      break;
    }
    const int32_t c = t.curve_option(pass);
    if (c == -5 && pass == 1) t.curve_param(pass) = pick({0, 9}, 0, 9);
    if (c == -4 || c == -3) {
      for (;;) {
        int32_t p = pick({-100, -1, 3, 4, 5, kTyped}, -100, 1000);
        if (p >= 0 && p < 3) continue;
        if (c == -3 && p > 0 && p % 2 == 0) continue;
        t.curve_param(pass) = p;
        break;
      }
    }
    if (c != -5 && c != -4 && c != -3)
      t.curve_param(pass) = rng() % 4 == 0 ? any() : t.curve_param(pass);  // kept from earlier
    t.plot_curves(pass) = flag();
  };
  const std::string letters = "SsTtCc-_.0123456789 x";
  for (int round = 0; round < 400; ++round) {
    Commands cmd;
    ICommands t = menu_table(cmd);
    t.data_type() = pick({1, 4}, 1, 4);
    t.missing_data() = any(), t.plot_gaps() = flag();
    t.transform() = pick({0, 5}, 0, 5), t.plot_transform() = flag();
    curve(1, t);
    curve(2, t);
    t.robust_detrend() = 1;
    t.interactive_detrend() = pick({0, 3}, 0, 3);
    t.index_method() = pick({1, 2}, 1, 2);
    t.ar_method() = pick({0, 3}, 0, 3), t.plot_ar_outliers() = flag();
    t.pooled_ar_order() = pick({0, 10}, 0, 10), t.plot_pooled_ar() = flag();
    t.series_ar_order() = pick({-1, 10}, -1, 10);
    t.mean_type() = pick({-100, -1, 0, 1, 2}, -100, 2);
    t.plot_bootstrap() = 0, t.bootstrap_limits() = 0, t.bootstrap_stiffness() = 0;
    if (t.mean_type() != 0 && flag()) t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20, t.plot_bootstrap() = flag();
    // variance stabilization: 0, 1, 2 or a spline period beyond 9 either way
    t.stabilize() = pick({0, 1, 2, -10, 10, -kTyped, kTyped}, -kTyped, kTyped);
    if (t.stabilize() >= -9 && t.stabilize() <= 9 && t.stabilize() != 0 && t.stabilize() != 1 && t.stabilize() != 2) t.stabilize() = 0;
    if (t.bootstrap_limits() == 1) t.stabilize() = 0;
    t.common_first() = any(), t.common_last() = any();
    std::string mask;
    for (std::size_t n = rng() % 9; mask.size() < n;) mask += letters[rng() % letters.size()];
    if (!mask.empty() && (mask[0] == 'h' || mask[0] == 'H' || mask[0] == '/')) mask[0] = 'S';
    cmd.set_mask(mask);
    t.mask_option() = 0;
    t.rbar_window() = any(), t.rbar_overlap() = any(), t.plot_running_rbar() = flag();
    t.printout() = pick({1, 4}, 1, 4);
    t.save_layout() = pick({0, 7}, 0, 7);
    t.summary_plots() = pick({0, 3}, 0, 3);
    t.stand_dynamics() = pick({0, 1, 2, 3}, 0, 3), t.plot_stand_dynamics() = flag();
    if (t.stand_dynamics() >= 2) {
      t.release_window() = pick({5, 50}, 5, 50), t.release_percent() = pick({5, 200}, 5, 200);
      if (t.stand_dynamics() == 3 || flag()) t.release_se() = pick({0, 5}, 0, 5);
    } else if (flag()) {  // settings left from an earlier answer
      t.release_window() = pick({5, 50}, 5, 50), t.release_percent() = pick({5, 200}, 5, 200), t.release_se() = pick({0, 5}, 0, 5);
    }

    written(t, cmd.mask_view());
    // the rows that are no option's are not touched
    ICommands back, expected = t;
    mark_spare_rows(back, 42);
    mark_spare_rows(expected, 42);
    Commands cmd2;
    ASSERT_EQ(read_back(back, cmd2), 0) << "round " << round;
    if (t.stand_dynamics() == 0) expected.release_window() = 0, expected.release_percent() = 0, expected.release_se() = 0;
    for (int k = 1; k <= ICommands::kRows; ++k)
      for (int c = 1; c <= ICommands::kColumns; ++c) ASSERT_EQ(back(k, c), expected(k, c)) << "round " << round << " cell " << k << "," << c;
    ASSERT_EQ(cmd2.mask_view(), cmd.mask_view()) << "round " << round;
  }
}

TEST(LogFileName, BaseNameLessLowerCaseTxt) {
  EXPECT_EQ(log_file_name("abc.txt"), "abc_log.txt");
  EXPECT_EQ(log_file_name("abc.TXT                                 "), "abc.TXT_log.txt");
  EXPECT_EQ(log_file_name("abc.rwl"), "abc.rwl_log.txt");
  EXPECT_EQ(log_file_name(".txt"), "_log.txt");
  // never cut: 40 characters of name give 48 of log-file name
  const std::string forty(40, 'n');
  EXPECT_EQ(log_file_name(forty), forty + "_log.txt");
}

TEST_F(LogFileTest, FileKeyOfTwoNamesOfOneFile) {
  const std::string a = (dir_ / "a.txt").string();
  { std::ofstream(a) << "x\n"; }
  std::filesystem::create_directories(dir_ / "sub");
  std::filesystem::create_symlink(a, dir_ / "link.txt");
  EXPECT_EQ(file_key(a), file_key((dir_ / "sub" / ".." / "." / "a.txt").string()));
  EXPECT_EQ(file_key(a), file_key((dir_ / "link.txt").string()));
  EXPECT_NE(file_key(a), file_key((dir_ / "b.txt").string()));
  // a file that does not exist yet still gets its one key
  EXPECT_EQ(file_key((dir_ / "new.txt").string()), file_key((dir_ / "sub" / ".." / "new.txt").string()));
}

}  // namespace
}  // namespace tovrin
