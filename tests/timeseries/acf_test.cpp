#include "timeseries/acf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tovrin {
namespace {

TEST(Acf, ShortSeriesByHand) {
  // 2, 4, 6, 8, 10: deviations -4,-2,0,2,4, sum of squares 40, N 5.
  std::vector<float> x{2, 4, 6, 8, 10};
  std::vector<int32_t> mask(5, 1);
  float ac[5], pac[5], bnd[5];
  acf1(x.data(), mask.data(), 5, 4, ac, pac, bnd);
  // Lag products 8+0+0+8 = 16, 0-4+0 = -4, -8-8 = -16, -16, none; each / 40.
  EXPECT_NEAR(ac[0], 0.4, 1e-6);
  EXPECT_NEAR(ac[1], -0.1, 1e-6);
  EXPECT_NEAR(ac[2], -0.4, 1e-6);
  EXPECT_NEAR(ac[3], -0.4, 1e-6);
  EXPECT_NEAR(ac[4], 0.0, 1e-6);
  // pacf(2) = (r2 - r1²) / (1 - r1²) = -0.26 / 0.84 = -13/42; order-2
  // coefficients 11/21 and -13/42; pacf(3) = (-9.4/42) / (31.9/42).
  EXPECT_NEAR(pac[0], 0.4, 1e-6);
  EXPECT_NEAR(pac[1], -13.0 / 42.0, 1e-6);
  EXPECT_NEAR(pac[2], -9.4 / 31.9, 1e-6);
  // Bounds 2/sqrt(5) widened by 1 + 2 (r1² + ...).
  EXPECT_NEAR(bnd[0], 2 / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(bnd[1], 2 * std::sqrt(1.32) / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(bnd[2], 2 * std::sqrt(1.34) / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(bnd[3], 2 * std::sqrt(1.66) / std::sqrt(5.0), 1e-6);
  for (int t = 0; t < 5; ++t) EXPECT_NEAR(x[t], 2.0f * (t + 1), 1e-5);

  // The same without a mask.
  float ac2[5], pac2[5], bnd2[5];
  acf(x.data(), 5, 4, ac2, pac2, bnd2);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(ac[k], ac2[k]);
    EXPECT_EQ(pac[k], pac2[k]);
    EXPECT_EQ(bnd[k], bnd2[k]);
  }
}

TEST(Acf, MaskedYearLeavesItsPairsOut) {
  // Used values 1, 3, 2, 4, 5: mean 3, deviations -2, 0, -1, 1, 2, sum of
  // squares 10, N 5. Lag 1 pairs (3,1) (5,4) (2... see below).
  std::vector<float> x{1, 3, 99, 2, 4, 5};
  std::vector<int32_t> mask{1, 1, 0, 1, 1, 1};
  float ac[3], pac[3], bnd[3];
  acf1(x.data(), mask.data(), 6, 2, ac, pac, bnd);
  // Lag 1: 0*(-2) + 1*(-1) + 2*1 = 1 -> 1/10. Lag 2: (-1)*0 + 2*(-1) = -2 -> -0.2.
  // Lag 3: (-1)(-2) + 1*0 = 2 -> 0.2 (the pair (5,2) touches the empty year).
  EXPECT_NEAR(ac[0], 0.1, 1e-6);
  EXPECT_NEAR(ac[1], -0.2, 1e-6);
  EXPECT_NEAR(ac[2], 0.2, 1e-6);
  EXPECT_NEAR(bnd[0], 2 / std::sqrt(5.0), 1e-6);
  EXPECT_EQ(x[2], 99.0f);
  EXPECT_NEAR(x[5], 5.0f, 1e-5);
}

TEST(Acf, ConstantSeriesIsLeftIntact) {
  // No spread: nothing to standardise by. The series must survive the call.
  std::vector<float> x{1, 1, 1, 0};
  std::vector<int32_t> mask{2, 2, 2, 0};
  float ac[3], pac[3], bnd[3];
  acf1(x.data(), mask.data(), 4, 2, ac, pac, bnd);
  EXPECT_EQ(x, (std::vector<float>{1, 1, 1, 0}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ac[k], 0.0f);
    EXPECT_EQ(pac[k], 0.0f);
    EXPECT_NEAR(bnd[k], 2 / std::sqrt(3.0), 1e-6);
  }
}

TEST(Acf, WhiteNoiseBounds) {
  std::mt19937 gen(17);
  std::normal_distribution<float> e(1.0f, 0.2f);
  std::vector<float> x(400);
  for (auto& v : x) v = e(gen);
  std::vector<int32_t> mask(400, 2);
  float ac[11], pac[11], bnd[11];
  acf1(x.data(), mask.data(), 400, 10, ac, pac, bnd);
  EXPECT_NEAR(bnd[0], 0.1, 1e-7);  // 2 / sqrt(400)
  for (int k = 1; k < 11; ++k) {
    EXPECT_GT(bnd[k], bnd[k - 1]);
    EXPECT_LT(bnd[k], 0.11);
  }
}

TEST(Acf, PartialAutocorrelationsSumBeforeTheySubtract) {
  // Each partial autocorrelation is (r(k) - S1) / (1 - S2) with the two sums
  // S1 = sum phi(j) r(k-j) and S2 = sum phi(j) r(j) formed first, in 32-bit
  // reals. Redone here from the returned autocorrelations, element by
  // element, on several series: the results agree to the last bit.
  std::mt19937 gen(20261214);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  for (int rep = 0; rep < 50; ++rep) {
    std::vector<float> x(120);
    float prev = 0.0f;
    for (float& v : x) v = prev = 0.6f * prev + noise(gen);
    std::vector<int32_t> mask(x.size(), 1);
    float r[11], pac[11], bnd[11];
    acf1(x.data(), mask.data(), int(x.size()), 10, r, pac, bnd);
    float phi[11] = {r[0]};
    ASSERT_EQ(pac[0], r[0]);
    for (int k = 2; k <= 11; ++k) {
      float s1 = 0.0f, s2 = 0.0f;
      for (int j = 1; j < k; ++j) {
        s1 += phi[j - 1] * r[k - j - 1];
        s2 += phi[j - 1] * r[j - 1];
      }
      const float want = (r[k - 1] - s1) / (1.0f - s2);
      ASSERT_EQ(pac[k - 1], want) << "series " << rep << " lag " << k;
      float next[11];
      for (int j = 1; j < k; ++j) next[j - 1] = phi[j - 1] - want * phi[k - j - 1];
      for (int j = 1; j < k; ++j) phi[j - 1] = next[j - 1];
      phi[k - 1] = want;
    }
  }
}

}  // namespace
}  // namespace tovrin
