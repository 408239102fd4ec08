// The raw-data stage through the real program in batch mode: the span and the
// raw series save, the default title and header lines, the detail file with
// series switched off, the release-detection dialogue and a real data file.
#include <cstdio>

#include "run_fixture.h"

namespace tovrin {
namespace {

std::vector<int> ramp(int start, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(start + i);
  return v;
}

std::string padded(const std::string& s, std::size_t n) {
  std::string t = s;
  t.resize(n, ' ');
  return t;
}

class Raw : public RunTest {
 protected:
  int batch_run(std::vector<std::string> more = {}) {
    std::vector<std::string> a = {"", "list.txt", "raw stage test", "y"};
    a.insert(a.end(), more.begin(), more.end());
    a.push_back("");
    return run(a);
  }
};

TEST_F(Raw, SpanAndTabSeparatedRawSave) {
  data_file("two.rwl", tucson("TSTA", 1900, ramp(100, 51)) + tucson("TSTB", 1920, ramp(200, 71)),
            [](ICommands& t) { t.save_layout() = 6; });
  ASSERT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown("\n      2 series from   1900 to   1990      91 years"));
  const auto raw = lines("two.rwl_raw.txt");
  ASSERT_EQ(raw.size(), 1u + 91u);  // a header and the years 1900 to 1990
  EXPECT_EQ(raw[0], " year\tTSTA    \tTSTB    ");
  for (int y = 1900; y <= 1990; ++y) {
    // series A holds (y - 1900 + 100)/100 in 1900-1950, series B (y - 1920 + 200)/100 in 1920-1990
    char a[16], b[16], row[64];
    if (y <= 1950) std::snprintf(a, sizeof a, "%8.4f", (y - 1900 + 100) / 100.0);
    else std::snprintf(a, sizeof a, " -9.9900");
    if (y >= 1920) std::snprintf(b, sizeof b, "%8.4f", (y - 1920 + 200) / 100.0);
    else std::snprintf(b, sizeof b, " -9.9900");
    std::snprintf(row, sizeof row, "%6d\t%s\t%s", y, a, b);
    EXPECT_EQ(raw[std::size_t(y - 1899)], row) << y;
  }
  // the report has the stage heading; no gaps, so no gap filling
  EXPECT_NE(text("two.rwl_out.txt").find("\n |======================== raw data statistical analyses "
                                         "=======================|\n"),
            std::string::npos);
  EXPECT_FALSE(shown("fill in missing data gaps now"));
  EXPECT_FALSE(exists("two.rwl_gap.txt"));
}

TEST_F(Raw, DefaultTitleAndHeaderLinesWithTheRawTag) {
  data_file("ab.txt", tucson("TSTA", 1900, ramp(100, 12)), [](ICommands& t) { t.save_layout() = 1; });
  ASSERT_EQ(batch_run(), 0);
  const auto raw = lines("ab_raw.txt");
  ASSERT_GE(raw.size(), 4u);
  // the title is the base name and " -- no data title -- "; line 1 is the title
  // with the first note in columns 59-80, lines 2 and 3 its first 58 columns
  // with theirs; the tag "  raw" in columns 81-85
  const std::string title58 = padded("ab -- no data title -- ", 58);
  EXPECT_EQ(raw[0], title58 + "1st itrdb line missing" + "  raw");
  EXPECT_EQ(raw[1], title58 + "2nd itrdb line missing" + "  raw");
  EXPECT_EQ(raw[2], title58 + "3rd itrdb line missing" + "  raw");
  EXPECT_EQ(raw[3].substr(0, 12), "TSTA    1900");
}

TEST_F(Raw, IndexLayoutTagsAndGapsFilled) {
  // a gap (a negative value) in the series: the fill step is announced, the
  // raw save keeps the value as read, "_gap.txt" the value filled in
  std::vector<int> v = ramp(100, 12);
  v[3] = -1;
  data_file("gaps.rwl", tucson("TSTA", 1900, v), [](ICommands& t) { t.save_layout() = 6; });
  ASSERT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown("\n fill in missing data gaps now\n"));
  EXPECT_FALSE(shown("gap filling"));
  EXPECT_EQ(lines("gaps.rwl_raw.txt")[4], "  1903\t -0.0100");
  const std::string filled = lines("gaps.rwl_gap.txt")[4];
  ASSERT_EQ(filled.substr(0, 7), "  1903\t");
  EXPECT_GT(std::stod(filled.substr(7)), 0.0);
}

