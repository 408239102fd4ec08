// The detrending pass over small fixtures.
#include "detrend/detrend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "detrend/store_fixture.h"
#include "driver/detrending.h"
#include "series/trread.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;


// A pass with its blocks and work arrays in a temporary folder.
class DetrendTest : public testing::StoreTest {
 public:
  void SetUp() override {
    StoreTest::SetUp();
    ic_.robust_detrend() = 1;
    ic_.index_method() = 1;
    ic_.mean_type() = 2;
    ic_.printout() = 1;
  }
  void run() {
    detrend({curve_.data(), w1_.data(), w3_.data(), w4_.data(), w5_.data(), record_, iw_.data()}, pass_, stats_, *t_,
            ic_, cmds_, units_, detrend_plots(ic_, cmds_, units_));
  }

  std::vector<float> curve_ = std::vector<float>(kMaxYears), w5_ = curve_;
  CurveRecord record_;
  int32_t pass_ = 1;  // the detrending pass
};

// line a + b t plus a saw c (+1 -1 -1 +1 ...) that is orthogonal to 1 and t
// over every 4 values, so the least-squares line of the values is a + b t.
std::vector<float> saw_line(int n, double a, double b, double c) {
  std::vector<float> v(n);
  const int s[4] = {1, -1, -1, 1};
  for (int i = 0; i < n; ++i) v[i] = float(a + b * (i + 1) + c * s[i % 4]);
  return v;
}

TEST_F(DetrendTest, LinesWithFallbackCurveTableAndIndices) {
  // pass option 5 (line of slope <= 0): the rising series falls back to its mean (6)
  ic_.curve_option(1) = 5;
  ic_.printout() = 2;
  add("SER01", 1901, saw_line(20, 3.0, -0.05, 0.25));
  add("SER02", 1907, saw_line(24, 1.0, 0.02, 0.05));
  add("SER03", 1911, saw_line(20, 2.0, -0.04, 0.1));
  finish(1901, 1930);
  run();

  const std::vector<std::string> want = {
      "",
      " |--------------- growth curve used for detrending tree-ring data --------------|",
      "   option",
      "     -5: variable span smoother         f(i) = variable span smooth",
      "     -4: lowess robust smoother         f(i) = lowess robust smooth",
      "     -3: median smoothing               f(i) = median sharp/smooth",
      "    -2:  regional curve detrending      f(i) = one age-aligned curve",
      "    -1:  first-differences              f(i) = y(i) - y(i-1)",
      "     1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
      "     2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
      "     3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i)) + d   (any d)",
      "     4:  linear regression (any slope)  f(i) = +/-c*t(i) + d",
      "     5:  linear regression (neg slope)  f(i) = -c*t(i) + d   ",
      "     6:  horizontal line through mean   f(i) = mean(y(i)) = d",
      "     7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
      "     8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
      "    >9:  cubic smoothing spline         fixed 50 pct variance cutoff",
      "   <-9:  cubic smoothing spline         pct n 50 pct variance cutoff",
      "",
      "   (a, b, c are coefficients, d is intercept or asymptote, p is pith offset)",
      "",
      " series   ident     option       a           b           c           d         p",
      // the lines 3 - 0.05 t and 2 - 0.04 t; the rising series' mean 1 + 0.02*12.5
      "     1   SER01         5     0.000000    0.000000   -0.050000    3.000000       0",
      "     2   SER02         5   --> curve fit option failed and changed to:     6",
      "     2   SER02         6     0.000000    0.000000    0.000000    1.250000       0",
      "     3   SER03         5     0.000000    0.000000   -0.040000    2.000000       0",
      "",
      " |-------------------- statistics of single tree-ring series -------------------|",
  };
  const auto got = report();
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + long(want.size())), want);

  // indices: each value over its line (full precision: no scratch files)
  const double a[3] = {3.0, 1.25, 2.0}, b[3] = {-0.05, 0.0, -0.04};
  const int first[3] = {1901, 1907, 1911};
  for (int j = 1; j <= 3; ++j) {
    const auto& v = series_[j - 1];
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double want_index = v[i] / (a[j - 1] + b[j - 1] * double(i + 1));
      EXPECT_NEAR(t_->at(first[j - 1] - 1900 + int(i), j), want_index, 2e-6) << j << " " << i;
    }
  }
  EXPECT_EQ(t_->d(1, idt), 5);
  EXPECT_EQ(t_->d(2, idt), 6);
  EXPECT_EQ(t_->d(3, idt), 5);
  EXPECT_EQ(t_->at(1, 2), kMissing);  // rows outside a series stay missing
  EXPECT_EQ(con_.output(), "\n first detrending of individual tree-ring series\n\n");
  EXPECT_FALSE(fs::exists("site_crv1.txt"));
  EXPECT_FALSE(fs::exists("index.tmp"));
}

