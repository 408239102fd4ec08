#include "timeseries/qn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tovrin {
namespace {

// Qn of 1..10: h = 6, k = 15; the distances are nine 1s and eight 2s, so the
// 15th smallest is 2, times 10/13.8 x 2.2219 = 3.220145.
TEST(Qn, OneToTen) {
  std::vector<float> x(10);
  for (int i = 0; i < 10; ++i) x[std::size_t(i)] = float(10 - i);  // any order
  EXPECT_NEAR(qn(x), 3.220145f, 2e-6);
  const std::vector<float> two{0.0f, 1.0f};
  EXPECT_NEAR(qn(two), 0.399f * 2.2219f, 1e-7);
  // more than half of the values equal: the answer is 0
  const std::vector<float> flat{5, 5, 5, 5, 5, 1, 9};
  EXPECT_EQ(qn(flat), 0.0f);
  EXPECT_EQ(qn({flat.data(), 1}), 0.0f);  // a one-year series has no distance
  // values that are not numbers leave no pair to measure: 0
  const std::vector<float> nans(40, std::nanf(""));
  EXPECT_EQ(qn(nans), 0.0f);
}

// Qn against the k-th smallest of all n(n-1)/2 distances, sorted here, for
// every n from 2 to 40 on random samples (with ties on some).
TEST(Qn, MatchesTheSortedDistances) {
  const float small[10] = {0, 0, 0.399f, 0.994f, 0.512f, 0.844f, 0.611f, 0.857f, 0.669f, 0.872f};
  std::mt19937 gen(7);
  std::normal_distribution<float> e(0.0f, 1.0f);
  for (int n = 2; n <= 40; ++n) {
    for (int trial = 0; trial < 3; ++trial) {
      std::vector<float> x(static_cast<std::size_t>(n));
      for (auto& v : x) v = trial == 2 ? float(int(3.0f * e(gen))) : e(gen);  // trial 2: ties
      std::vector<float> d;
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) d.push_back(std::abs(x[std::size_t(i)] - x[std::size_t(j)]));
      std::sort(d.begin(), d.end());
      const int h = n / 2 + 1, k = h * (h - 1) / 2;
      const float dn = n < 10 ? small[n] : n % 2 ? float(n) / (float(n) + 1.4f) : float(n) / (float(n) + 3.8f);
      const float expected = dn * 2.2219f * d[std::size_t(k - 1)];
      EXPECT_NEAR(qn(x), expected, 1e-5f * std::max(1.0f, expected)) << "n = " << n << " trial " << trial;
    }
  }
}

TEST(Qn, Helpers) {
  float a[3] = {1, 2, 3};
  int32_t w[3] = {1, 1, 5};
  EXPECT_EQ(whimed(a, w), 3.0f);
  float b[3] = {1, 2, 3};
  int32_t v[3] = {5, 1, 1};
  EXPECT_EQ(whimed(b, v), 1.0f);
  const float c[6] = {4, -1, 7, 3, 3, 0};
  EXPECT_EQ(pull(c, 1), -1.0f);
  EXPECT_EQ(pull(c, 6), 7.0f);
  EXPECT_EQ(pull(c, 4), 3.0f);
  EXPECT_EQ(c[0], 4.0f);  // not changed
  float y[6];
  sortq(c, y);
  EXPECT_EQ(std::vector<float>(y, y + 6), (std::vector<float>{-1, 0, 3, 3, 4, 7}));
}

}  // namespace
}  // namespace tovrin
