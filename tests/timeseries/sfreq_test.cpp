// Spectra of the chronologies: the file's name and layout, its rows, the
// columns without autoregressive modelling, the plot option, and a span too
// short for an estimate.
#include "timeseries/sfreq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "driver/stages.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::TempDirTest;

const char* const kHead = " FREQUENCY   POWER_STD_CRN   POWER_RES_CRN   POWER_TOV_CRN";

class Sfreq : public TempDirTest {
 protected:
  // Column 5 a wavy standard chronology, columns 6 and 7 as left without
  // autoregressive modelling (-9.99).
  void fill(int32_t n) {
    for (int32_t i = 1; i <= n; ++i) {
      y->at(i, kStdColumn) = 1.0f + 0.3f * float(std::sin(0.7 * i)) + 0.1f * float(std::cos(2.1 * i));
      y->at(i, kResColumn) = y->at(i, kTovColumn) = -9.99f;
    }
  }
  std::unique_ptr<Tsi2> y = std::make_unique<Tsi2>();
};

// n = 300: m = 100, 101 rows from 0 to 0.5 in steps of 0.005, each
// "(f9.5,f14.5,2(F16.5))"; the constant columns give zeros. The standard
// column keeps the trapezoid rule: its mean power is c(0)/pi.
TEST_F(Sfreq, ThreeHundredYears) {
  fill(300);
  spectra_plot(sfreq(*y, 300, 3, kStdColumn, "site12.txt", units_, kWorkUnit), 1, units_);
  const auto l = lines_of("site12_spectra.txt");
  ASSERT_EQ(l.size(), 102u);
  EXPECT_EQ(l[0], kHead);
  double trap = 0.0;
  for (int j = 0; j <= 100; ++j) {
    const std::string& r = l[std::size_t(j) + 1];
    ASSERT_EQ(r.size(), 55u) << r;
    char f[16];
    std::snprintf(f, sizeof f, "%9.5f", 0.005 * j);
    EXPECT_EQ(r.substr(0, 9), f);
    EXPECT_EQ(r.substr(23), "         0.00000         0.00000");
    const double s = std::stod(r.substr(9, 14));
    trap += (j == 0 || j == 100) ? s / 2.0 : s;
  }
  // the variance (divisor n) of the chronology, in double
  double mean = 0.0, ss = 0.0;
  for (int i = 1; i <= 300; ++i) mean += y->at(i, kStdColumn) / 300.0;
  for (int i = 1; i <= 300; ++i) ss += (y->at(i, kStdColumn) - mean) * (y->at(i, kStdColumn) - mean);
  EXPECT_NEAR(trap / 100.0, ss / 300.0 / std::numbers::pi, 1e-5);
  EXPECT_EQ(con_.output(), "");  // option 1: no plot
}

// Only a final ".txt" leaves the name; the plot option 2 or 3 asks the
// stage for the spectra plot.
TEST_F(Sfreq, NamesAndPlotOption) {
  fill(30);
  spectra_plot(sfreq(*y, 30, 3, kStdColumn, "site12.rwl", units_, kWorkUnit), 2, units_);
  EXPECT_EQ(lines_of("site12.rwl_spectra.txt").size(), 12u);  // m = 10
  EXPECT_NE(con_.output().find("plot options menu"), std::string::npos);  // the spectra plot's menu
  con_.clear_output();
  spectra_plot(sfreq(*y, 30, 3, kStdColumn, "site13.txt", units_, kWorkUnit), 0, units_);
  EXPECT_EQ(lines_of("site13_spectra.txt").size(), 12u);
  EXPECT_EQ(con_.output(), "");
}

// Eight years give m = 2, which the estimator refuses: the file has its
// header alone (nothing left from the 300-year chronology before it), the
// console says why, and no plot is asked for.
TEST_F(Sfreq, TooShortForAnEstimate) {
  fill(300);
  spectra_plot(sfreq(*y, 300, 3, kStdColumn, "a.txt", units_, kWorkUnit), 3, units_);
  units_.close_all();
  con_.clear_output();
  spectra_plot(sfreq(*y, 8, 3, kStdColumn, "b.txt", units_, kWorkUnit), 3, units_);
  EXPECT_EQ(lines_of("b_spectra.txt"), std::vector<std::string>{kHead});
  EXPECT_NE(con_.output().find("too short"), std::string::npos);
  EXPECT_EQ(con_.output().find("plot options menu"), std::string::npos);
  // nine years are enough: m = 3, four rows
  spectra_plot(sfreq(*y, 9, 3, kStdColumn, "c.txt", units_, kWorkUnit), 1, units_);
  EXPECT_EQ(lines_of("c_spectra.txt").size(), 5u);
}

}  // namespace
}  // namespace tovrin