TEST_F(DetrendTest, CurveFileInColumnsAndWithHeaderLines) {
  // the three series of the curve-table case, all marked for saving
  ic_.curve_option(1) = 5;
  add("SER01", 1901, saw_line(20, 3.0, -0.05, 0.25));
  add("SER02", 1907, saw_line(24, 1.0, 0.02, 0.05));
  add("SER03", 1911, saw_line(20, 2.0, -0.04, 0.1));
  finish(1901, 1930);
  for (int j = 1; j <= 3; ++j) t_->d(j, ics) = 1;
  ic_.save_layout() = 6;  // TAB-separated columns
  run();
  const auto lines = lines_of(("site_crv1.txt"));
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0], " year\tSER01   \tSER02   \tSER03   ");
  // 1901: 3 - 0.05; 1911: 3 - 0.05*11, the mean 1.25, 2 - 0.04; 1930: -, 1.25, 2 - 0.8
  EXPECT_EQ(lines[1], "  1901\t  2.9500\t -9.9900\t -9.9900");
  EXPECT_EQ(lines[11], "  1911\t  2.4500\t  1.2500\t  1.9600");
  EXPECT_EQ(lines[30], "  1930\t -9.9900\t  1.2500\t  1.2000");
  // saving the curves leaves the indices exact (never rounded to the 4
  // decimals of a file): 1911 of SER01 (t = 11, saw -1) is 3 - .55 - .25 = 2.2
  // over 2.45 = .897959
  EXPECT_NEAR(t_->at(11, 1), 2.2 / 2.45, 1e-6);
  EXPECT_FALSE(fs::exists("index.tmp"));
}

TEST_F(DetrendTest, CurveFileInATucsonLayoutStartsWithTheTaggedHeaderLines) {
  ic_.curve_option(1) = 6;
  ic_.save_layout() = 2;
  for (auto& h : cmds_.header) h.set("HEADER TEXT");
  add("SER01", 1901, saw_line(20, 3.0, -0.05, 0.25));
  finish(1901, 1920);
  t_->d(1, ics) = 1;
  run();
  const auto tucson = lines_of(("site_crv1.txt"));
  ASSERT_GT(tucson.size(), 3u);
  const std::string tagged = "HEADER TEXT" + std::string(68, ' ') + " crv1 ";
  for (int k = 0; k < 3; ++k) EXPECT_EQ(tucson[k], tagged) << k;
  EXPECT_EQ(tucson[3].substr(0, 6), "SER01 ");
}

