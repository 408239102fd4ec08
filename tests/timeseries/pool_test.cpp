#include "timeseries/pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "timeseries/own_folder.h"

namespace tovrin {
namespace {

// A series store with the given series (first year, values) aligned on the
// span starting at y0.
std::unique_ptr<Tsi1> store(int32_t y0, const std::vector<std::pair<int32_t, std::vector<float>>>& series) {
  auto t = std::make_unique<Tsi1>();
  t->nc = int32_t(series.size());
  int32_t last = y0;
  for (int32_t j = 1; j <= t->nc; ++j) {
    const auto& [first, v] = series[std::size_t(j - 1)];
    t->d(j, ify) = first;
    t->d(j, ily) = first + int32_t(v.size()) - 1;
    last = std::max(last, t->d(j, ily));
    for (std::size_t i = 0; i < v.size(); ++i) t->at(first - y0 + 1 + int(i), j) = v[i];
  }
  t->d(t->nc + 1, ify) = y0;
  t->d(t->nc + 1, ily) = last;
  return t;
}

std::vector<float> noise(int n, unsigned seed, double phi = 0.0) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> e(0.0, 1.0);
  std::vector<float> x;
  double prev = 0.0;
  for (int t = 0; t < n; ++t) {
    prev = phi * prev + e(gen);
    x.push_back(float(1.0 + 0.3 * prev));
  }
  return x;
}

// The pooled sums straight from their definition: every flagged series j
// and every series i, products x(i, t+k) x(j, t) over the common years.
void brute_sums(const Tsi1& t, const std::vector<int32_t>& take, double c[11]) {
  const int32_t y0 = t.d(t.nc + 1, ify);
  for (int k = 0; k <= 10; ++k) {
    c[k] = 0.0;
    for (int32_t j = 1; j <= t.nc; ++j) {
      if (take[std::size_t(j - 1)] < 2) continue;
      for (int32_t i = 1; i <= t.nc; ++i) {
        if (take[std::size_t(i - 1)] < 1) continue;
        const int32_t s = std::max(t.d(i, ify), t.d(j, ify)), e = std::min(t.d(i, ily), t.d(j, ily));
        for (int32_t y = s; y <= e - k; ++y)
          c[k] += double(t.at(y + k - y0 + 1, i)) * double(t.at(y - y0 + 1, j));
      }
    }
  }
}

TEST(Pool, SumsMatchThePairwiseDefinition) {
  // overlapping, nested and disjoint series, one that only partners
  auto t = store(1900, {{1900, noise(60, 1)}, {1920, noise(30, 2)}, {1905, noise(7, 3)},
                        {1970, noise(25, 4)}, {1950, noise(40, 5)}});
  const std::vector<int32_t> take{2, 2, 2, 2, 1};
  double brute[11];
  const auto fast = pooled_sums(*t, t->nc, take);
  brute_sums(*t, take, brute);
  for (int k = 0; k <= 10; ++k) EXPECT_NEAR(fast[k], brute[k], 1e-9 * std::abs(brute[0])) << k;
}

TEST(Pool, DisjointSeriesAddNoCrossTerms) {
  const auto a = noise(40, 7), b = noise(35, 8);
  auto both = store(1800, {{1800, a}, {1850, b}});
  auto only_a = store(1800, {{1800, a}});
  auto only_b = store(1850, {{1850, b}});
  const std::vector<int32_t> two{2, 2}, one{2};
  const auto cb = pooled_sums(*both, 2, two), ca = pooled_sums(*only_a, 1, one), cc = pooled_sums(*only_b, 1, one);
  for (int k = 0; k <= 10; ++k) EXPECT_NEAR(cb[k], ca[k] + cc[k], 1e-9 * cb[0]) << k;
}

// One series, order 3 fixed: the Yule-Walker fit of the centred series,
// solved here directly from the 3 x 3 Toeplitz system of its
// autocovariances c(k) = sum x(t+k) x(t), in 64-bit by Cramer's rule.
TEST(Pool, OneSeriesIsItsYuleWalkerFit) {
  const OwnFolder folder;
  const auto x = noise(300, 11, 0.6);
  auto t = store(1700, {{1700, x}});
  ScriptConsole con;
  Units units(con);
  ASSERT_TRUE(units.create_fresh(kReportUnit, folder.file("pool_yw_report.txt")));
  ICommands ic;
  ic.pooled_ar_order() = 3;
  const std::vector<int32_t> flags{1};
  const ArModel m = pool(*t, 1, 300, flags, ic, units).model;

  double mean = 0.0;
  for (float v : x) mean += v;
  mean /= 300.0;
  double c[4] = {};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i + k < 300; ++i) c[k] += (x[std::size_t(i + k)] - mean) * (x[std::size_t(i)] - mean);
  auto det3 = [](double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  double r[3][3] = {{c[0], c[1], c[2]}, {c[1], c[0], c[1]}, {c[2], c[1], c[0]}};
  const double rhs[3] = {c[1], c[2], c[3]};
  const double d = det3(r);
  ASSERT_EQ(m.order, 3);
  double rsq = 0.0;
  for (int col = 0; col < 3; ++col) {
    double ri[3][3];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) ri[a][b] = b == col ? rhs[a] : r[a][b];
    const double phi = det3(ri) / d;
    EXPECT_NEAR(m.coef[std::size_t(col)], phi, 2e-4) << col;
    rsq += phi * c[col + 1] / c[0];
  }
  EXPECT_NEAR(m.rsq, rsq, 2e-4);
  EXPECT_NEAR(m.vif, 1.0 / (1.0 - rsq), 1e-3);
  // pool leaves the series centred over its own years
  double s = 0.0;
  for (int i = 1; i <= 300; ++i) s += t->at(i, 1);
  EXPECT_NEAR(s / 300.0, 0.0, 1e-5);
  EXPECT_EQ(t->at(301, 1), kMissing);
}

