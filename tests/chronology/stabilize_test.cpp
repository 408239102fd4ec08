// Variance stabilization: the rbar-weighted and spline methods and the
// report lines of the mean-chronology step.
#include "chronology/stabilize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "numerics/spline.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// A chronology around 1 with a wave, and a sample depth that rises and falls.
void chronology(int32_t n, std::vector<float>& x, std::vector<int32_t>& count) {
  x.resize(n);
  count.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    x[i] = 1.0f + 0.3f * std::sin(0.7f * float(i)) + 0.1f * std::cos(0.13f * float(i));
    count[i] = 1 + (i < n / 2 ? i : n - 1 - i) / 3;
  }
}

TEST(Stabbm, UnchangedWhenEveryYearCountsAlike) {
  struct Case {
    float rbar;
    bool constant_depth;
  };
  // rbar 1: n' = 1 in every year. Constant depth: n' is the same every year.
  // Either way the rescaling undoes the scaling.
  for (const Case c : {Case{1.0f, false}, Case{0.35f, true}, Case{0.0f, true}}) {
    std::vector<float> x;
    std::vector<int32_t> count;
    chronology(80, x, count);
    if (c.constant_depth) std::fill(count.begin(), count.end(), 7);
    std::vector<float> y = x, neff(80, -1.0f);
    RbarWeighting w{x, count, 1901, 1980, 0, 0, c.rbar};
    ScriptConsole con;
    EXPECT_TRUE(stabbm(w, y, neff, con));
    EXPECT_EQ(w.ref_first, 1901);  // 0, 0: the whole span
    EXPECT_EQ(w.ref_last, 1980);
    for (int32_t i = 0; i < 80; ++i) EXPECT_NEAR(y[i], x[i], 2e-6) << "rbar " << c.rbar << " year " << i;
    // n' = c / ((c-1) rbar + 1).
    const float c0 = float(count[10]);
    EXPECT_NEAR(neff[10], c0 / ((c0 - 1.0f) * c.rbar + 1.0f), 1e-6);
  }
}

TEST(Stabbm, HandCaseWithRbarZero) {
  // x = 1, 2, (empty), 3 with depths 4, 1, 0, 1 and rbar 0: n' = depth, so
  // y = (x - 2) sqrt(n') = -2, 0, 1; mean -1/3, standard deviation sqrt(7/3);
  // rescaled to x's mean 2 and standard deviation 1:
  // 2 - 5/sqrt(21), 2 + 1/sqrt(21), 2 + 4/sqrt(21).
  const float x[4] = {1.0f, 2.0f, 5.0f, 3.0f};
  const int32_t count[4] = {4, 1, 0, 1};
  float y[4] = {1.0f, 2.0f, 5.0f, 3.0f};
  float neff[4];
  RbarWeighting w{x, count, 1700, 1703, 1700, 1703, 0.0f};
  ScriptConsole con;
  EXPECT_TRUE(stabbm(w, y, neff, con));
  const double r21 = std::sqrt(21.0);
  EXPECT_NEAR(y[0], 2.0 - 5.0 / r21, 1e-6);
  EXPECT_NEAR(y[1], 2.0 + 1.0 / r21, 1e-6);
  EXPECT_EQ(y[2], 5.0f);  // the empty year keeps its value
  EXPECT_NEAR(y[3], 2.0 + 4.0 / r21, 1e-6);
  EXPECT_EQ(neff[0], 4.0f);
  EXPECT_EQ(neff[2], 0.0f);
  EXPECT_EQ(con.output(), "");
}