TEST_F(DetrendTest, CurvesForTheMeanCurveLeaveTheIndicesExact) {
  // pass 2 with horizontal mean lines; option 19 = 1 asks for the mean of the curves
  pass_ = 2;
  ic_.curve_option(2) = 6;
  ic_.summary_plots() = 1;
  add("AA", 1901, {1.0f, 2.0f, 3.0f, 4.0f});               // mean 2.5
  add("BB", 1903, {0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f});   // mean 0.95
  finish(1901, 1908);
  run();
  // curves 2.5 (1901-1904) and 0.95 (1903-1908): arithmetic means per year
  const float want_mean[8] = {2.5f, 2.5f, 1.725f, 1.725f, 0.95f, 0.95f, 0.95f, 0.95f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(t_->mean_curve[i], want_mean[i], 1e-6) << i;
  EXPECT_EQ(ic_.mean_type(), 2);  // the mean type is restored
  // the indices as they were made, not rounded through a file:
  // 1/2.5 = .4, 0.7/0.95 = .736842, 1.1/0.95 = 1.157895
  EXPECT_FLOAT_EQ(t_->at(1, 1), 0.4f);
  EXPECT_NEAR(t_->at(3, 2), 0.7 / 0.95, 1e-6);
  EXPECT_NEAR(t_->at(7, 2), 1.1 / 0.95, 1e-6);
  EXPECT_EQ(t_->at(2, 2), kMissing);
  EXPECT_EQ(t_->at(5, 1), kMissing);
  EXPECT_EQ(t_->ident(2).view(), "BB      ");
  // option 18 = 0: neither file stays
  EXPECT_FALSE(fs::exists("site_crv2.txt"));
  EXPECT_FALSE(fs::exists("index.tmp"));
  // the curves with their mean are plotted; end of input at the plot's menu
  const std::string head = "\n second detrending of individual tree-ring series\n\n";
  EXPECT_EQ(con_.output().substr(0, head.size()), head);
  EXPECT_NE(con_.output().find("|************* plot options menu *************|"), std::string::npos);
}

// A user's files named like the pass's old scratch files: the curves and
// indices are kept in memory, so neither file is touched (the mean curve alone
// used to create and delete the curve file, and every save "index.tmp").
TEST_F(DetrendTest, ScratchKeepsAwayFromTheUsersFiles) {
  {
    std::ofstream("index.tmp") << "user data\n";
    std::ofstream("site_crv2.txt") << "user curves\n";
  }
  pass_ = 2;
  ic_.curve_option(2) = 6;
  ic_.summary_plots() = 1;
  add("AA", 1901, {1.0f, 2.0f, 3.0f, 4.0f});
  finish(1901, 1904);
  run();
  EXPECT_EQ(slurp("index.tmp"), "user data\n");
  EXPECT_EQ(slurp("site_crv2.txt"), "user curves\n");
}

TEST_F(DetrendTest, SmootherWindowsAndSplineLengthsInTheTable) {
  // windows as the pass prepares them on 100 values: -30 (percent) -> 30,
  // for the running median lowered to 29; 150 -> 100, which the running
  // median makes odd (99); a spline of -50 percent -> 50 years
  ic_.printout() = 2;
  std::vector<float> y(100);
  for (int i = 0; i < 100; ++i) y[i] = float(2.0 + 0.3 * std::sin(0.37 * i) - 0.01 * i);
  struct Case {
    int32_t option, parameter;
    std::string row;
  };
  const Case cases[] = {
      {-3, -30, "     1   M1        -3   29           median filter curve and window width"},
      {-3, 150, "     1   M1        -3   99           median filter curve and window width"},
      {-4, -30, "     1   M1        -4   30           lowess robust curve and window width"},
      {-4, 150, "     1   M1        -4  100           lowess robust curve and window width"},
      {-5, 5, "     1   M1        -5    5           friedman super smoother curve and alpha"},
      {-50, 0, "     1   M1        -50   50         smoothing spline curve and window width"},
      {30, 0, "     1   M1         30   30         smoothing spline curve and window width"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "site_out.txt"));
    t_->nc = 0;
    series_.clear();
    ic_.curve_option(1) = c.option;
    ic_.curve_param(1) = c.parameter;
    add("M1", 1901, y);
    finish(1901, 2000);
    run();
    const auto lines = report();
    ASSERT_GT(lines.size(), 23u);
    EXPECT_EQ(lines[21], " series   ident     option       a           b           c           d         p");
    EXPECT_EQ(lines[22], c.row) << c.option << " " << c.parameter;
    if (c.option == -5) {
      EXPECT_EQ(record_.asymptote, 5.0f);
    } else {
      EXPECT_EQ(record_.tag, float(std::stoi(c.row.substr(22, 5)))) << c.option;
    }
    EXPECT_EQ(t_->d(1, idt), c.option);
  }
}

TEST_F(DetrendTest, BlockMeansAfterEveryRowWithPrintoutFour) {
  ic_.curve_option(1) = 6;
  ic_.printout() = 4;
  add("P1", 1901, std::vector<float>(20, 1.0f));
  add("P2", 1901, std::vector<float>(20, 2.0f));
  finish(1901, 1920);
  run();
  const auto lines = report();
  int heads = 0, blocks = 0;
  for (const auto& l : lines) {
    heads += l.rfind(" series   ident     option", 0) == 0;
    blocks += l == "         ***  5-year means of measurements, curve fit (x), and indices ***";
  }
  EXPECT_EQ(heads, 2);
  EXPECT_EQ(blocks, 2);
}

// The questions of the refit dialogue as the console shows them.
const std::string kChangeQ = "\n change curve fit? y/<n>                    ==> ";
const std::string kGoOnQ = " continue interactive detrending? <y>/n     ==> ";
const std::string kNewOptionQ = "\n enter new option (h for help)              ==> ";
const std::string kTerminateQ =
    "\n the program will terminate now if\n you do not change the curve fit\n"
    " option to avoid a negative fit.\n is that what you really want? y/n          ==> ";
