// The eigen decomposition against the plain loops it was sped up from: the
// same eigenvalues and eigenvectors to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "chronology/linalg.h"
#include "chronology/eigensteps.h"

namespace tovrin {
namespace {

// The plain road: each row and column sum of the reduction and the
// accumulation one element at a time, each rotation element by element down
// whole columns; the QL iteration and the ordering are the library's.
namespace plain {


// tred2, first half: Householder reduction of the lower triangle to
// tridiagonal form, off-diagonal in e[1..n-1] (e[0] = 0), the h of each row
// in d. Here a is taken row by row (element (i, j) at a[i * ld + j]), so that
// the sums along a row run along memory.
void tred2(int32_t n, int32_t ld, float* d, float* e, float* a) {
  auto A = [&](int32_t i, int32_t j) -> float& { return a[std::size_t(i) * std::size_t(ld) + std::size_t(j)]; };
  for (int32_t i = n - 1; i >= 1; --i) {
    const float h = householder(i, &A(i, 0), d, e);
    if (h == 0.0f) continue;
    const int32_t l = i;  // the elements 0 .. i-1
    float f = 0.0f, g = 0.0f;
    for (int32_t j = 0; j < l; ++j) {
      A(j, i) = A(i, j) / h;
      g = 0.0f;
      for (int32_t k = 0; k <= j; ++k) g += A(j, k) * A(i, k);
      for (int32_t k = j + 1; k < l; ++k) g += A(k, j) * A(i, k);
      e[j] = g / h;
      f += g * A(j, i);
    }
    const float hh = f / (h + h);
    for (int32_t j = 0; j < l; ++j) {
      f = A(i, j);
      g = e[j] - hh * f;
      e[j] = g;
      for (int32_t k = 0; k <= j; ++k) A(j, k) -= f * e[k] + g * A(i, k);
    }
    d[i] = h;
  }
  d[0] = 0.0f;
  e[0] = 0.0f;
}

// The second half of tred2: the transformations accumulated into a, taken
// column by column (element (i, j) at a[j * ld + i]); d holds the h of each
// row on entry and the diagonal on return.
void accumulate(int32_t n, int32_t ld, float* d, float* a) {
  auto A = [&](int32_t i, int32_t j) -> float& { return a[std::size_t(j) * std::size_t(ld) + std::size_t(i)]; };
  for (int32_t i = 0; i < n; ++i) {
    const int32_t l = i;  // columns 0 .. i-1
    if (d[i] != 0.0f) {
      for (int32_t j = 0; j < l; ++j) {
        float g = 0.0f;
        for (int32_t k = 0; k < l; ++k) g += A(i, k) * A(k, j);
        for (int32_t k = 0; k < l; ++k) A(k, j) -= g * A(k, i);
      }
    }
    d[i] = A(i, i);
    A(i, i) = 1.0f;
    for (int32_t j = 0; j < l; ++j) A(i, j) = A(j, i) = 0.0f;
  }
}

bool htdql(int32_t n, int32_t ld, float* d, float* e, float* a) {
  const std::size_t L = std::size_t(ld), N = std::size_t(n);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = j + 1; i < N; ++i) a[i * L + j] = a[j * L + i];
  tred2(n, ld, d, e, a);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = j + 1; i < N; ++i) std::swap(a[i * L + j], a[j * L + i]);
  accumulate(n, ld, d, a);
  // each rotation applied to whole columns, one element at a time
  const auto turn = [&](int32_t i, float c, float s) {
    float* x = a + std::size_t(i) * L;
    float* y = x + L;
    for (std::size_t k = 0; k < N; ++k) {
      const float h = y[k];
      y[k] = s * x[k] + c * h;
      x[k] = c * x[k] - s * h;
    }
  };
  if (!tql2(n, d, e, turn)) return false;
  order_descending(n, ld, d, a);
  return true;
}

}  // namespace plain

// A correlation-like matrix of order n in the lower triangle (column-major,
// leading dimension ld), the rest filled with noise htdql must not read;
// every third series unrelated to the others when sparse is set.
std::vector<float> matrix(int n, int ld, bool sparse, std::mt19937& g) {
  std::vector<float> a(std::size_t(ld) * std::size_t(n));
  for (auto& v : a) v = float(g() % 1000) / 7.0f;
  for (int j = 0; j < n; ++j) {
    a[std::size_t(j) * std::size_t(ld) + std::size_t(j)] = 1.0f;
    for (int i = j + 1; i < n; ++i) {
      const bool apart = sparse && (i % 3 == 0 || j % 3 == 0);
      a[std::size_t(j) * std::size_t(ld) + std::size_t(i)] = apart ? 0.0f : 0.3f + float(g() % 1000) / 2500.0f - 0.2f;
    }
  }
  return a;
}

TEST(Htdql, SameBitsAsThePlainLoops) {
  ScriptConsole con;
  std::mt19937 g(533);
  struct Case {
    int n, ld;
    bool sparse;
  };
  // odd orders for the vector remainders, a wider leading dimension, and
  // rows without a transformation (zero off-diagonal sums)
  const Case cases[] = {{1, 1, false}, {2, 2, false}, {5, 7, false}, {9, 9, true}, {33, 36, false}, {150, 150, false}, {97, 101, true}};
  for (const Case& c : cases) {
    std::vector<float> fast = matrix(c.n, c.ld, c.sparse, g), slow = fast;
    std::vector<float> d1(std::size_t(c.n)), e1(std::size_t(c.n)), d2(std::size_t(c.n)), e2(std::size_t(c.n));
    ASSERT_TRUE(plain::htdql(c.n, c.ld, d1.data(), e1.data(), slow.data()));
    ASSERT_TRUE(htdql(c.n, c.ld, d2.data(), e2.data(), fast.data(), con));
    EXPECT_EQ(std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(float)), 0) << c.n;
    for (int j = 0; j < c.n; ++j)
      ASSERT_EQ(std::memcmp(&slow[std::size_t(j) * std::size_t(c.ld)], &fast[std::size_t(j) * std::size_t(c.ld)],
                            std::size_t(c.n) * sizeof(float)), 0)
          << "order " << c.n << ", eigenvector " << j;
  }
}

}  // namespace
}  // namespace tovrin
