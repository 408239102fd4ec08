// Whole runs with regional curve standardization (option 4 = -2).
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_fixture.h"

namespace tovrin {
namespace {

class RcsRun : public RunTest {
 protected:
  // A data file with its log: rcs with this growth curve, no autoregression.
  void data_file(const std::string& name, int number, int curve, int save = 0) {
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    t.curve_option(1) = -2;
    t.curve_option(2) = curve;
    t.ar_method() = 0;
    t.bootstrap_limits() = 1;
    t.save_layout() = save;
    write_log(name, number, t, cmd.mask_view());
  }
  // Three series of ten rings in hundredths, each from its own year, in
  // Tucson lines: a regional curve falling too fast for a straight line.
  void steep_file() {
    const int widths[10] = {500, 300, 200, 150, 100, 80, 60, 50, 40, 30};
    std::ostringstream out;
    for (int s = 0; s < 3; ++s) {
      const int first = 1901 + 2 * s;
      int k = 0;
      for (int year = first; k <= 10;) {
        out << "steep" << s + 1 << "  " << year;
        do {
          char v[8];
          std::snprintf(v, sizeof v, "%6d", k < 10 ? widths[k] : 999);
          out << v;
          ++k, ++year;
        } while (k <= 10 && year % 10 != 0);
        out << "\r\n";
      }
    }
    write("steep.rwl", out.str());
  }
  // The values of a chronology in the index lines of a file whose lines end
  // with the kind word.
  std::vector<double> chronology(const std::string& file, const std::string& word) {
    std::vector<double> v;
    for (const auto& l : lines(file)) {
      if (l.size() < 82 || l.compare(l.size() - 3, 3, word) != 0 || l.find("itrdb") != std::string::npos) continue;
      // (a6,i4,10(i4,i3)): each value in thousandths with its depth
      for (std::size_t c = 10; c < 80; c += 7) {
        const int x = std::stoi(l.substr(c, 4));
        if (x != 9990) v.push_back(x / 1000.0);
      }
    }
    return v;
  }
  // nm046.rwl with a negative exponential regional curve, then steep.rwl
  // with a straight line.
  void two_files() {
    copy_fixture("nm046.rwl", "nm046.rwl");
    steep_file();
    write("list.txt", "nm046.rwl\nsteep.rwl\n");
    data_file("nm046.rwl", 1, 2);
    data_file("steep.rwl", 2, 4);
  }
  bool holds(const std::string& file, const std::string& text) const {
    return text_of(file).find(text) != std::string::npos;
  }
  std::string text_of(const std::string& file) const { return text(file); }
};

const std::vector<std::string> kBatch = {"", "list.txt", "rcs run", "y"};

// A batch run with pith offsets edited into the detail file of an earlier run.
TEST_F(RcsRun, BatchRunWithPithOffsetsFromTheDetailFile) {
  copy_fixture("ca533.rwl", "ca533.rwl");
  write("list.txt", "ca533.rwl\n");
  data_file("ca533.rwl", 1, 2, 1);
  ASSERT_EQ(run(kBatch), 0);
  // offsets 0, 5, 10, ... 30 by series, into the yfp column (columns 27-32)
  auto detail = lines("ca533.rwl_detail.txt");
  std::string edited;
  std::vector<int> offsets;
  for (std::size_t i = 0; i < detail.size(); ++i) {
    std::string l = detail[i];
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (i >= 8 && l.size() >= 74) {
      const int p = 5 * (int(i - 8) % 7);
      offsets.push_back(p);
      char f[8];
      std::snprintf(f, sizeof f, "%6d", p);
      l.replace(26, 6, f);
    }
    edited += l + "\n";
  }
  write("ca533.rwl_detail.txt", edited);
  ASSERT_EQ(run(kBatch), 0) << console_;

  for (const char* f : {"ca533.rwl_rcs_raw.txt", "ca533.rwl_rcs_ind1.txt", "ca533.rwl_rcs_ind2.txt",
                        "ca533.rwl_rcs_95%cl.txt"})
    EXPECT_TRUE(exists(f)) << f;
  // the offsets used go back to the detail file with idt -2
  detail = lines("ca533.rwl_detail.txt");
  for (std::size_t i = 8; i < 8 + offsets.size(); ++i) {
    EXPECT_EQ(std::stoi(detail[i].substr(26, 6)), offsets[i - 8]) << detail[i];
    EXPECT_EQ(std::stoi(detail[i].substr(38, 6)), -2) << detail[i];
  }
  EXPECT_TRUE(holds("ca533.rwl_out.txt", "rcs pith offset data read in from batch detail file"));
  // the limits table: every age has limits above 0
  const auto cl = lines("ca533.rwl_rcs_95%cl.txt");
  ASSERT_GT(cl.size(), 100u);
  EXPECT_EQ(cl[0].substr(0, 60), "  year    nc     std    2.5%   97.5%   20spl    2.5%   97.5%");
  for (std::size_t i = 1; i < cl.size(); ++i) {
    EXPECT_EQ(std::stoi(cl[i].substr(0, 6)), int(i));
    for (int c = 0; c < 6; ++c) EXPECT_GT(std::stod(cl[i].substr(12 + 8 * std::size_t(c), 8)), 0.0) << cl[i];
  }
  // the regional curve in the chronology file, and a standard chronology of
  // the rcs indices whose mean is near 1
  EXPECT_EQ(chronology("ca533.rwl_crns.txt", "rcs").size(), cl.size() - 1);
  const auto std_crn = chronology("ca533.rwl_crns.txt", "std");
  ASSERT_GT(std_crn.size(), 1000u);
  double mean = 0;
  for (double x : std_crn) mean += x;
  mean /= double(std_crn.size());
  EXPECT_NEAR(mean, 1.0, 0.1);
}

// Two data files, the second with a straight line that goes below zero at
// age 10 (the least-squares line of 5, 3, 2, 1.5, 1, .8, .6, .5, .4, .3 on
// ages 1-10 is 3.87333 - 0.429697 t, by hand: -0.424 at age 10). An empty
// answer at the termination question shows the review again; end of input
// there cannot change the curve and ends the run as "y" does: the run-wide
// files keep the first data file only.
TEST_F(RcsRun, EmptyAnswerShowsTheReviewAgainAndEndOfInputEndsTheRun) {
  two_files();
  std::vector<std::string> answers = kBatch;
  // RETURN at the pause; at each review RETURN at the plot's menu, no
  // truncation, no change, then the termination question
  for (const char* a : {"", "", "", "n", "", "", "", "n"}) answers.push_back(a);
  EXPECT_EQ(run(answers), 1) << console_;
  EXPECT_TRUE(shown("\n *** rcs growth curve goes negative! ***\n year:     10 -0.424\n")) << console_;
  EXPECT_EQ(count_shown("is that what you really want? y/n"), 2);
  EXPECT_EQ(count_shown("enter option number >"), 2);  // the review plot, twice
  EXPECT_TRUE(shown("\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***"));
  for (const char* f : {"steep.rwl_crns.txt", "steep.rwl_errs.txt", "steep.rwl_tabs.txt"}) EXPECT_FALSE(exists(f)) << f;
  EXPECT_TRUE(holds("crns_rcs.txt", "nm046."));
  EXPECT_FALSE(holds("crns_rcs.txt", "steep."));
}

// "y" at the termination question ends the run: the partial chronology files
// of the second data file go, the run-wide files keep the first one's.
TEST_F(RcsRun, YesEndsTheRunAndKeepsTheEarlierDataFile) {
  two_files();
  std::vector<std::string> answers = kBatch;
  for (const char* a : {"", "", "", "n", "y"}) answers.push_back(a);
  EXPECT_EQ(run(answers), 1);
  EXPECT_TRUE(shown("\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***"));
  for (const char* f : {"steep.rwl_crns.txt", "steep.rwl_errs.txt", "steep.rwl_tabs.txt"}) EXPECT_FALSE(exists(f)) << f;
  EXPECT_TRUE(exists("steep.rwl_out.txt"));
  for (const char* f : {"crns_raw.txt", "crns_std.txt", "crns_rcs.txt", "crns_raw_err.txt", "crns_rcs_err.txt"}) {
    EXPECT_TRUE(holds(f, "nm046.")) << f;
    EXPECT_FALSE(holds(f, "steep")) << f;
  }
  // the first data file's chronology files, whole
  EXPECT_EQ(text("crns_rcs.txt").size() + text("crns_raw.txt").size() + text("crns_std.txt").size(),
            text("nm046.rwl_crns.txt").size());
}

// An interactive run: the options menu sets option 4 to -2, and the pith
// offsets come from a file of two columns that the dialogue reformats.
TEST_F(RcsRun, InteractiveRunWithAReformattedPithOffsetFile) {
  copy_fixture("nm046.rwl", "nm046.rwl");
  write("list.txt", "nm046.rwl\n");
  std::string pith = "tree offset\r\n";
  for (int j = 1; j <= 8; ++j) pith += "6440" + std::to_string(j) + "1 " + std::to_string(3 * j) + "\r\n";
  write("pith.txt", pith);
  // start, list, title, interactive; option 4 = -2, no plots, go, continue;
  // the pith file: listed (RETURN after five lines, m at the end), reformatted
  // from column 2 of 2 (years missing), read free form
  EXPECT_EQ(run({"", "list.txt", "title", "", "4", "-2", "", "", "", "pith.txt", "", "m", "y", "2", "2", "1", ""}),
            0)
      << console_;
  EXPECT_TRUE(shown("\n reformatted pith offset data:     8 values\n"));
  EXPECT_TRUE(shown("\n pith offset values read:     8\n"));
  EXPECT_EQ(text("pith.txt_save"), pith);
  EXPECT_EQ(text("pith.txt"), "    3\n    6\n    9\n   12\n   15\n   18\n   21\n   24\n");
  const auto report = lines("nm046.rwl_out.txt");
  EXPECT_NE(std::find(report.begin(), report.end(), "           3        6        9       12       15       18       21       24"),
            report.end());
  const auto detail = lines("nm046.rwl_detail.txt");
  ASSERT_GE(detail.size(), 16u);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(std::stoi(detail[std::size_t(7 + j)].substr(26, 6)), 3 * j);
}

}  // namespace
}  // namespace tovrin