const std::string kOptionList =
    "\n you can change the current curve fit with any one of the following options:\n\n"
    "  -5:  friedman super smoother        lower alpha (0-9) gives more local fit\n"
    "  -4:  robust lowess smoother         integer percent or fixed length of n\n"
    "  -3:  median smoothing               must have odd window length\n"
    "   1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)\n"
    "   2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)\n"
    "   3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i)) + d   (any d)\n"
    "   4:  linear regression (any slope)  f(i) = +/-c*t(i) + d\n"
    "   5:  linear regression (neg slope)  f(i) = -c*t(i) + d   \n"
    "   6:  horizontal line through mean   f(i) = mean(y(i)) = d\n"
    "   7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d\n"
    "   8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d\n"
    "  >9:  cubic smoothing spline         fixed 50 pct variance cutoff\n"
    " <-9:  cubic smoothing spline         pct n 50 pct variance cutoff\n";
const std::string kNegativeNeg01 =
    "\n *** series: NEG01     growth curve goes negative! ***\n"
    " year:   1921   -0.050\n"
    " hit <ret> to display the dirty dog!\n";

// The plot of each fit ends with its plot-options menu.
const std::string kFitMenu =
    "\n\n               |************* plot options menu **************|\n"
    "               | replot             [0]  minor ticks y   [11] |\n"
    "               | background color   [1]  major ticks z   [12] |\n"
    "               | frame color        [2]  minor ticks z   [13] |\n"
    "               | text color         [3]  max. x          [14] |\n"
    "               | line color         [4]  min. x          [15] |\n"
    "               | curve  color       [5]  max. y          [16] |\n"
    "               | line style         [6]  min. y          [17] |\n"
    "               | curve width        [7]  max. z          [18] |\n"
    "               | major ticks x      [8]  min. z          [19] |\n"
    "               | minor ticks x      [9]  symbol type     [20] |\n"
    "               | major ticks y     [10]  symbol color    [21] |\n"
    "               |                                              |\n"
    "               |              reset options  [99]             |\n"
    "               |----------------------------------------------|\n"
    "               |    [s]ave   <[c]ontinue>  [n]o more plots    |\n"
    "               |______________________________________________|\n"
    "\n                enter option number > ";

// A question with the answer the scripted console echoes after it.
std::string ask(const std::string& question, const std::string& answer) {
  return question + answer + "\n";
}

