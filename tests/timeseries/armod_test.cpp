#include "timeseries/armod.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "timeseries/memcof.h"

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
  std::unique_ptr<Tsi1> t = std::make_unique<Tsi1>();
  std::unique_ptr<Tsi2> y = std::make_unique<Tsi2>();
  ArTable table;
  SeriesStats stats;
  ICommands ic;
  Commands cmd;
  ScriptConsole con;
  Units units{con};
  std::string report = testing::TempDir() + "armod_report.txt";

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
    armod({*t, *y, 301, table, stats}, pooled, ic, cmd, units);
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
  std::vector<float> x = b, f(200), bb(200), prev(11), coef(11);
  int32_t p = -1;
  float rsq = 0.0f;
  memcof(x.data(), 200, 11, p, rsq, coef.data(), -1, f.data(), bb.data(), prev.data());
  EXPECT_EQ(s.table.row(1)[11], 2.0f);
  EXPECT_EQ(s.table.row(2)[11], float(p));
  EXPECT_EQ(s.table.row(3)[11], 10.0f);
  EXPECT_EQ(s.t->d(1, ips), 2);
  EXPECT_EQ(s.t->d(2, ips), -1);
  EXPECT_EQ(s.t->d(3, ips), 31);
}

}  // namespace
}  // namespace tovrin
