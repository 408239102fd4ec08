/*
 * Runs each help, info and menu-help page on a scripted console and checks its layout and wording.
 * run cuts the output into parts at each pause, and the table in cases gives the text-line and
 * empty-line counts of each part, whether a pause follows the last part, and the sentences that
 * must appear in order. Other tests check that every page differs from every other, that page
 * numbers outside the tables fall back to a fixed page, and that pauses keep going when the
 * console has no answers left.
 */
#include "options/help.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tovrin {
namespace {

// Answer typed at every pause; it must be read and dropped.
const std::string kPauseAnswer = "typed at the pause";

// Splits on newlines only. A final newline adds no extra empty entry, but two newlines in a row
// give an empty string, so the empty-line counts see the blank lines inside a page.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

// One vector of lines per part of the page, with the pauses that separated them removed.
struct Shown {
  std::vector<std::vector<std::string>> parts;  // lines of each part
  int pauses = 0;
  bool ends_with_pause = false;
  std::size_t answers_left = 0;
};

// Run a page with plenty of pause answers and one extra answer that no page
// may read; cut the output into parts at every pause (" " then the answer).
Shown run(const std::function<void(Console&)>& page) {
  // Ten pause answers are more than any page here uses; helpq4 pauses the most, seven times.
  ScriptConsole con(std::vector<std::string>(10, kPauseAnswer));
  // The extra answer catches overreading: if a page read more answers than it has pauses, this one
  // is used up and the EXPECT_GE below fails.
  con.add("never read");
  page(con);
  Shown s;
  s.parts.emplace_back();
  std::vector<std::string> lines = split_lines(con.output());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A pause shows as a line holding a single blank followed by the echoed answer. Both lines are
    // skipped and a new part is started, so the parts hold only page text.
    if (lines[i] == " " && i + 1 < lines.size() && lines[i + 1] == kPauseAnswer) {
      ++s.pauses;
      ++i;
      s.parts.emplace_back();
      continue;
    }
    s.parts.back().push_back(lines[i]);
  }
  // A pause after the last part leaves a new, empty part behind. It is dropped and recorded as
  // ends_with_pause.
  s.ends_with_pause = s.parts.back().empty();
  if (s.ends_with_pause) s.parts.pop_back();
  // The sentinel is subtracted. For helpq4, seven pauses leave 10 - 7 + 1 = 4 answers, so
  // answers_left is 3.
  s.answers_left = con.remaining() - 1;  // pause answers not used
  EXPECT_GE(con.remaining(), 1u) << "a page read more than its pauses";
  return s;
}

// Answers are empty here because these outputs are only compared whole, with the pause lines still
// in them.
std::string output_of(const std::function<void(Console&)>& page) {
  ScriptConsole con(std::vector<std::string>(10, ""));
  page(con);
  return con.output();
}

// text: lines holding text; empty: empty lines, the page's opening one included.
struct PartCount {
  // Both counts are per part and are compared with what run found between pauses.
  int text;
  int empty;
};

// parts has one entry for each stretch of text between pauses. quotes holds fragments that must
// each lie within one line.
struct PageCase {
  std::string name;
  std::function<void(Console&)> call;
  std::vector<PartCount> parts;
  bool pause_after_last;
  std::vector<std::string> quotes;  // in the order they must appear
};

// Each factory binds the page number so that a table row can call its page later on any console.
auto q(int k) { return [k](Console& c) { helpq(k, c); }; }
auto inf(int k) { return [k](Console& c) { info(k, c); }; }
auto m(int k) { return [k](Console& c) { helpm(k, c); }; }