TEST_F(Raw, DetailFileKeepsSeriesSwitchedOffInTheirPlace) {
  data_file("three.rwl",
            tucson("TSTA", 1900, ramp(100, 20)) + tucson("TSTB", 1910, ramp(100, 20)) +
                tucson("TSTC", 1920, ramp(100, 20)),
            [](ICommands& t) { t.curve_option(1) = kNoDetrending; });  // no detrending: idt stays as read
  // an interactive-made detail file as the first run writes it
  ASSERT_EQ(batch_run(), 0);
  const std::vector<std::string> head = {
      " num = number of series             ident = series identification",
      " ify = first year of time series      ily = last year of time series",
      " yfp = years from pith for rcs        itn = transform (>3 = power*1000)",
      " idt = series detrending options      ips = series ar model order options",
      " isb = stabilize variance options     icu = use (1) or do not use (0)",
      " ics = save (1) or do not save (0)    cpa = common period analysis series",
      "                   -- do not delete these lines --",
      " num  ident      ify   ily   yfp   itn   idt   ips   isb   icu   ics   cpa",
  };
  auto expected = head;
  // "(i4,2x,a8,10i6)": the defaults of each series
  expected.push_back("   1  TSTA      1900  1919     0     0     0     0     0     1     1     1");
  expected.push_back("   2  TSTB      1910  1929     0     0     0     0     0     1     1     2");
  expected.push_back("   3  TSTC      1920  1939     0     0     0     0     0     1     1     3");
  EXPECT_EQ(lines("three.rwl_detail.txt"), expected);
  EXPECT_TRUE(shown("\n batch detail file saved: three.rwl_detail.txt" + std::string(20, ' ') + "\n"));

  // the user switches series 2 off and gives the others their own settings
  std::string edited;
  for (const auto& l : head) edited += l + "\n";
  edited += "   1  TSTA      1900  1919    11     0    21    31     0     1     1     1\n"
            "   2  TSTB      1910  1929    12     0    22    32     0     0     1     2\n"
            "   3  TSTC      1920  1939    13     0    23    33     0     1     0     3\n";
  write("three.rwl_detail.txt", edited);
  ASSERT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown("\n      2 series from   1900 to   1939      40 years"));
  const auto first = lines("three.rwl_detail.txt");
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first[8], "   1  TSTA      1900  1919    11     0    21    31     0     1     1     1");
  // the series switched off keeps its record and its place
  EXPECT_EQ(first[9], "   2  TSTB      1910  1929    12     0    22    32     0     0     1     2");
  EXPECT_EQ(first[10].substr(0, 62), "   3  TSTC      1920  1939    13     0    23    33     0     1");
  EXPECT_EQ(first[10].substr(62, 6), "     0");

  // a second batch run reads it back: every series keeps its settings
  ASSERT_EQ(batch_run(), 0);
  const auto second = lines("three.rwl_detail.txt");
  EXPECT_EQ(second, first);
}

// A refused detail record puts only its own series back on the defaults: a
// series the user switched off stays off.
TEST_F(Raw, RefusedDetailRecordLeavesTheOthersAsEdited) {
  data_file("three.rwl",
            tucson("TSTA", 1900, ramp(100, 20)) + tucson("TSTB", 1910, ramp(100, 20)) +
                tucson("TSTC", 1920, ramp(100, 20)),
            [](ICommands& t) { t.curve_option(1) = kNoDetrending; });
  ASSERT_EQ(batch_run(), 0);
  auto edited = lines("three.rwl_detail.txt");
  ASSERT_EQ(edited.size(), 11u);
  // series 1: a value out of range (use 2); series 2 switched off; series 3
  // not saved, with its own tree number
  edited[8] = "   1  TSTA      1900  1919    11     0    21    31     0     2     1     1";
  edited[9] = "   2  TSTB      1910  1929    12     0    22    32     0     0     1     2";
  edited[10] = "   3  TSTC      1920  1939    13     0    23    33     0     1     0     9";
  std::string file;
  for (const auto& l : edited) file += l + "\n";
  write("three.rwl_detail.txt", file);
  ASSERT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown("\n *** three.rwl_detail.txt line      9: the detail record holds a value out of range\n"
                    " *** series    1 keeps the default settings\n"));
  EXPECT_FALSE(shown("defaults are used"));
  EXPECT_TRUE(shown("\n      2 series from   1900 to   1939      40 years"));
  const auto after = lines("three.rwl_detail.txt");
  ASSERT_EQ(after.size(), 11u);
  // series 1 with the defaults, series 2 still off, series 3 as edited
  EXPECT_EQ(after[8], "   1  TSTA      1900  1919     0     0     0     0     0     1     1     1");
  EXPECT_EQ(after[9], "   2  TSTB      1910  1929    12     0    22    32     0     0     1     2");
  EXPECT_EQ(after[10].substr(0, 68), "   3  TSTC      1920  1939    13     0    23    33     0     1     0");
}