TEST_F(DetrendTest, CurveReachingZeroEndsTheRunAtEndOfInput) {
  // line of any slope through 2.05 - 0.1 t: 0.05 at t = 20, -0.05 at t = 21 (1921);
  // a batch run without answers goes through the dialogue, which cannot keep
  // the line: end of input ends the run as "y" to the termination question
  ic_.curve_option(1) = 4;
  const std::vector<float> neg = saw_line(24, 2.05, -0.1, 0.01);
  add("NEG01", 1901, neg);
  finish(1901, 1924);
  try {
    run();
    ADD_FAILURE() << "the run goes on";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_EQ(con_.output(), "\n first detrending of individual tree-ring series\n\n" + kNegativeNeg01 +
                               kFitMenu + kChangeQ + kGoOnQ + kTerminateQ +
                               "\n okay, hasta la vista, baby!\n\n*** negative growth curve value ***\n");
  // no indices were formed from the line
  for (int i = 0; i < 24; ++i) EXPECT_EQ(t_->at(i + 1, 1), neg[i]) << i;
}

TEST_F(DetrendTest, NegativeCurveRefittedWithTheMeanAndThePassGoesOn) {
  ic_.curve_option(1) = 4;
  ic_.printout() = 2;
  // RETURN at the pause, c at the plot, y, option 6; the new fit is plotted
  // and asked about again: c, n, RETURN
  for (const char* a : {"", "c", "y", "6", "c", "n", ""}) con_.add(a);
  const std::vector<float> neg = saw_line(24, 2.05, -0.1, 0.01);
  add("NEG01", 1901, neg);
  add("SER02", 1901, saw_line(24, 3.0, -0.05, 0.1));
  finish(1901, 1924);
  run();
  EXPECT_EQ(con_.remaining(), 0u);
  EXPECT_EQ(con_.output(), "\n first detrending of individual tree-ring series\n\n" + kNegativeNeg01 +
                               "\n" + ask(kFitMenu, "c") + ask(kChangeQ, "y") + kOptionList +
                               ask(kNewOptionQ, "6") + ask(kFitMenu, "c") + ask(kChangeQ, "n") + ask(kGoOnQ, "") +
                               "\n first detrending of individual tree-ring series continued\n\n");
  EXPECT_EQ(t_->d(1, idt), 6);
  EXPECT_EQ(t_->d(2, idt), 4);
  // the saw sums to 0 over 24 values: mean 2.05 - 0.1 * 12.5 = 0.8; ratios y / 0.8
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(t_->at(i + 1, 1), neg[i] / 0.8, 1e-5) << i;
  // series 2 keeps its line 3 - 0.05 t: ratio at t = 1 is (2.95 + 0.1) / 2.95
  EXPECT_NEAR(t_->at(1, 2), 3.05 / 2.95, 1e-5);
  const auto lines = report();
  ASSERT_GE(lines.size(), 22u);
  // no row for the negative fit; after the user's y no heading before the row
  EXPECT_EQ(lines[20], "     1   NEG01         6     0.000000    0.000000    0.000000    0.800000       0");
  EXPECT_EQ(lines[21], "     2   SER02         4     0.000000    0.000000   -0.050000    3.000000       0");
}

TEST_F(DetrendTest, SuperSmootherAfterANegativeLineTakesAlphaFiveUnasked) {
  // 0.1 + 3 exp(-0.2 t) over 30 years: its least-squares line ends near -0.33
  ic_.curve_option(1) = 4;
  ic_.printout() = 2;
  for (const char* a : {"", "c", "y", "-5", "c", "n", ""}) con_.add(a);
  std::vector<float> y(30);
  for (int i = 0; i < 30; ++i) y[i] = float(0.1 + 3.0 * std::exp(-0.2 * (i + 1)));
  add("EXP01", 1901, y);
  finish(1901, 1930);
  run();
  EXPECT_EQ(con_.remaining(), 0u);
  EXPECT_EQ(con_.output().find("alpha already"), std::string::npos);
  EXPECT_EQ(t_->d(1, idt), -5);
  EXPECT_EQ(record_.asymptote, 5.0f);
  const auto lines = report();
  ASSERT_GE(lines.size(), 21u);
  EXPECT_EQ(lines[20], "     1   EXP01     -5    5           friedman super smoother curve and alpha");
}

TEST_F(DetrendTest, EndOfInputAtTheWindowQuestionKeepsTheCurve) {
  ic_.curve_option(1) = 4;
  ic_.interactive_detrend() = 2;
  for (const char* a : {"c", "y", "-3"}) con_.add(a);
  add("SER01", 1901, saw_line(24, 3.0, -0.05, 0.1));
  finish(1901, 1924);
  run();
  EXPECT_EQ(con_.output(),
            "\n first detrending of individual tree-ring series\n\n" + ask(kFitMenu, "c") + ask(kChangeQ, "y") +
                kOptionList + ask(kNewOptionQ, "-3") +
                "\n enter the new median window width\n fixed width: a positive odd integer >2\n"
                " and < the series length (  24) or a\n percent length: a negative integer\n"
                " between -1 and -100, inclusive             ==> " +
                kChangeQ + kGoOnQ);
  EXPECT_EQ(t_->d(1, idt), 4);
  EXPECT_NEAR(t_->at(1, 1), 3.05 / 2.95, 1e-5);  // the line 3 - 0.05 t stays
}

TEST_F(DetrendTest, OnlyYesAtTheTerminationQuestionDeletesTheChronologies) {
  ic_.curve_option(1) = 4;
  const std::vector<std::pair<int, std::string>> files = {
      {12, "site.ytab"}, {13, "site_crn.txt"}, {17, "site_err.txt"}, {30, "run_c30.txt"}, {39, "run_c39.txt"}};
  for (const auto& [unit, name] : files) ASSERT_TRUE(units_.create_fresh(unit, name));
  // RETURN, c at the plot, n, RETURN, n at the termination question: plot
  // and questions again; then c and empty answers: n, continue, and at the
  // termination question the plot and questions again; only y ends the run
  for (const char* a : {"", "c", "n", "", "n", "c", "", "", "", "c", "", "", "y"}) con_.add(a);
  add("NEG01", 1901, saw_line(24, 2.05, -0.1, 0.01));
  finish(1901, 1924);
  try {
    run();
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_EQ(con_.remaining(), 0u);
  EXPECT_EQ(con_.output(), "\n first detrending of individual tree-ring series\n\n" + kNegativeNeg01 +
                               "\n" + ask(kFitMenu, "c") + ask(kChangeQ, "n") + ask(kGoOnQ, "") +
                               ask(kTerminateQ, "n") + ask(kFitMenu, "c") + ask(kChangeQ, "") + ask(kGoOnQ, "") +
                               ask(kTerminateQ, "") + ask(kFitMenu, "c") + ask(kChangeQ, "") + ask(kGoOnQ, "") +
                               ask(kTerminateQ, "y") +
                               "\n okay, hasta la vista, baby!\n\n"
                               "*** negative growth curve value ***\n");
  for (const auto& [unit, name] : files) EXPECT_FALSE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::exists("site_out.txt"));  // the main report stays
}

TEST_F(DetrendTest, RefitAnswersThatAreRefusedOrAskedAgain) {
  // interactive detrend: x asks again, h shows the list, 9 0 -1 -7 are refused
  // with the list, an empty answer is n and keeps the pass's line
  ic_.curve_option(1) = 4;
  ic_.interactive_detrend() = 2;
  for (const char* a : {"c", "x", "h", "y", "9", "y", "0", "y", "-1", "y", "-7", "y", "h", "", ""})
    con_.add(a);
  add("SER01", 1901, saw_line(24, 3.0, -0.05, 0.1));
  finish(1901, 1924);
  run();
  EXPECT_EQ(con_.remaining(), 0u);
  std::string want = "\n first detrending of individual tree-ring series\n\n" + ask(kFitMenu, "c") +
                     ask(kChangeQ, "x") + ask(kChangeQ, "h") + kOptionList;
  for (const char* code : {"9", "0", "-1", "-7", "h"})
    want += ask(kChangeQ, "y") + kOptionList + ask(kNewOptionQ, code) + kOptionList;
  want += ask(kChangeQ, "") + ask(kGoOnQ, "");
  EXPECT_EQ(con_.output(), want);
  EXPECT_EQ(t_->d(1, idt), 4);
  EXPECT_NEAR(t_->at(1, 1), 3.05 / 2.95, 1e-5);  // (2.95 + 0.1) / (3 - 0.05)
}

TEST_F(DetrendTest, NoToContinueEndsTheDialogueForTheRestOfThePass) {
  ic_.curve_option(1) = 4;
  ic_.plot_curves(1) = 1;  // the pass's plot flag
  ic_.interactive_detrend() = 3;
  for (const char* a : {"c", "n", "n"}) con_.add(a);
  add("SER01", 1901, saw_line(24, 3.0, -0.05, 0.1));
  add("SER02", 1901, saw_line(24, 3.0, -0.05, 0.1));
  finish(1901, 1924);
  run();
  EXPECT_EQ(con_.output(),
            "\n first detrending of individual tree-ring series\n\n" + ask(kFitMenu, "c") +
                ask(kChangeQ, "n") + ask(kGoOnQ, "n"));
}

TEST_F(DetrendTest, WindowsAndAlphasOfANewSmoother) {
  ic_.curve_option(1) = 4;
  ic_.interactive_detrend() = 2;
  ic_.printout() = 2;
  std::vector<float> y(100);
  for (int i = 0; i < 100; ++i) y[i] = float(2.0 + 0.3 * std::sin(0.37 * i) - 0.01 * i);
  const std::string median =
      "\n enter the new median window width\n fixed width: a positive odd integer >2\n"
      " and < the series length ( 100) or a\n percent length: a negative integer\n"
      " between -1 and -100, inclusive             ==> ";
  const std::string lowess =
      "\n enter the new lowess window width\n fixed width: a positive integer >2\n"
      " and < the series length ( 100) or a\n percent length: a negative integer\n"
      " between -1 and -100, inclusive             ==> ";
  const std::string alpha =
      "\n a super smoother alpha = 9 is\n for a very stiff local fit. reduce\n"
      " it between 0-8 to increase the local fit\n where alpha = 0 is the most flexible fit\n"
      " so enter your alpha already!               ==> ";
  struct Case {
    int32_t option;
    std::vector<std::string> answers;  // to the window or alpha question
    std::vector<std::string> asked;    // the questions shown before each answer
    std::string row;
  };
  const Case cases[] = {
      // 30 percent of 100 = 30, even: 29 for the median
      {-3, {"-30"}, {median}, "     1   M1        -3   29           median filter curve and window width"},
      {-4, {"-30"}, {lowess}, "     1   M1        -4   30           lowess robust curve and window width"},
      // below -100 is -100: the whole series, made odd for the median
      {-3, {"-150"}, {median}, "     1   M1        -3   99           median filter curve and window width"},
      {-4, {"-150"}, {lowess}, "     1   M1        -4  100           lowess robust curve and window width"},
      // 2, 0 and unreadable answers ask again; 150 is cut to the 100 years
      {-3, {"2", "0", "w", "150"}, {median, median, median, median},
       "     1   M1        -3   99           median filter curve and window width"},
      {-4, {"150"}, {lowess}, "     1   M1        -4  100           lowess robust curve and window width"},
      {-3, {"8"}, {median}, "     1   M1        -3    7           median filter curve and window width"},
      {-5, {"12", "0"}, {alpha, "\n wake up! bad alpha: 12\n" + alpha},
       "     1   M1        -5    0           friedman super smoother curve and alpha"},
      {-5, {"9"}, {alpha}, "     1   M1        -5    9           friedman super smoother curve and alpha"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "site_out.txt"));
    con_.clear_output();
    t_->nc = 0;
    series_.clear();
    add("M1", 1901, y);
    finish(1901, 2000);
    con_.add("c");
    con_.add("y");
    con_.add(std::to_string(c.option));
    for (const std::string& a : c.answers) con_.add(a);
    con_.add("c");
    con_.add("n");
    con_.add("");
    run();
    EXPECT_EQ(con_.remaining(), 0u);
    std::string want = "\n first detrending of individual tree-ring series\n\n" + ask(kFitMenu, "c") +
                       ask(kChangeQ, "y") + kOptionList + ask(kNewOptionQ, std::to_string(c.option));
    for (std::size_t k = 0; k < c.answers.size(); ++k) want += ask(c.asked[k], c.answers[k]);
    want += ask(kFitMenu, "c") + ask(kChangeQ, "n") + ask(kGoOnQ, "");
    EXPECT_EQ(con_.output(), want)
        << c.option << " " << c.answers[0];
    const auto lines = report();
    ASSERT_GT(lines.size(), 23u);
    EXPECT_EQ(lines[23], c.row) << c.option << " " << c.answers[0];
    EXPECT_EQ(t_->d(1, idt), c.option);
  }
}

