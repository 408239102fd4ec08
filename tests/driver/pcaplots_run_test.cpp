// A whole batch run with a common period and the summary plots on: the
// eigenvalue trace and the loadings charts of every stage come with the
// component-choice dialogue, and a saved trace leaves its side file.
#include <cmath>
#include <sstream>

#include "plot_site.h"

namespace tovrin {
namespace {

class PcaPlotRun : public RunTest {};

// The numbers of a line after its first `skip` characters.
std::vector<double> numbers(const std::string& line, std::size_t skip) {
  std::istringstream in(line.substr(skip));
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// ca533.rwl, 21 series over 1800-1983. Raw stage: the trace saved, the broken
// stick taken (one component: one loadings page, saved, and one varimax
// page).
// Detrended stage: five components of one's own (two pages of each).
TEST_F(PcaPlotRun, Ca533TraceSavedWithItsSideFile) {
  plot_site(*this, [](ICommands& t) {
    t.common_first() = 1800, t.common_last() = 1983;
    t.summary_plots() = 3;
  });
  ASSERT_EQ(run({"", "list.txt", "pca plot run", "y",
                 "s", "trace_raw.ps", "c",  // raw stage: the trace, saved
                 "b",                       // the broken stick
                 "s", "loads_raw.ps", "c",  // a page of loadings, saved
                 "c",                       // a page of varimax loadings
                 "c", "c", "c",             // raw chronology and curves
                 "c",                       // detrended stage: the trace
                 "e", "5",                  // five components
                 "c", "c", "c", "c",        // two pages of loadings, two of varimax loadings
                 "c", "c", "c", "c", "c",   // standard chronology and the summary plots
                 ""}),
            0)
      << console_;
  EXPECT_EQ(count_shown("Calculation of Significant Eigenvectors by two methods for:"), 2);
  for (const char* gone : {"eigenvalue and broken-stick plot", "loadings charts"}) EXPECT_FALSE(shown(gone)) << gone;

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