TEST_F(Raw, ReleaseDetectionSettingsDialogue) {
  data_file("two.rwl", tucson("TSTA", 1900, ramp(100, 30)) + tucson("TSTB", 1920, ramp(200, 30)),
            [](ICommands& t) { t.stand_dynamics() = 2, t.release_window() = 10, t.release_percent() = 25, t.release_se() = 1, t.plot_stand_dynamics() = 1; });
  // series A: its plot, change the settings (an answer out of range and an
  // empty one ask again), its plot again, then keep them; series B: its
  // plot, keep them
  ASSERT_EQ(batch_run({"c", "y", "4", "", "5", "201", "50", "x", "0", "q", "y", "c", "n", "c", ""}), 0);
  // a prompt stays on its line with "==> " from column 45
  auto prompt = [](const std::string& q) { return padded(" " + q, 44) + "==> "; };
  EXPECT_EQ(count_shown("\n" + prompt("change release detection settings? y/<n>")), 3);
  EXPECT_EQ(count_shown(prompt("running mean window width (5-50)")), 3);
  EXPECT_EQ(count_shown(prompt("percent growth change threshold (5-200)")), 2);
  EXPECT_EQ(count_shown(prompt("standard error threshold (0-5)")), 2);
  EXPECT_EQ(count_shown(prompt("prefilter with 3-point binomial? y/<n>")), 2);
  // the release-detection plot of each run of a series, with its menu
  EXPECT_EQ(count_shown("| gap fill  color    [5]  max. y          [16] |"), 3);

  // no release plots: no question, each series examined once
  data_file("two.rwl", tucson("TSTA", 1900, ramp(100, 30)) + tucson("TSTB", 1920, ramp(200, 30)),
            [](ICommands& t) { t.stand_dynamics() = 3, t.release_window() = 10, t.release_percent() = 25, t.release_se() = 1, t.plot_stand_dynamics() = 0; });
  ASSERT_EQ(batch_run(), 0);
  EXPECT_EQ(count_shown("change release detection settings?"), 0);
  EXPECT_FALSE(shown("plot options menu"));
  // option 20 = 1 (endogenous outliers, drawn later): no release detection here
  data_file("two.rwl", tucson("TSTA", 1900, ramp(100, 30)), [](ICommands& t) { t.stand_dynamics() = 1, t.release_window() = 10, t.release_percent() = 25, t.release_se() = 1, t.plot_stand_dynamics() = 1; });
  ASSERT_EQ(batch_run(), 0);
  EXPECT_EQ(count_shown("change release detection settings?"), 0);
  EXPECT_EQ(count_shown("| gap fill  color    [5]  max. y          [16] |"), 0);
}

// "/" is no exit in the release-detection settings dialogue (its
// questions do not offer it): each question asks again, and the run goes on
// to its end.
TEST_F(Raw, SlashInTheReleaseSettingsAsksAgain) {
  data_file("one.rwl", tucson("TSTA", 1900, ramp(100, 30)),
            [](ICommands& t) { t.stand_dynamics() = 2, t.release_window() = 10, t.release_percent() = 25, t.release_se() = 1, t.plot_stand_dynamics() = 1; });
  ASSERT_EQ(batch_run({"c", "y", "/", "5", "/", "50", "/", "0", "/", "y", "c", "n"}), 0);
  auto prompt = [](const std::string& q) { return padded(" " + q, 44) + "==> "; };
  EXPECT_EQ(count_shown(prompt("running mean window width (5-50)")), 2);
  EXPECT_EQ(count_shown(prompt("percent growth change threshold (5-200)")), 2);
  EXPECT_EQ(count_shown(prompt("standard error threshold (0-5)")), 2);
  EXPECT_EQ(count_shown(prompt("prefilter with 3-point binomial? y/<n>")), 2);
  EXPECT_EQ(count_shown("| gap fill  color    [5]  max. y          [16] |"), 2);  // the series re-run
  EXPECT_TRUE(exists("one.rwl_detail.txt"));  // written at the end of the data file
}