// first differences of a series that needs no spline fit to judge: the
// rescaled differences come back as indices of mean 1
TEST_F(DetrendTest, FirstDifferencesMoveTheSpanWhenEverySeriesLostItsFirstYear) {
  ic_.curve_option(1) = -1;
  std::vector<float> a(30), b(25);
  for (int i = 0; i < 30; ++i) a[i] = float(2.0 + 0.5 * std::sin(0.9 * i) - 0.02 * i);
  for (int i = 0; i < 25; ++i) b[i] = float(1.5 + 0.3 * std::cos(1.1 * i));
  add("A", 1901, a);
  add("B", 1906, b);
  finish(1901, 1930);
  run();
  // every series lost its first year: the span starts in 1902 and row 1 is 1902
  EXPECT_EQ(t_->d(3, ify), 1902);
  EXPECT_EQ(t_->d(3, ily), 1930);
  EXPECT_EQ(t_->d(1, ify), 1902);
  EXPECT_EQ(t_->d(2, ify), 1907);
  double s = 0;
  for (int r = 1; r <= 29; ++r) s += t_->at(r, 1);
  EXPECT_NEAR(s / 29, 1.0, 1e-5);
  EXPECT_NE(t_->at(1, 1), kMissing);
  EXPECT_EQ(t_->at(30, 1), kMissing);  // the former last row
  EXPECT_EQ(t_->at(5, 2), kMissing);   // 1906 has no difference
  EXPECT_NE(t_->at(6, 2), kMissing);   // 1907
  EXPECT_EQ(t_->d(1, idt), -1);
}