TEST(Stabbm, NegativeRbarAndNoSpread) {
  const float x[3] = {0.8f, 1.1f, 1.3f};
  const int32_t count[3] = {3, 4, 5};
  float y[3] = {0.8f, 1.1f, 1.3f}, neff[3];
  RbarWeighting w{x, count, 1, 3, 0, 0, -0.1f};
  ScriptConsole con;
  EXPECT_FALSE(stabbm(w, y, neff, con));
  EXPECT_EQ(con.output(), "\n *** rbar .le. 0 in sbr stabbm ***\n");
  EXPECT_EQ(y[1], 1.1f);

  // One year with series: no standard deviation to rescale by; the value stays
  // (as the formula stands it would be 0/0).
  const int32_t one[3] = {0, 6, 0};
  con.clear_output();
  RbarWeighting w1{x, one, 1, 3, 0, 0, 0.4f};
  EXPECT_FALSE(stabbm(w1, y, neff, con));
  EXPECT_EQ(y[1], 1.1f);
  EXPECT_NE(con.output().find("no spread"), std::string::npos);
}

TEST(Stabbm, FatalCases) {
  const float x[2] = {1.0f, 1.0f};
  const int32_t count[2] = {2, 2};
  float y[2], neff[2];
  struct Case {
    int32_t n, rf, rl;
    const char* text;
  };
  for (const Case c : {Case{0, 0, 0, "\n *** time series length .le. 0 in sbr stabbm ***\n"},
                       Case{2, 1902, 1901, "\n *** reference period length .le. 0 in sbr stabbm ***\n"}}) {
    ScriptConsole con({""});
    RbarWeighting w{{x, std::size_t(c.n)}, count, 1901, 1902, c.rf, c.rl, 0.5f};
    try {
      stabbm(w, y, neff, con);
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& s) {
      EXPECT_EQ(s.status, 1);
    }
    EXPECT_EQ(con.output(), std::string(c.text) + "\n");  // the message, then RETURN echoed
    EXPECT_EQ(con.remaining(), 0u);
  }
}

TEST(Stabit1, DividesTheDeviationsByTheirSpline) {
  const int32_t n = 120;
  std::vector<float> x;
  std::vector<int32_t> count;
  chronology(n, x, count);
  // Deviations growing with time, and two empty years.
  for (int32_t i = 0; i < n; ++i) x[i] = 1.0f + (x[i] - 1.0f) * (0.3f + float(i) / 40.0f);
  count[5] = count[6] = 0;
  x[5] = x[6] = 1.0f;
  const std::vector<float> x0 = x;

  // Independent road in double: mean and sd over the years with series,
  // absolute deviations, their 30-year spline, signed ratios rescaled.
  double m = 0, ss = 0;
  int used = 0;
  for (int32_t i = 0; i < n; ++i)
    if (count[i] > 0) m += x0[i], ++used;
  m /= used;
  for (int32_t i = 0; i < n; ++i)
    if (count[i] > 0) ss += (x0[i] - m) * (x0[i] - m);
  const double s = std::sqrt(ss / (used - 1));
  std::vector<float> dev(n), want_curve(n);
  for (int32_t i = 0; i < n; ++i) dev[i] = count[i] > 0 ? float(std::fabs(x0[i] - m)) : x0[i];
  ScriptConsole con;
  float p;
  spline(n, dev.data(), want_curve.data(), p, 30, con);
  std::vector<double> r(n);
  double rm = 0, rss = 0;
  for (int32_t i = 0; i < n; ++i)
    if (count[i] > 0) r[i] = (x0[i] < m ? -1 : 1) * dev[i] / double(want_curve[i]), rm += r[i];
  rm /= used;
  for (int32_t i = 0; i < n; ++i)
    if (count[i] > 0) rss += (r[i] - rm) * (r[i] - rm);
  const double rs = std::sqrt(rss / (used - 1));

  std::vector<float> curve(n), y = x0;
  int32_t stiff = -25;  // 25% of 120 years: 30
  EXPECT_TRUE(stabit1(x.data(), curve.data(), y.data(), count.data(), n, stiff, kMaxYears, con));
  EXPECT_EQ(stiff, 30);
  for (int32_t i = 0; i < n; ++i) {
    if (count[i] == 0) {
      EXPECT_EQ(y[i], x0[i]) << i;
      continue;
    }
    EXPECT_NEAR(x[i], dev[i], 2e-6) << i;
    EXPECT_NEAR(curve[i], want_curve[i], 2e-5) << i;
    EXPECT_NEAR(y[i], std::max(0.0, (r[i] - rm) / rs * s + m), 5e-4) << i;
    EXPECT_GE(y[i], 0.0f);
  }
}