// Line counts and the sentences each page must carry word for word.
const std::vector<PageCase>& cases() {
  // The table is built once and shared by every test. Most pages are a single part with no pause;
  // helpq4 has seven parts and pauses after the last one, so it pauses seven times.
  static const std::vector<PageCase> t = {
      {"helpq1", q(1), {{3, 1}}, false,
       {"tree-ring data formats that can be read in", "and processed. the list presently handles four",
        "different data formats."}},
      {"helpq2", q(2), {{5, 1}}, false,
       {"the missing value flag for series gaps is", "any negative number other than -9999. it allows",
        "gaps in the tree-ring series to be bridged in order",
        "to perserve more low-frequency information due", "segment length limitations."}},
      {"helpq3", q(3), {{22, 1}}, false,
       {"the traditional way to standardize tree rings.", "data >0. if a zero is found, the log of 0.01",
        "the adaptive power transformation (option 4)", "uses the relationship between level and spread",
        "to provide a unique power transformation for", "each series to stabilize the variance."}},
      {"helpq4", q(4), {{20, 7}, {14, 3}, {17, 7}, {25, 9}, {21, 9}, {22, 6}, {20, 6}}, true,
       {"the options for a growth curve f(i) used to", "detrend tree-ring series y(i) over time t are:",
        "option -5: friedman variable span super smoother", "    f(i) = variable span smooth",
        "option -4: lowess robust smoothing", "    f(i) = lowess smooth",
        "option -3: median smoothing", "    f(i) = median smooth", "untested and experimental.",
        "option -2: regional curve standardization", "    f(i) = one age-aligned curve",
        "option  -1: first-differences", "    f(i) = y(i) - y(i-1)",
        "option   0: no detrending is applied at all",
        "option   1: modified negative exponential curve",
        "    f(i) = a * exp(-b*t(i)) + d     (d>0)", "no = option 4",
        "option   2: modified negative exponential curve",
        "    f(i) = a * exp(-b*t(i)) + d     (d>0)", "no = option 5",
        "option   3: modified negative exponential curve",
        "    f(i) = a * exp(-b*t(i+p)) + d  (any d)",
        "option   4: linear regression (any slope)", "    f(i) = +/-c*t(i) + d",
        "option   5: linear regression (neg. or zero slope)", "    f(i) = -c*t(i) + d",
        "option   6: horizontal line through the mean", "    f(i) = mean(y(i))",
        "option   7: hugershoff growth curve", "    f(i) = a * t(i+p)**b * exp(-c*t(i+p)) + d",
        "option   8: general negative exponential curve",
        "    f(i) = a * t(i+p) * exp(-c*t(i+p)) + d",
        "this curve is a special case of the hugershoff in",
        "which the b coefficient has been set equal to 1.0.",
        "option > 9: cubic smoothing spline filter", "    f(i) = fixed 50 percent variance cutoff",
        "a value of 100 removes 50 percent of the variance",
        "in the series at a period of 100 years.", "option <-9: cubic smoothing spline filter",
        "    f(i) = percent n 50 percent variance cutoff",
        "to use is 2/3 the series length, i.e. -66."}},
      {"helpq5", q(5), {{4, 1}}, false,
       {"the options for second detrending are the same as for",
        "first detrending. in the case of the rcs (opt=-2)",
        "method, the second detrending is the curve used to",
        "model the age-aligned mean ring-width data."}},
      {"helpq6", q(6), {{3, 1}}, false,
       {"right now only non-robust least squares curve",
        "fitting is allowed. stay tuned for robust methods",
        "in a future release of this program."}},
      {"helpq7", q(7), {{5, 1}}, false,
       {"this option allows the user to interactively change",
        "the curve fit option used for detrending each tree-",
        "ring series. it obviously slows down the batch mode",
        "processing of the data. however, it allows for much",
        "more control over the standardization process."}},
      {"helpq8", q(8), {{6, 1}}, false,
       {"you may compute tree-ring indices by the", "traditional ratio method, or as differences",
        "from the growth trend. the latter should be", "used if the raw measurements are transformed",
        "first to stablize the variance, or if the data", "are believed to be homoscedastic already."}},
      {"helpq9", q(9), {{12, 1}}, false,
       {"the ar modeling options are (0) none if you", "want to skip the whole tovrin phase of the run,",
        "(1) non-robust ar modeling (the default standard",
        "way to prewhiten time series with ar models),", "in which outliers are",
        "discounted in estimating the ar coefficients,",
        "removes innovational outliers from the tree-ring"}},
      {"helpq10", q(10), {{6, 1}}, false,
       {"the pooled ar order options are pretty obvious.", "the default mininum aic option automatically",
        "selects the best fitting ar model to the pooled",
        "data. the user-fixed ar order option over-rides",
        "the minimum aic selection criterion by forcing", "an a priori ar model on the data."}},
      {"helpq11", q(11), {{10, 1}}, false, {"the original tovrin technique"}},
      {"helpq12", q(12), {{15, 1}}, false,
       {"median (j=-50), the lower hinge (j=-25), the upper",
        "hinge (j=-75), or even the minimum (j=-1) or the", "maximum (j=-100)."}},
      {"helpq13", q(13), {{16, 1}}, false,
       {"different ways here. the first method is by orvel",
        "gulmet. it utilizes the sample size information for",
        "each year plus the average correlation between",
        "series (rbar) based on all possible series overlaps",
        "(n>20) to correctly adjust the variance due to", "changing sample size alone."}},
      {"helpq14", q(14), {{7, 1}}, false,
       {"period, the average correlation (rbar), signal-to-",
        "noise ratio (snr), expressed population signal",
        "(eps), and subsample signal strength (sss) values",
        "are produced. this is done for all chronologies", "produced by the program."}},
      {"helpq15", q(15), {{26, 1}}, false,
       {"like SSSTTCC. the mask is 7 characters long, with", "the 8th character left blank.",
        "the mask would be ssttc.", "assign the series to tree #1, tree #2 ... tree #m."}},
      {"helpq16", q(16), {{12, 1}}, false, {"rbar. the overlap cannot exceed the window width."}},
      {"helpq17", q(17), {{3, 1}}, false,
       {"the options are mostly self-explanatory here. the",
        "volume of output increases markedly from option 1", "to option 4."}},
      {"helpq18", q(18), {{19, 1}}, false,
       {"tucson raw measurement format", "tucson tree-ring index format",
        "uea cru modified index format", "space-delimited column format",
        "tab-delimited column format", "comma-delimited column format"}},
      {"helpq19", q(19), {{9, 1}}, false,
       {"high-resolution summary plots of tree-ring data.", "option #0 (no plots) should be used."}},
      {"helpq20", q(20), {{11, 1}}, false,
       {"this is the start of a stand dynamics analysis part",
        "of tovrin. so far now, you can identify endogenous",
        "outliers, which are defined as those extreme values",
        "that are found in the individual tree-ring series,",
        "but not in the mean chronology. endogenous outliers",
        "are identified as those extreme values that exceed",
        "3.5 standard deviations from the mean. this cutoff",
        "has an a priori probability of about 1 in 1000, a"}},
      {"info1", inf(1), {{9, 1}}, false,
       {"***************** welcome to tovrin *****************",
        "before hand, just hit return at the next prompt for",
        "the file name and the program will allow you to enter",
        "your data file name(s) interactively. capeche?"}},
      // 22 and 16 lines, two and three of them empty.
      {"info2", inf(2), {{20, 3}, {13, 4}}, false,
       {"so, for a data file named myfile, the standard output",
        "files produced by the program are:", "  myfile_out    -- the general output file",
        "  myfile_crns   -- chronologies in decadal format",
        "  myfile_tabs   -- column tab-delimited chronologies",
        "  myfile_log    -- log file of interactive commands",
        "  myfile_detail -- batch details for series",
        "in addition, generic files with the names crns.raw,",
        "crns.std, crns.res, crns.tov, and crns.rcs (only if",
        "regional curve standardization is done) are produced",
        "to save the chronologies in files sorted by kind.",
        "the following files are also created if the running",
        "rbar option is used and individual series are saved:",
        "  myfile_raw_rbar -- for raw data series", "  myfile_ind_rbar -- for standard indices",
        "  myfile_res_rbar -- for ar modeled residuals", "  myfile_raw  -- original raw series",
        "  myfile_trn  -- transformed series (if done)", "  myfile_ind  -- tree-ring indices",
        "  myfile_crv1 -- 1st growth trend values",
        "  myfile_crv2 -- 2nd growth trend values (if done)",
        "  myfile_res  -- ar modeled residuals", "_res"}},
      {"info3", inf(3), {{20, 1}}, false,
       {"running tovrin in interactive mode automatically",
        "produces a log file and batch detail file named", "for each data set.",
        "override certain controls in the log file, like the",
        "data transformation option and the detrending option."}},
      {"helpm2", m(2), {{12, 1}}, false,
       {"this may seem like a strange query. afterall,",
        "what is the point of putting a list of data file", "names in a file.",
        "just hit return at the next prompt for the file",
        "name and the program will allow you to enter your", "data file name(s) interactively."}},
      {"helpm3", m(3), {{2, 1}}, false,
       {"you can enter in a general run title here. it",
        "will be applied identically to all data sets."}},
      {"helpm4", m(4), {{10, 1}}, false,
       {"this option allows the program to be run in",
        "batch mode rather than interactive mode if the", "answer to this query is \"y\"."}},
      // five text lines, then an empty line
      {"helpm5", m(5), {{5, 2}}, false,
       {"the same batch commands can be used to process",
        "any number of data sets identically if the answer",
        "to this query is \"y\". if the answer is \"n\", then",
        "a new set of commands is read in to process each ",
        "data set in the file of data set names."}},
      {"helpm6", m(6), {{3, 1}}, false,
       {"if you only want to create a new set of log files",
        "for editing or posterity, you may stop now without", "running the program further."}},
      {"helpm7", m(7), {{18, 1}}, false, {"_detail"}},
      {"helpm8", m(8), {{11, 1}}, false,
       {"the rcs pith offset file is an optional file for",
        "reading in the number of years between the pith",
        "and the first year of data when the regional curve",
        "standardization (rcs) option -2 is used to detrend", "the individual core series.",
        "if no pith offset file is opened, the program",
        "assumes a zero offset for all series."}},
      {"helpm_other", m(1), {{7, 1}}, false, {}},
  };
  return t;
}