// The short series (4 values) cannot be differenced and keeps its mean line
// (option 6) and its first year; the span must not move, whichever series
// comes last.
void short_and_long(DetrendTest& f, bool short_first) {
  f.ic_.curve_option(1) = -1;
  std::vector<float> longer(20);
  for (int i = 0; i < 20; ++i) longer[i] = float(1.0 + 0.2 * std::sin(0.8 * i));
  const std::vector<float> shorter = {1.0f, 2.0f, 3.0f, 2.0f};
  if (short_first) {
    f.add("SHORT", 1901, shorter);
    f.add("LONG", 1901, longer);
  } else {
    f.add("LONG", 1901, longer);
    f.add("SHORT", 1901, shorter);
  }
  f.finish(1901, 1920);
  f.run();
  const int js = short_first ? 1 : 2, jl = 3 - js;
  EXPECT_EQ(f.t_->d(3, ify), 1901);
  EXPECT_EQ(f.t_->d(js, idt), 6);
  EXPECT_EQ(f.t_->d(jl, idt), -1);
  EXPECT_EQ(f.t_->d(jl, ify), 1902);
  EXPECT_FLOAT_EQ(f.t_->at(1, js), 0.5f);  // 1.0 / mean 2.0, still in 1901
  EXPECT_FLOAT_EQ(f.t_->at(4, js), 1.0f);  // 2.0 / 2.0 in 1904
  EXPECT_EQ(f.t_->at(1, jl), kMissing);
  EXPECT_NE(f.t_->at(2, jl), kMissing);
}

