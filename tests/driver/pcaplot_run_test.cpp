// A whole batch run with summary plots and a common period: the principal
// components of the raw and the detrended stage draw their eigenvalue trace,
// with its side file when it is saved, and their loadings and score pages.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "plot_site.h"

namespace tovrin {
namespace {

class PcaPlotRun : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    ::setenv("TOVRIN_PLOT_DEVICE", "psc", 1);
  }
  void TearDown() override {
    ::setenv("TOVRIN_PLOT_DEVICE", "null", 1);
    RunTest::TearDown();
  }
  // The plot files of the run ("tovrin_plot_NNN.ps") in the order drawn.
  std::vector<std::string> plots() const {
    std::vector<std::string> v;
    for (int i = 1; exists(name(i)); ++i) v.push_back(text(name(i)));
    return v;
  }
  static std::string name(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "tovrin_plot_%03d.ps", i);
    return buf;
  }
};

TEST_F(PcaPlotRun, ScorePagesOfBothStages) {
  plot_site(*this, [](ICommands& t) {
    t.summary_plots() = 3;
    t.common_first() = 1800, t.common_last() = 1983;
  });
  // blank answers: the broken-stick count at each choice, "continue" at every plot menu
  std::vector<std::string> answers = {"", "list.txt", "pca plot run", "y"};
  answers.resize(answers.size() + 60, "");
  ASSERT_EQ(run(answers), 0) << console_;
  std::vector<std::string> titles;
  for (const std::string& ps : plots())
    for (const char* t : {"raw measurements common period pc scores", "raw measurements common period varimax scores",
                          "detrended indices common period pc scores",
                          "detrended indices common period varimax scores"})
      if (ps.find(std::string("ca533 ") + t + ") show") != std::string::npos) titles.push_back(t);
  EXPECT_EQ(titles, (std::vector<std::string>{"raw measurements common period pc scores",
                                              "raw measurements common period varimax scores",
                                              "detrended indices common period pc scores",
                                              "detrended indices common period varimax scores"}))
      << console_;
  EXPECT_FALSE(shown("score plots not available yet"));
}

// The numbers of a line after its first `skip` characters.
std::vector<double> numbers(const std::string& line, std::size_t skip) {
  std::istringstream in(line.substr(skip));
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// ca533.rwl, 21 series over 1800-1983. Raw stage: the trace saved, the broken
// stick taken (one component: one page of each kind, the loadings saved).
// Detrended stage: five components of one's own (two pages of each kind).
TEST_F(PcaPlotRun, TraceSavedWithItsSideFileAndLoadingsPages) {
  plot_site(*this, [](ICommands& t) {
    t.common_first() = 1800, t.common_last() = 1983;
    t.summary_plots() = 3;
  });
  ASSERT_EQ(run({"", "list.txt", "pca plot run", "y",
                 "s", "trace_raw.ps", "c",  // raw stage: the trace, saved
                 "b",                       // the broken stick
                 "s", "loads_raw.ps", "c",  // a page of loadings, saved
                 "c", "c", "c",             // a page of scores, of varimax loadings, of varimax scores
                 "c", "c", "c",             // raw chronology and curves
                 "c",                       // detrended stage: the trace
                 "e", "5",                  // five components
                 "c", "c", "c", "c",        // two pages of loadings, two of scores
                 "c", "c", "c", "c",        // two pages of varimax loadings, two of varimax scores
                 "c", "c", "c", "c", "c",   // standard chronology and the summary plots
                 ""}),
            0)
      << console_;
  EXPECT_EQ(count_shown("Calculation of Significant Eigenvectors by two methods for:"), 2);
  for (const char* gone : {"eigenvalue and broken-stick plot", "loadings charts"}) EXPECT_FALSE(shown(gone)) << gone;
  // the pages drawn: a trace per stage, a loadings page per four components
  auto pages = [&](const std::string& title) {
    int n = 0;
    for (const std::string& ps : plots()) n += ps.find("(" + title + ") show") != std::string::npos;
    return n;
  };
  EXPECT_EQ(pages("Principle Component"), 2);
  EXPECT_EQ(pages(" raw measurements common period principal components"), 1);
  EXPECT_EQ(pages(" raw measurements common period varimax factors"), 1);
  EXPECT_EQ(pages(" detrended indices common period principal components"), 2);
  EXPECT_EQ(pages(" detrended indices common period varimax factors"), 2);

  // the side file: title, column titles, then one row per component: its
  // number, eigenvalue and broken-stick value 1/i + ... + 1/21, in f8.5
  // with a TAB and 7 blanks between them
  const auto side = lines("RawMeasurementsEVplt.txt");
  ASSERT_EQ(side.size(), 2u + 21);
  EXPECT_EQ(side[0], " Eigenvalue Trace");
  EXPECT_EQ(side[1], "PC\t       EV\t       Broken-Stick Model");
  const auto loads = lines("ca533.rwl_pcloads_raw.txt");
  const std::vector<double> ev = numbers(loads[0], 11);
  ASSERT_EQ(ev.size(), 21u);
  double sum = 0;
  for (int i = 21; i >= 1; --i) {
    sum += 1.0 / i;
    const std::string& row = side[std::size_t(i + 1)];
    ASSERT_EQ(row.size(), 8u + 8 + 8 + 8 + 8) << row;
    EXPECT_EQ(row.substr(8, 8), "\t       ");
    EXPECT_EQ(row.substr(24, 8), "\t       ");
    EXPECT_EQ(std::stod(row.substr(0, 8)), double(i));
    EXPECT_NEAR(std::stod(row.substr(16, 8)), ev[std::size_t(i - 1)], 0.0005) << i;  // the file's f8.3
    EXPECT_NEAR(std::stod(row.substr(32, 8)), sum, 0.000006) << i;
  }
  EXPECT_NE(text("trace_raw.ps").find("(Raw Measurements) show"), std::string::npos);
  const std::string loads_ps = text("loads_raw.ps");
  EXPECT_NE(loads_ps.find("( raw measurements common period principal components) show"), std::string::npos);
  EXPECT_NE(loads_ps.find("(PC_1 "), std::string::npos);
  EXPECT_FALSE(exists("DetrendedIndicesEVplt.txt"));  // that trace was not saved
  // the five varimax factors chosen for the detrended stage
  const auto vloads = lines("ca533.rwl_vfloads_det.txt");
  ASSERT_GE(vloads.size(), 4u);
  EXPECT_EQ(numbers(vloads[0], 11).size(), 5u);
}

}  // namespace
}  // namespace tovrin