// The three order rules over constructed AIC traces.
TEST(Pool, OrderRules) {
  struct Case {
    float aic[11];
    int32_t ipp, order;
    const char* why;
  };
  const Case cases[] = {
      {{10, 11, 9, 9.5f, 8, 7, 7, 7, 7, 7, 7}, 0, 2, "a rise before any order was taken does not stop"},
      {{10, 9, 9, 8, 8.5f, 1, 1, 1, 1, 1, 1}, 0, 3, "equal values go on; the first rise stops"},
      {{10, 9, 9, 8, 8.5f, 1, 1, 1, 1, 1, 1}, -1, 10, "full minimum, the higher order on a tie"},
      {{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, -1, 0, "nothing at or below AIC(0)"},
      {{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 3, 3, "fixed order whatever the trace"},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0, 10, "falling to the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(pooled_order(c.aic, c.ipp), c.order) << c.why;
}

// Order 1 with phi = 0.5: psi(t) = 0.5^t.
TEST(Pool, ImpulseResponseOfOrderOne) {
  ArModel m;
  m.order = 1;
  m.coef[0] = 0.5f;
  float psi[51];
  impulse_response(m, psi);
  for (int t = 0; t <= 50; ++t) EXPECT_FLOAT_EQ(psi[t], std::pow(0.5f, float(t))) << t;
}

// Constant series (c(0) = 0): order 0 and a report without NaN; a series
// that starts before the span is left out with its console line.
TEST(Pool, DegenerateInputs) {
  const OwnFolder folder;
  ScriptConsole con;
  Units units(con);
  ICommands ic;
  auto t = store(1900, {{1900, std::vector<float>(50, 1.0f)}});
  std::vector<int32_t> flags{1, 1};
  ASSERT_TRUE(units.create_fresh(kReportUnit, folder.file("pool_report.txt")));
  ArModel m = pool(*t, 1, 50, flags, ic, units).model;
  EXPECT_EQ(m.order, 0);
  EXPECT_EQ(m.rsq, 0.0f);
  EXPECT_EQ(m.vif, 1.0f);
  EXPECT_EQ(units.name(kReportUnit).empty(), false);

  auto u = store(1900, {{1900, noise(80, 3, 0.5)}, {1950, noise(30, 4)}});
  u->d(2, ify) = 1890;  // now before the span
  m = pool(*u, 2, 80, flags, ic, units).model;
  EXPECT_NE(con.output().find(" error in pool: iskp =  -10\n"), std::string::npos);
  EXPECT_EQ(u->at(61, 2), noise(30, 4)[10]);  // left as it was, not centred
}

}  // namespace
}  // namespace tovrin