TEST_F(DetrendTest, FirstDifferencesKeepTheSpanWhenTheShortSeriesComesFirst) {
  short_and_long(*this, true);
}

TEST_F(DetrendTest, FirstDifferencesKeepTheSpanWhenTheShortSeriesComesLast) {
  short_and_long(*this, false);
}

TEST_F(DetrendTest, NegativeExponentialPassOverAWholeSite) {
  // the 35 series of co021.rwl, read by the data-file reader and aligned on
  // the span as the run driver does
  ASSERT_TRUE(units_.open_existing(kDataUnit, std::string(TOVRIN_FIXTURES) + "/co021.rwl"));
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "site_out.txt"));
  cmds_.set_in_code("mr");
  cmds_.batch_answer() = 'n';
  Field<85> title;
  trread(*t_, stats_, title.span(), {w1_, iw_}, units_, ic_, cmds_);
  ASSERT_EQ(t_->nc, 35);
  const int nc = t_->nc, span_first = t_->d(nc + 1, ify);
  for (int j = 1; j <= nc; ++j) {
    const int r0 = t_->d(j, ify) - span_first;  // rows to move down
    const int n = t_->d(j, ily) - t_->d(j, ify) + 1;
    float* c = t_->series(j);
    for (int i = n - 1; i >= 0; --i) c[i + r0] = c[i];
    for (int i = 0; i < r0; ++i) c[i] = kMissing;
    t_->d(j, ics) = 1;
  }
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "site_out.txt"));
  con_.clear_output();
  cmds_.set_name("co021.txt");
  ic_.curve_option(1) = 1;
  ic_.printout() = 2;
  ic_.save_layout() = 1;
  ic_.summary_plots() = 1;
  run();

  const auto lines = report();
  // one table row per series (the fallbacks after their failed-fit lines)
  int rows = 0, failed = 0;
  for (const auto& l : lines) {
    if (l.find("statistics of single tree-ring series") != std::string::npos) break;
    // "(t2,i5,3x,a8,i7,1x,4f12.6,i8)": 81 columns, the series number first
    if (l.size() == 81 && l.substr(1, 5).find_first_not_of(' ') != std::string::npos &&
        l.substr(1, 5).find_first_not_of(" 0123456789") == std::string::npos)
      ++rows;
    failed += l.find("--> curve fit option failed") != std::string::npos;
  }
  EXPECT_EQ(rows, 35);
  int option1 = 0;
  for (int j = 1; j <= nc; ++j) {
    EXPECT_TRUE(t_->d(j, idt) == 1 || t_->d(j, idt) == 4) << j;
    option1 += t_->d(j, idt) == 1;
  }
  EXPECT_EQ(nc - option1, failed);
  // ratio indices average about 1 in every series
  for (int j = 1; j <= nc; ++j) {
    const int r0 = t_->d(j, ify) - span_first + 1, n = t_->d(j, ily) - t_->d(j, ify) + 1;
    double m = 0;
    for (int i = 0; i < n; ++i) m += t_->at(r0 + i, j);
    EXPECT_NEAR(m / n, 1.0, 0.1) << j;
  }
  // the curve file: three tagged header lines and every series in ring-width lines
  const auto crv = lines_of(("co021_crv1.txt"));
  ASSERT_GT(crv.size(), 3u);
  EXPECT_EQ(crv[0].substr(79, 5), " crv1");
  std::set<std::string> ids;
  for (std::size_t k = 3; k < crv.size(); ++k) ids.insert(crv[k].substr(0, 6));
  EXPECT_EQ(ids.size(), 35u);
  // the mean curve spans the whole site
  const int years = t_->d(nc + 1, ily) - span_first + 1;
  for (int i = 0; i < years; ++i) EXPECT_GT(t_->mean_curve[std::size_t(i)], 0.0f) << i;
  EXPECT_FALSE(fs::exists("index.tmp"));
}

}  // namespace
}  // namespace tovrin