TEST_F(Raw, LaterStagesAnnouncedInOrder) {
  data_file("two.rwl", tucson("TSTA", 1900, ramp(100, 30)) + tucson("TSTB", 1920, ramp(200, 30)),
            [](ICommands& t) { t.transform() = 1, t.stand_dynamics() = 1, t.plot_stand_dynamics() = 1; });
  ASSERT_EQ(batch_run(), 0);
  const std::vector<std::string> order = {
      "all possible series rbar", "transform the individual tree-ring series",
      "calculate the robust raw data chronology",
      "first detrending of individual tree-ring series", "calculate the robust standard tree-ring chronology",
      "computing pooled autoregression", "calculate individual series autoregressions",
      "calculate the robust residual tree-ring chronology", "enter option number",
      "batch detail file saved", "end of run"};
  std::size_t at = 0;
  for (const auto& s : order) {
    const std::size_t p = console_.find(s, at);
    ASSERT_NE(p, std::string::npos) << s;
    at = p;
  }
  // no mean chronology and no autoregression: those stages are not announced
  data_file("two.rwl", tucson("TSTA", 1900, ramp(100, 30)),
            [](ICommands& t) { t.mean_type() = 0, t.ar_method() = 0, t.curve_option(1) = kNoDetrending; });
  ASSERT_EQ(batch_run(), 0);
  for (const char* s : {"raw chronology", "detrending stage", "standard chronology", "autoregression stage",
                        "residual chronology", "tov chronology", "group statistics"})
    EXPECT_FALSE(shown(std::string(s) + " not available")) << s;
  EXPECT_EQ(lines("two.rwl_out.txt").back(),
            " |============================= \"this is the end\" ==============================|");
}

TEST_F(Raw, RealDataFileInBatchMode) {
  copy_fixture("ca533.rwl", "ca533.rwl");
  write("list.txt", "ca533.rwl\n");
  Commands cmd;
  ICommands t;
  menu_defaults(t, cmd.mask());
  t.save_layout() = 1;
  write_log("ca533.rwl", 1, t, cmd.mask_view());
  ASSERT_EQ(batch_run(), 0);
  EXPECT_TRUE(shown("\n     34 series from    626 to   1983    1358 years\n"));
  const std::string report = text("ca533.rwl_out.txt");
  EXPECT_NE(report.find(" |======================== raw data statistical analyses"), std::string::npos);
  EXPECT_NE(report.find("     1   CAM011   1530   1983    454"), std::string::npos);
  // the raw save: three header lines, then the first series as read, in thousandths
  const auto raw = lines("ca533.rwl_raw.txt");
  ASSERT_GT(raw.size(), 3u);
  EXPECT_EQ(raw[0].substr(80), "  raw");
  EXPECT_EQ(raw[3].substr(0, 72), "CAM011  1530  1040   890  1030   700   690  1150  1010  1090   770  1360");
  const auto detail = lines("ca533.rwl_detail.txt");
  ASSERT_EQ(detail.size(), 8u + 34u);
  // idt: the negative exponential curve (option 4 = 1) that the first detrending used
  EXPECT_EQ(detail[8], "   1  CAM011    1530  1983     0     0     1     0     0     1     1     1");
  EXPECT_TRUE(shown(" |====== tovrin: end of run ======|\n hit return to quit\n"));
  // one data file: the run-wide files go
  for (const char* f : kRunWide) EXPECT_FALSE(exists(f)) << f;
}

// A series save named like another listed data file is refused before it is
// written; the data file keeps its contents.
TEST_F(Raw, SaveNeverReplacesAnotherDataFile) {
  const std::string second = tucson("XYZ02", 1950, ramp(100, 20));
  data_file("a.rwl", tucson("ABC01", 1900, ramp(100, 51)), [](ICommands& t) { t.save_layout() = 6; });
  write("a.rwl_raw.txt", second);
  write("list.txt", "a.rwl\na.rwl_raw.txt\n");
  Commands cmd;
  ICommands t;
  menu_defaults(t, cmd.mask());
  write_log("a.rwl_raw.txt", 2, t, cmd.mask_view());
  EXPECT_EQ(batch_run(), 1);
  EXPECT_TRUE(shown("output file a.rwl_raw.txt would replace a.rwl_raw.txt"));
  EXPECT_EQ(text("a.rwl_raw.txt"), second);
}

}  // namespace
}  // namespace tovrin