TEST(Stabit1, ConstantOrShortChronologyStays) {
  ScriptConsole con;
  // A constant chronology: deviations 0, spline 0, nothing to divide by.
  std::vector<float> x(40, 1.0f), y(40, 1.0f), curve(40);
  std::vector<int32_t> count(40, 5);
  int32_t stiff = 20;
  EXPECT_FALSE(stabit1(x.data(), curve.data(), y.data(), count.data(), 40, stiff, kMaxYears, con));
  for (float v : y) EXPECT_EQ(v, 1.0f);
  EXPECT_NE(con.output().find("variance not stabilized"), std::string::npos);
  // Three years: the spline refuses (-9998).
  con.clear_output();
  float x3[3] = {0.5f, 1.0f, 1.7f}, y3[3] = {0.5f, 1.0f, 1.7f}, c3[3];
  const int32_t n3[3] = {2, 3, 2};
  EXPECT_FALSE(stabit1(x3, c3, y3, n3, 3, stiff, kMaxYears, con));
  EXPECT_EQ(y3[0], 0.5f);
  EXPECT_EQ(y3[2], 1.7f);
}

TEST(Stabit, KeepsTheMeanAndSpreadOfTheWellReplicatedYears) {
  const int32_t n = 90;
  std::vector<float> x;
  std::vector<int32_t> count;
  chronology(n, x, count);
  for (int32_t i = 0; i < n; ++i) x[i] = 2.0f + (x[i] - 1.0f) * (0.5f + float(i) / 30.0f);
  // More than n/3 values with count above 3: their mean and sd rule.
  double m = 0, ss = 0;
  int deep = 0;
  for (int32_t i = 0; i < n; ++i)
    if (count[i] > 3) m += x[i], ++deep;
  ASSERT_GT(deep, n / 3);
  m /= deep;
  for (int32_t i = 0; i < n; ++i)
    if (count[i] > 3) ss += (x[i] - m) * (x[i] - m);
  const double s = std::sqrt(ss / (deep - 1));

  std::vector<float> y(n), curve(n);
  int32_t stiff = 20;
  ScriptConsole con;
  EXPECT_TRUE(stabit(x.data(), curve.data(), y.data(), count.data(), n, stiff, con));
  double ym = 0, yss = 0;
  for (float v : y) ym += v;
  ym /= n;
  for (float v : y) yss += (v - ym) * (v - ym);
  EXPECT_NEAR(ym, m, 1e-4);
  EXPECT_NEAR(std::sqrt(yss / (n - 1)), s, 1e-4);
  for (float v : curve) EXPECT_GT(v, 0.0f);
}

class StabcrnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tovrin_stab_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string run(int32_t n, int32_t code, float rbar, int32_t listing, std::vector<float>& chron,
                  bool& changed) {
    std::vector<int32_t> count;
    std::vector<float> x;
    chronology(n, x, count);
    chron = x;
    return run_on(count, code, rbar, listing, chron, changed);
  }
  // The same on a given chronology (in and out) with its sample depth.
  std::string run_on(std::vector<int32_t>& count, int32_t code, float rbar, int32_t listing,
                     std::vector<float>& chron, bool& changed) {
    const int32_t n = int32_t(chron.size());
    ScriptConsole con;
    Units units(con);
    const std::string path = (dir_ / "out.txt").string();
    EXPECT_TRUE(units.create_fresh(kReportUnit, path));
    std::vector<float> wx(n), wc(n);
    changed = stabcrn({chron, count, 1801, rbar, code, listing}, wx, wc, units);
    units.close(kReportUnit);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

TEST_F(StabcrnTest, ReportLines) {
  const std::string rbar_done = "\n           *** variance stabilized with gulmet rbar-weighted method ***\n";
  const std::string rbar_not = "\n          *** gulmet rbar-weighted stabilization not done: rbar.lt.0 ***\n";
  const std::string spline = "\n                 *** variance stabilized with spline curve fit ***\n";
  const std::string before = "\n                  *** series before variance stabilization ***\n";
  const std::string after = "\n\n             *** curve fit and series after variance stabilization ***\n";
  struct Case {
    int32_t n, code;
    float rbar;
    int32_t listing;
    std::string report;
    bool changed;
  };
  const Case cases[] = {
      {100, 1, 0.3f, 1, rbar_done, true},
      {100, 2, 0.3f, 1, rbar_done, true},  // 2 runs the rbar-weighted method only
      {100, 1, -0.2f, 2, rbar_not, false},
      {100, 1, 0.3f, 0, "", true},

      {100, 30, 0.3f, 1, spline, true},
  };
  for (const Case& c : cases) {
    std::vector<float> chron;
    bool changed = false;
    EXPECT_EQ(run(c.n, c.code, c.rbar, c.listing, chron, changed), c.report) << "code " << c.code;
    EXPECT_EQ(changed, c.changed) << "code " << c.code;
  }
}

TEST_F(StabcrnTest, TextPlotsBeforeAndAfterAtListingFour) {
  // Ten years 1801-1810 of constant depth: width 5 (n < 101); 11/5 = 2 blocks,
  // the last year 1810 a multiple of 10 -> one block, 1801-1805, labelled 1800.
  // Its chronology mean is (0.8 + 1.2 + 1.0 + 0.9 + 1.1)/5 = 1.00, the curve 1.
  // One block: both scales 0, every mark at its strip's start, no "|".
  // Constant depth leaves the chronology as it was, so the block after the
  // stabilization shows the same numbers; the curve is set to 1 again.
  const std::vector<std::string> plot = {
      "",
      "         ***  5-year means of measurements, curve fit (x), and indices ***",
      "",
      "        msmt curve                                    index",
      "  year means means                                    means",
      "",
      "  1800  1.00  1.00  0                                  1.00  0                    "};
  const std::string rbar_line = "           *** variance stabilized with gulmet rbar-weighted method ***";
  const std::string before = "                  *** series before variance stabilization ***";
  const std::string after = "             *** curve fit and series after variance stabilization ***";
  std::vector<std::string> want = {"", rbar_line, "", before};
  want.insert(want.end(), plot.begin(), plot.end());
  for (const std::string& l : {std::string(), std::string(), after}) want.push_back(l);
  want.insert(want.end(), plot.begin(), plot.end());

  std::vector<float> chron = {0.8f, 1.2f, 1.0f, 0.9f, 1.1f, 0.7f, 1.3f, 1.0f, 1.0f, 1.0f};
  std::vector<int32_t> count(10, 5);
  bool changed = false;
  std::stringstream text(run_on(count, 1, 0.3f, 4, chron, changed));
  std::vector<std::string> got;
  for (std::string l; std::getline(text, l);) got.push_back(l);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(changed);

  // The spline method: the period line stands before the plot after it.
  // 300 years: width 10; value -50 runs a 150-year spline.
  std::vector<float> x;
  std::vector<int32_t> depth;
  chronology(300, x, depth);
  const std::string report = run_on(depth, -50, 0.3f, 4, x, changed);
  const auto period = report.find("spline curve fit used:   150  years\n");
  const auto head2 = report.find("*** 10-year means", report.find("series after"));
  ASSERT_NE(period, std::string::npos);
  ASSERT_NE(head2, std::string::npos);
  EXPECT_LT(period, head2);
  EXPECT_NE(report.find("*** 10-year means"), head2);  // one plot before as well
}

TEST_F(StabcrnTest, NegativeRbarLeavesTheChronology) {
  std::vector<float> chron, x;
  std::vector<int32_t> count;
  chronology(60, x, count);
  bool changed = true;
  run(60, 1, -0.5f, 1, chron, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(chron, x);
}

}  // namespace
}  // namespace tovrin
