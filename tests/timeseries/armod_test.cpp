#include "timeseries/armod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "driver/stages.h"
#include "series/stats.h"
#include "timeseries/own_folder.h"
#include "plots/recording.h"
#include "timeseries/memcof.h"
#include "timeseries/robar.h"

namespace tovrin {
namespace {

std::vector<float> ar1(int n, unsigned seed, double phi) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> e(0.0, 1.0);
  std::vector<float> x;
  double prev = 0.0;
  for (int t = -50; t < n; ++t) {
    prev = phi * prev + e(gen);
    if (t >= 0) x.push_back(float(0.2 * prev));
  }
  return x;
}

// Series (centred, as pool leaves them) in a store whose span starts at 1800.
struct Site {
  OwnFolder folder;  // first in, last out: the report is closed before it goes
  std::unique_ptr<Tsi1> t = std::make_unique<Tsi1>();
  std::unique_ptr<Tsi2> y = std::make_unique<Tsi2>();
  ArTable table;
  SeriesStats stats;
  ICommands ic;
  Commands cmd;
  ScriptConsole con;
  Units units{con};
  std::string report = folder.file("armod_report.txt");

  void add(int32_t first, const std::vector<float>& v) {
    const int32_t j = ++t->nc;
    t->ident(j).set("S" + std::to_string(j));
    t->d(j, ify) = first;
    t->d(j, ily) = first + int32_t(v.size()) - 1;
    for (std::size_t i = 0; i < v.size(); ++i) t->at(first - 1800 + 1 + int(i), j) = v[i];
  }
  std::string run(int32_t pooled) {
    t->d(t->nc + 1, ify) = 1800;
    t->d(t->nc + 1, ily) = 2100;
    EXPECT_TRUE(units.create_fresh(kReportUnit, report));
    // as the autoregression stage runs it, with its plots
    armod({*t, *y, 301, table, stats}, pooled, ic, cmd, units, ar_outlier_steps(*t, ic, cmd, units, {}));
    ar_outlier_counts(*y, 301, 1800, ic, cmd.name_view(), units);
    units.close(kReportUnit);
    std::ifstream in(report);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// 45 series with option 17 = 2: the model table's header stands before
// series 1, 20 and 40, each model line follows its series number.
TEST(Armod, ModelTableHeaderRepeats) {
  Site s;
  s.ic.ar_method() = 1;
  s.ic.printout() = 2;
  s.ic.series_ar_order() = 0;
  for (int j = 0; j < 45; ++j) s.add(1800 + j, ar1(120, unsigned(j + 1), 0.5));
  const auto l = lines_of(s.run(2));
  const std::string head = "     series    ident    order     rsq     t-1     t-2     t-3   .....    t-ip";
  std::vector<int> before;
  for (std::size_t i = 0; i + 1 < l.size(); ++i)
    if (l[i] == head) before.push_back(std::stoi(l[i + 1].substr(5, 5)));
  EXPECT_EQ(before, (std::vector<int>{1, 20, 40}));
  for (int32_t j = 1; j <= 45; ++j) EXPECT_EQ(s.table.row(j)[11], 2.0f) << j;
}

// Pooled order 0, option 11 = 0: each residual series is the centred series;
// a value 2 below the mean comes back as 0 (residual + 1 is never negative),
// values in range as residual + 1, the years outside the series untouched.
TEST(Armod, ResidualBelowMinusOneBecomesZero) {
  Site s;
  s.ic.ar_method() = 1;
  s.ic.printout() = 1;
  std::vector<float> v(30, 0.0f);
  v[10] = -2.0f;  // mean -2/30
  s.add(1810, v);
  s.run(0);
  EXPECT_EQ(s.t->at(11 + 10, 1), 0.0f);
  EXPECT_NEAR(s.t->at(11, 1), 1.0f + 2.0f / 30.0f, 1e-6);
  EXPECT_EQ(s.t->at(10, 1), kMissing);
  EXPECT_EQ(s.table.row(1)[11], 0.0f);
}

// Batch mode: the series' own ips chooses its order; ips = -1 takes the
// AICc order of that series (the same memcof fit made here), 2 gives order
// 2; each series keeps its own value in ips. An ips above 10 fits order 10.
TEST(Armod, BatchOrdersPerSeries) {
  Site s;
  s.ic.ar_method() = 1;
  s.ic.printout() = 2;
  s.ic.series_ar_order() = 0;
  s.cmd.batch_answer() = 'y';
  const auto a = ar1(200, 5, 0.7), b = ar1(200, 6, 0.2), c = ar1(200, 7, 0.4);
  s.add(1800, a), s.add(1820, b), s.add(1850, c);
  s.t->d(1, ips) = 2, s.t->d(2, ips) = -1, s.t->d(3, ips) = 31;
  s.run(4);
  std::vector<float> x = b, f(200), bb(200);
  const int32_t p = memcof(x, {11, -1}, {f, bb}).order;
  EXPECT_EQ(s.table.row(1)[11], 2.0f);
  EXPECT_EQ(s.table.row(2)[11], float(p));
  EXPECT_EQ(s.table.row(3)[11], 10.0f);
  EXPECT_EQ(s.t->d(1, ips), 2);
  EXPECT_EQ(s.t->d(2, ips), -1);
  EXPECT_EQ(s.t->d(3, ips), 31);
}

// Method 2 on a clean AR(1) series: the robust residuals stay close to the
// ordinary ones (cleaning shrinks a residual within three scales by at most
// 0.25%) and every ratio stays near 1. A spike in a weakly persistent series:
// its year's ratio moves far from 1 and is the only one the classification keeps.
TEST(Robar, RobustFitOfACleanSeriesAndOfASpike) {
  ScriptConsole con;
  RobarWork w;
  const auto clean = ar1(300, 21, 0.6);
  std::vector<float> x1 = clean, x2 = clean, c1(11), c2(11);
  ASSERT_EQ(robar(x1, w, {2, 1}, c1, 1, con).order, 1);
  ASSERT_EQ(robar(x2, w, {2, 1}, c2, 2, con).order, 1);
  EXPECT_NEAR(c2[0], c1[0], 0.05);
  double worst = 0.0;
  for (std::size_t t = 0; t < 300; ++t) worst = std::max(worst, double(std::abs(x2[t] - x1[t])));
  EXPECT_LT(worst, 0.05);
  for (std::size_t t = 0; t < 300; ++t) EXPECT_NEAR(w.r[2][t], 1.0f, 0.1f) << t;

  // weak persistence, so that the spike's echo in the next year's ordinary
  // residual (-phi x spike, about -0.1) stays within the counting limits
  std::vector<float> spiked = ar1(300, 22, 0.1);
  spiked[150] += 1.0f;  // about 5 residual standard deviations
  std::vector<float> x3 = spiked, c3(11);
  robar(x3, w, {2, 1}, c3, 2, con);
  EXPECT_EQ(w.r[3][150], spiked[150]);  // the series as passed in
  auto y = std::make_unique<Tsi2>();
  std::vector<float> ratio(w.r[2].begin(), w.r[2].begin() + 300);
  classify_outliers(ratio, *y, 1);
  for (int t = 0; t < 300; ++t) {
    EXPECT_EQ(y->at(t + 1, kPosOutlierColumn), t == 150 ? 1.0f : 0.0f) << t;
    EXPECT_EQ(y->at(t + 1, kNegOutlierColumn), 0.0f) << t;
    if (t != 150) {
      EXPECT_EQ(ratio[std::size_t(t)], 1.0f) << t;
    }
  }
  EXPECT_GT(ratio[150], 1.5f);
}

// The worked cases of the outlier classification and the fractions.
TEST(Armod, OutlierClassificationAndFractions) {
  auto y = std::make_unique<Tsi2>();
  // all ratios within 0.1 of 1: all become 1.0 and nothing is counted
  std::vector<float> near{1.05f, 0.95f, 1.09f, 0.92f, 1.0f};
  classify_outliers(near, *y, 1);
  EXPECT_EQ(near, std::vector<float>(5, 1.0f));
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(y->at(t, kNegOutlierColumn) + y->at(t, kPosOutlierColumn), 0.0f);

  // two years at 1.25 of 20: mean 1.025, d = 0.225 there: +1 each
  std::vector<float> two(20, 1.0f);
  two[3] = two[11] = 1.25f;
  classify_outliers(two, *y, 101);
  for (int t = 0; t < 20; ++t) {
    EXPECT_EQ(y->at(101 + t, kPosOutlierColumn), t == 3 || t == 11 ? 1.0f : 0.0f) << t;
    EXPECT_EQ(two[std::size_t(t)], t == 3 || t == 11 ? 1.25f : 1.0f) << t;
  }

  // a year where three series have negative outliers and one a positive
  // one, with 8 series present: -3, 1, -0.375, 0.125; a year without series
  // gets 0, whatever its counts say
  const float nabs[3] = {-3.0f, 0.0f, -1.0f}, pabs[3] = {1.0f, 0.0f, 2.0f};
  const int32_t present[3] = {8, 5, 0};
  float npct[3] = {9, 9, 9}, ppct[3] = {9, 9, 9};
  outlier_fractions(nabs, pabs, present, npct, ppct);
  EXPECT_EQ(npct[0], -0.375f);
  EXPECT_EQ(ppct[0], 0.125f);
  EXPECT_EQ(npct[1], 0.0f);
  EXPECT_EQ(ppct[1], 0.0f);
  EXPECT_EQ(npct[2], 0.0f);
  EXPECT_EQ(ppct[2], 0.0f);
}

// More than half of the residuals equal: the Qn scale is 0 and the passes
// clean nothing, so the robust fit equals the ordinary one (order 0 fixed:
// the residuals are the centred series) and every ratio is 1, never NaN.
TEST(Robar, ZeroScaleCleansNothing) {
  ScriptConsole con;
  RobarWork w;
  std::vector<float> x(40, 2.0f);
  x[5] = 7.0f, x[17] = -1.0f, x[30] = 3.5f;
  const std::vector<float> x0 = x;
  std::vector<float> coef(11);
  for (int32_t method : {2, 3}) {
    x = x0;
    EXPECT_EQ(robar(x, w, {1, 1}, coef, method, con).order, 0);
    const float mean = (2.0f * 37.0f + 7.0f - 1.0f + 3.5f) / 40.0f;
    for (std::size_t t = 0; t < 40; ++t) {
      EXPECT_NEAR(x[t], x0[t] - mean, 1e-5) << method << " " << t;
      EXPECT_NEAR(w.r[2][t], 1.0f, 1e-5) << method << " " << t;
    }
  }
}

// The coefficient slots beyond the order hold 0 after the fit, whatever they
// held before and whichever pass fitted a higher order: a series of a lower
// order adds 0, not an earlier pass's coefficient, to the coefficient
// summary of the model table.
TEST(Robar, NoCoefficientBeyondTheOrder) {
  ScriptConsole con;
  RobarWork w;
  std::vector<float> x0(60);
  for (std::size_t t = 0; t < x0.size(); ++t) x0[t] = 1.0f + 0.3f * std::sin(0.9f * float(t)) + (t == 20 ? 2.0f : 0.0f);
  for (int32_t method : {1, 2, 3}) {
    std::vector<float> x = x0, coef(12, 9.0f);
    const RobarFit fit = robar(x, w, {3, 1}, coef, method, con);
    ASSERT_EQ(fit.order, 2) << method;
    for (std::size_t q = 2; q < std::size_t(kMaxArOrder); ++q) EXPECT_EQ(coef[q], 0.0f) << method << " lag " << q + 1;
    EXPECT_NE(coef[0], 9.0f);
  }
}

// A series with a value that is not a number (forty rings of 0 over their
// curve of 0 once made one) is left out of the modelling with a console and
// a report line naming it: no model, its years missing, its statistics
// undefined; the other series is modelled as it would be alone.
TEST(Armod, SeriesWithAValueThatIsNotANumberIsLeftOut) {
  for (int32_t method : {1, 2, 3}) {
    Site alone, s;
    for (Site* site : {&alone, &s}) site->ic.ar_method() = method, site->ic.printout() = 2, site->ic.series_ar_order() = 1;
    const auto a = ar1(80, 9, 0.5);
    alone.add(1800, a);
    alone.run(1);
    std::vector<float> bad(40, std::nanf(""));
    bad[3] = 0.5f;
    s.add(1800, a);
    s.add(1820, bad);
    const std::string report = s.run(1);
    const std::string line =
        "\n *** series S2       left out of the autoregressive modelling: a value is not a finite number\n";
    EXPECT_NE(s.con.output().find(line), std::string::npos) << method;
    EXPECT_NE(report.find(line), std::string::npos) << method;
    EXPECT_EQ(s.table.row(2)[11], 0.0f) << method;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s.t->at(21 + i, 2), kMissing) << method << " " << i;
    EXPECT_EQ(s.stats.at(2, 2), kUndefined) << method;  // the mean
    for (int i = 0; i < 80; ++i) EXPECT_EQ(s.t->at(1 + i, 1), alone.t->at(1 + i, 1)) << method << " " << i;
  }
}

// Robust method with the outlier plots on: "n" at the third series' plot
// ends the per-series plots; the plot of all ratio series and the count plot
// still follow.
TEST(Armod, OutlierPlotsStopAtNo) {
  Site s;
  auto dev = std::make_shared<RecordingDevice>("xwin");
  s.units.attach_plot_device(dev);
  s.ic.ar_method() = 2;
  s.ic.printout() = 1;
  s.ic.plot_ar_outliers() = 1;
  for (int j = 0; j < 6; ++j) s.add(1800 + 10 * j, ar1(100, unsigned(40 + j), 0.4));
  for (const char* a : {"c", "c", "n", "c", "c"}) s.con.add(a);
  s.run(1);
  EXPECT_EQ(dev->pages(), 5);
  EXPECT_EQ(s.con.remaining(), 0u);
}

}  // namespace
}  // namespace tovrin