TEST(Help, EveryPageMeetsItsLayout) {
  for (const PageCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Shown s = run(c.call);
    // Asserted rather than expected, because the loop below indexes c.parts with the part numbers
    // found in s.
    ASSERT_EQ(s.parts.size(), c.parts.size());
    // A pause between parts, and after the last part only where asked.
    EXPECT_EQ(s.pauses, static_cast<int>(c.parts.size()) - (c.pause_after_last ? 0 : 1));
    EXPECT_EQ(s.ends_with_pause, c.pause_after_last);
    // Each pause uses exactly one of the ten answers, so any other read shows up here.
    EXPECT_EQ(s.answers_left, 10u - s.pauses);

    std::vector<std::string> all;
    for (std::size_t p = 0; p < s.parts.size(); ++p) {
      const auto& lines = s.parts[p];
      SCOPED_TRACE("part " + std::to_string(p + 1));
      ASSERT_FALSE(lines.empty());
      // Every part, not only the first, must open with an empty line.
      EXPECT_EQ(lines.front(), "") << "a page starts with an empty line";
      int text = 0, empty = 0;
      for (const std::string& l : lines) {
        all.push_back(l);
        if (l.empty()) {
          ++empty;
          continue;
        }
        ++text;
        // A text line must fit within kHelpWidth, start with a blank, hold more than blanks, and
        // use only printable ASCII.
        EXPECT_LE(l.size(), static_cast<std::size_t>(kHelpWidth)) << "[" << l << "]";
        EXPECT_EQ(l[0], ' ') << "[" << l << "]";
        EXPECT_NE(l.find_first_not_of(' '), std::string::npos) << "a text line of blanks only";
        for (char ch : l) EXPECT_TRUE(ch >= ' ' && ch <= '~') << "[" << l << "]";
      }
      EXPECT_EQ(text, c.parts[p].text);
      EXPECT_EQ(empty, c.parts[p].empty);
    }
    // The sentences stand as they are, each within one line, in order.
    std::size_t at = 0;
    for (const std::string& quote : c.quotes) {
      std::size_t i = at;
      while (i < all.size() && all[i].find(quote) == std::string::npos) ++i;
      EXPECT_LT(i, all.size()) << "missing or out of order: [" << quote << "]";
      if (i < all.size()) at = i;
    }
  }
}

