// The data-file loop through the real program in batch mode: the head of the
// main report with the option listing, the per-file outputs, the failures that
// end the run and what each leaves on disk.
#include "run_fixture.h"

namespace tovrin {
namespace {

// A text line built column by column: put() writes text from a column,
// field() right-justifies a number in `width` columns from `first`.
struct Cols {
  std::string s;
  Cols& put(std::size_t col, const std::string& text) {
    if (s.size() < col - 1 + text.size()) s.resize(col - 1 + text.size(), ' ');
    s.replace(col - 1, text.size(), text);
    return *this;
  }
  Cols& field(std::size_t first, std::size_t width, const std::string& number) {
    return put(first, std::string(width - number.size(), ' ') + number);
  }
  Cols& text50(const std::string& t, std::size_t width = 50) {
    std::string d = t;
    d.resize(width, ' ');
    return put(42, d);
  }
};

std::string pad(const std::string& s, std::size_t n) {
  std::string t = s;
  t.resize(std::max(n, s.size()), ' ');
  return t;
}

class Loop : public RunTest {
 protected:
  // The options of the known log file.
  static ICommands known(Commands& cmd) {
    ICommands t;
    menu_defaults(t, cmd.mask());
    t.plot_gaps() = 1;
    t.transform() = 1, t.plot_transform() = 1;
    t.curve_option(1) = kRegionalCurve, t.plot_curves(1) = 1;
    t.curve_option(2) = kNegExpElseFalling;
    t.index_method() = 2;
    t.ar_method() = 2, t.plot_ar_outliers() = 1;
    t.pooled_ar_order() = 3, t.plot_pooled_ar() = 1;
    t.series_ar_order() = -1;
    t.mean_type() = 1, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20, t.plot_bootstrap() = 1;
    t.common_first() = 1850, t.common_last() = 1950;
    t.plot_running_rbar() = 1;
    t.printout() = 3;
    t.save_layout() = 6;
    t.stand_dynamics() = 2, t.release_window() = 10, t.release_percent() = 150, t.release_se() = 0;
    return t;
  }
  void two_data_files() {
    copy_fixture("nm046.rwl", "nm046.rwl");
    copy_fixture("nm046.rwl", "second.txt");
    write("list.txt", "nm046.rwl\nsecond.txt\n");
    Commands cmd;
    ICommands t = known(cmd);
    write_log("nm046.rwl", 1, t, cmd.mask_view());
    ICommands d;
    menu_defaults(d, cmd.mask());
    write_log("second.txt", 2, d, cmd.mask_view());
  }
  // The first data file plots: its first filled gaps ("n": no more), its
  // first transformed series ("n": no more), the transform statistics ("c")
  // and its raw bootstrap band ("c", then "n" to changing the spline).
  int batch_run(const std::string& list = "list.txt") {
    return run({"", list, "site test run", "y", "n", "n", "c", "c", "n", ""});
  }
};

std::vector<std::string> expected_head(const std::string& data, const std::string& log) {
  const std::string stars(34, '*');
  return {
      std::string(25, ' ') + stars,
      std::string(25, ' ') + "*             tovrin             *",
      std::string(25, ' ') + "*  tree-ring site chronologies   *",
      std::string(25, ' ') + "*          version 0.1           *",
      std::string(25, ' ') + stars,
      "",
      " |" + std::string(78, '=') + "|",
      "",
      " overall run title: " + pad("site test run", 80),
      "",
      Cols().put(2, "file names file processed: ").put(35, pad("list.txt", 40)).s,
      Cols().put(2, "data file processed: ").put(35, pad(data, 40)).s,
      Cols().put(2, "log file processed: ").put(35, pad(log, 40)).s,
      "",
  };
}

TEST_F(Loop, MainReportHeadAndOptionListing) {
  two_data_files();
  EXPECT_EQ(batch_run(), 0);

  std::vector<std::string> expected = expected_head("nm046.rwl", "nm046.rwl_log.txt");
  const std::vector<std::string> listing = {
      std::string(23, ' ') + "opt" + std::string(10, ' ') + "plt",
      Cols().put(2, "tree-ring data type").field(21, 5, "1").text50("!tucson ring-width format").s,
      Cols().put(2, "missing data in gaps").field(21, 5, "-9").field(26, 13, "1")
          .text50("!missing values estimated (w/ plots)").s,
      Cols().put(2, "data transformation").field(21, 5, "1").field(26, 13, "1")
          .text50("!log (rt) transform (w/ plots)").s,
      Cols().put(2, "first detrending").field(21, 5, "-2").field(26, 7, "0").field(33, 6, "1")
          .text50("!1st-regional curve method (gulmet rcs)").s,
      Cols().put(2, "second detrending").field(21, 5, "2").field(26, 7, "0").field(33, 6, "0")
          .text50("!rcs-neg expon curve (k>0), no = opt 5").s,
      Cols().put(2, "robust detrending").field(21, 5, "1").text50("!non-robust detrending methods used").s,
      Cols().put(2, "interactive detrend").field(21, 5, "0").text50("!no interactive detrending").s,
      Cols().put(2, "index calculation").field(21, 5, "2").text50("!residuals or differences (rt-gt)").s,
      Cols().put(2, "ar modeling method").field(21, 5, "2").field(26, 13, "1")
          .text50("!robust ar modeling (w/ plots)").s,
      // only the first 39 characters of the description
      Cols().put(2, "pooled ar order").field(21, 5, "3").field(26, 13, "1")
          .text50("!user-supplied pooled ar model order fi", 39).s,
      Cols().put(2, "series ar order").field(21, 5, "-1").text50("!each series order fit by minimum aic").s,
      Cols().put(2, "mean chronology").field(22, 4, "1").field(26, 4, "1").field(30, 5, "20").field(35, 4, "1")
          .text50("!arithmetic mean with bootstrap limits").s,
      Cols().put(2, "stabilize variance").field(21, 5, "0").text50("!no variance stabilization performed").s,
      Cols().put(2, "common period years").field(25, 5, "1850").field(30, 5, "1950")
          .text50("!first and last years of common period").s,
      Cols().put(2, "site-tree-core mask").put(28, "SSSTTCC ").text50("!site-tree-core separation mask").s,
      Cols().put(2, "running rbar").field(25, 5, "50").field(30, 5, "25").field(35, 4, "1")
          .text50("!running rbar window/overlap (w/ plots)").s,
      Cols().put(2, "printout option").field(21, 5, "3").text50("!summary, series & long list chronology").s,
      Cols().put(2, "core series save").field(21, 5, "6").text50("!series saved in tab-delimited columns").s,
      Cols().put(2, "summary plot displays").field(24, 2, "0").text50("!no spaghetti and mean chronology plots").s,
      "",
      Cols().put(2, "stand dynamics stuff").field(21, 5, "2").field(26, 13, "0")
          .text50("!nowacki/abrams release detection").s,
      Cols().put(2, "running mean window").field(21, 5, "10").text50("!running mean window width").s,
      // the number in columns 21 to 25 stands over the end of the label
      Cols().put(2, "percent growth change").field(21, 5, "150").text50("!percent growth change threshold").s,
      Cols().put(2, "std error threshold").field(21, 5, "0").text50("!standard error limit threshold").s,
  };
  expected.insert(expected.end(), listing.begin(), listing.end());
  // the raw-data stage follows the listing
  expected.push_back("");
  expected.push_back(" |======================== raw data statistical analyses =======================|");
  auto head_of = [&](std::vector<std::string> v) {
    v.resize(std::min(v.size(), expected.size()));
    return v;
  };
  EXPECT_EQ(head_of(lines("nm046.rwl_out.txt")), expected);
  EXPECT_EQ(lines("nm046.rwl_out.txt")[37], " percent growth chan  150" + std::string(16, ' ') +
                                                pad("!percent growth change threshold", 50));

  // the second data file: base name less ".txt", its own listing
  const auto second = head_of(lines("second_out.txt"));
  ASSERT_EQ(second.size(), expected.size());
  EXPECT_EQ(second.back(), expected.back());
  EXPECT_EQ(second[11], Cols().put(2, "data file processed: ").put(35, pad("second.txt", 40)).s);
  EXPECT_EQ(second[12], Cols().put(2, "log file processed: ").put(35, pad("second_log.txt", 40)).s);
  EXPECT_EQ(second[19], Cols().put(2, "second detrending").field(21, 5, "0").field(26, 7, "0").field(33, 6, "0")
                            .text50("!2nd-no detrending performed").s);
  // each data file's year table: its layout by options 4 and 9, one row per year (1681-1969)
  const std::string h6 = "year\tnum\tseg\tage\traw\tstd\tres\ttov";
  const std::string rcs = "\trcs yr\tnum\trcs\tsig\tcrv", outs = "\tnabs\tpabs\tnpct\tppct";
  for (auto [f, head] : {std::pair{"nm046.rwl_tabs.txt", h6 + rcs + outs}, std::pair{"second_tabs.txt", h6}}) {
    const auto l = lines(f);
    ASSERT_EQ(l.size(), 1u + 289u) << f;
    EXPECT_EQ(l[0], head) << f;
  }
  // the chronology files begin with the raw chronology's tagged header lines
  for (const char* f : {"nm046.rwl_crns.txt", "nm046.rwl_errs.txt", "second_crns.txt", "second_errs.txt"}) {
    const auto l = lines(f);
    ASSERT_GT(l.size(), 3u) << f;
    EXPECT_EQ(l[0].substr(58), "1st itrdb line missing  raw") << f;
  }
  // two data files processed: the run-wide files stay
  for (const char* f : kRunWide) EXPECT_TRUE(exists(f)) << f;
  // the console: the options read back, the closing line and the wait for RETURN
  EXPECT_TRUE(shown("\n " + pad("data file #  1  --  nm046.rwl", 80) + "\n batch file inputs:\n"));
  EXPECT_TRUE(shown("\n |====== tovrin: end of run ======|\n hit return to quit\n"));
  // batch mode without detail files: the defaults of each series are used
  EXPECT_EQ(count_shown("\n *** batch detail data file either not found or\n"), 2);
}

TEST_F(Loop, FailuresEndTheRunWithStatusOne) {
  struct Case {
    const char* name;
    std::function<void(Loop&)> spoil;                 // what goes wrong with second.txt
    std::vector<const char*> second_outputs;          // of second.txt, what stays
    std::size_t report_lines;                         // lines of its main report
    const char* message;
  };
  const std::vector<Case> cases = {
      {"data file missing", [](Loop& t) { fs::remove(t.dir_ / "second.txt"); },
       {}, 0,
       "\n data file not found:  second.txt                              \n\n check file names in:  list.txt"},
      {"log file missing", [](Loop& t) { fs::remove(t.dir_ / "second_log.txt"); }, {}, 0,
       "\n *** log file not found:  second_log.txt                          \n"
       " *** re-run program in interactive mode\n *** to create the proper log file.\n"},
      {"log file unreadable",
       [](Loop& t) {
         auto ls = t.lines("second_log.txt");
         ls[5] = "1.5";
         std::string s;
         for (const auto& l : ls) s += l + "\n";
         t.write("second_log.txt", s);
       },
       {"second_out.txt", "second_tabs.txt", "second_crns.txt", "second_errs.txt"}, 14,
       "\n *** error reading batch commands. re-run the\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    two_data_files();
    c.spoil(*this);
    EXPECT_EQ(batch_run(), 1);
    EXPECT_TRUE(shown(c.message)) << console_;
    EXPECT_TRUE(shown(" |====== tovrin: run ended early ======|\n hit return to quit\n"));
    // the first data file keeps its outputs
    EXPECT_EQ(lines("nm046.rwl_out.txt")[14u + 25u + 1u].substr(0, 30), " |======================== raw");
    EXPECT_TRUE(exists("nm046.rwl_detail.txt"));
    for (const char* f : {"second_out.txt", "second_tabs.txt", "second_crns.txt", "second_errs.txt"}) {
      const bool stays = std::find_if(c.second_outputs.begin(), c.second_outputs.end(),
                                      [&](const char* s) { return std::string(s) == f; }) != c.second_outputs.end();
      EXPECT_EQ(exists(f), stays) << f;
    }
    if (c.report_lines) {
      EXPECT_EQ(lines("second_out.txt").size(), c.report_lines);
    }
    // one data file processed: the run-wide files are deleted
    for (const char* f : kRunWide) EXPECT_FALSE(exists(f)) << f;
  }
}

// The list ends at a line whose first five columns are blank, for the
// data-file loop as for the start-up: a name starting in column 6 is no name,
// and the names behind it are not processed.
TEST_F(Loop, ListEndsAtFiveBlankColumnsForTheLoopToo) {
  two_data_files();
  write("list.txt", "nm046.rwl\n     second.txt\nsecond.txt\n");
  EXPECT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown(" |====== tovrin: end of run ======|"));
  EXPECT_TRUE(exists("nm046.rwl_out.txt"));
  EXPECT_FALSE(exists("second_out.txt"));
  EXPECT_FALSE(shown("second.txt"));
}

TEST_F(Loop, FailureAfterTwoProcessedKeepsTheRunWideFiles) {
  two_data_files();
  write("list.txt", "nm046.rwl\nsecond.txt\nthird.rwl\n");
  EXPECT_EQ(batch_run(), 1);
  EXPECT_TRUE(shown("\n data file not found:  third.rwl"));
  for (const char* f : kRunWide) EXPECT_TRUE(exists(f)) << f;
  // nothing is made for a data file that is not there
  EXPECT_FALSE(exists("third.rwl_out.txt"));
}

TEST_F(Loop, ListEndsAndInteractiveModeUsesTheLogFilesOnDisk) {
  // an empty list: the loop ends at once, the run-wide files go
  write("empty.txt", "");
  EXPECT_EQ(run({"", "empty.txt", "title", "y", ""}), 0);
  EXPECT_TRUE(shown("\n number of files to be processed:     0\n"));
  EXPECT_TRUE(shown(" |====== tovrin: end of run ======|"));
  for (const char* f : kRunWide) EXPECT_FALSE(exists(f)) << f;

  // a line blank in columns 1 to 10 ends the list: the names behind it are not processed
  two_data_files();
  write("list.txt", "nm046.rwl\n          second.txt\n");
  EXPECT_EQ(run({"", "list.txt", "title", "n", "", ""}), 0);
  EXPECT_TRUE(exists("nm046.rwl_out.txt"));
  EXPECT_FALSE(exists("second_out.txt"));
  EXPECT_TRUE(shown("\n batch detail file saved: nm046.rwl_detail.txt"));
  EXPECT_FALSE(exists("crns_raw.txt"));  // one data file processed
}

// An output is never created over a file of the run: here the report of data
// file "x" would replace the data file "x_out.txt" listed after it.
TEST_F(Loop, OutputOverAnInputIsRefused) {
  copy_fixture("nm046.rwl", "x");
  copy_fixture("nm046.rwl", "x_out.txt");
  write("list.txt", "x\nx_out.txt\n");
  Commands cmd;
  ICommands t;
  menu_defaults(t, cmd.mask());
  write_log("x", 1, t, cmd.mask_view());
  write_log("x_out.txt", 2, t, cmd.mask_view());
  const std::string before = text("x_out.txt");
  EXPECT_EQ(batch_run(), 1);
  EXPECT_TRUE(shown(" *** output file x_out.txt would replace x_out.txt\n"));
  EXPECT_EQ(text("x_out.txt"), before);
  EXPECT_FALSE(exists("x_tabs.txt"));

  // the same data file twice would write its outputs twice
  write("list.txt", "x_out.txt\nx_out.txt\n");
  EXPECT_EQ(batch_run(), 1);
  EXPECT_TRUE(shown(" *** output file x_out_out.txt would replace x_out_out.txt\n"));
  EXPECT_GT(lines("x_out_out.txt").size(), 14u + 25u);
}

TEST_F(Loop, BatchModeReadsTheDetailFile) {
  two_data_files();
  write("list.txt", "nm046.rwl\n");
  // the series keeps the log transformation of the others (untransformed
  // among their logarithms the regional curve would reach below zero)
  write("nm046.rwl_detail.txt", "legend\n\n\n\n\n\n\n num  ident\n   1  NM046A    1700  1980     0     1     1     0     0     1     1     1\n");
  EXPECT_EQ(batch_run(), 0);
  const auto report = lines("nm046.rwl_out.txt");
  ASSERT_GT(report.size(), 15u);
  EXPECT_EQ(report[14], Cols().put(2, "batch detail file processed: ").put(35, pad("nm046.rwl_detail.txt", 40)).s);
  EXPECT_EQ(report[15], "");
  EXPECT_TRUE(shown("\n batch detail file opened:  nm046.rwl_detail.txt"));
  // a missing detail file: the message, and the defaults are used
  fs::remove(dir_ / "nm046.rwl_detail.txt");
  EXPECT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown("\n *** batch detail data file either not found or\n *** error in reading in data. defaults are used.\n"));
}

}  // namespace
}  // namespace tovrin