// Compares each page's full output with every page before it, so any two identical pages are
// reported under the later name.
TEST(Help, EveryPageIsDistinct) {
  std::vector<std::string> seen;
  for (const PageCase& c : cases()) {
    std::string out = output_of(c.call);
    for (const std::string& s : seen) EXPECT_NE(out, s) << c.name << " repeats a page";
    seen.push_back(out);
  }
}

// Page numbers outside each table fall back to a fixed page: helpq to page 1, info to the welcome
// page, and helpm to page 1, whose text mentions truncation.
TEST(Help, PageSelectionOutsideTheTables) {
  const std::string option1 = output_of(q(1));
  for (int k : {0, 21, -1, -20, 1000}) EXPECT_EQ(output_of(q(k)), option1) << k;

  const std::string welcome = output_of(inf(1));
  for (int k : {0, 4, 9, -2}) EXPECT_EQ(output_of(inf(k)), welcome) << k;

  const std::string short_names = output_of(m(1));
  for (int k : {0, 9, -8}) EXPECT_EQ(output_of(m(k)), short_names) << k;
  EXPECT_NE(short_names.find("truncated"), std::string::npos);
}

// A console with no answers at all: every pause must return instead of waiting, so the whole page
// is still written.
TEST(Help, PausesGoOnAtEndOfInput) {
  // With nothing left to read every part is still shown and the call returns.
  ScriptConsole con;
  helpq(4, con);
  std::vector<std::string> lines = split_lines(con.output());
  int pauses = 0;
  // Counts the lines that hold a single blank; helpq4 must still show all seven pause lines and
  // its last sentence.
  for (const std::string& l : lines) pauses += l == " ";
  EXPECT_EQ(pauses, 7);
  EXPECT_NE(con.output().find("to use is 2/3 the series length, i.e. -66."), std::string::npos);

  ScriptConsole con2;
  info(2, con2);
  EXPECT_NE(con2.output().find("  myfile_res  -- ar modeled residuals"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
