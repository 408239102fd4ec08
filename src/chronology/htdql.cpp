#include <cmath>

#include "chronology/linalg.h"

namespace tovrin {

namespace {

constexpr float kTol = 7.888609e-31f;       // 2^-100
constexpr float kMacheps = 5.9604645e-08f;  // 2^-24
constexpr int kMaxIterations = 30;

// tred2: Householder reduction of the lower triangle to tridiagonal form,
// diagonal in d, off-diagonal in e[1..n-1] (e[0] = 0), the orthogonal
// transformation accumulated into a.
void tred2(int32_t n, int32_t ld, float* d, float* e, float* a) {
  auto A = [&](int32_t i, int32_t j) -> float& { return a[std::size_t(j) * std::size_t(ld) + std::size_t(i)]; };
  for (int32_t i = n - 1; i >= 1; --i) {
    int32_t l = i - 1;
    float f = A(i, i - 1), g = 0.0f;
    for (int32_t k = 0; k < l; ++k) g += A(i, k) * A(i, k);
    float h = g + f * f;
    if (g <= kTol) {
      e[i] = f;
      d[i] = 0.0f;
      continue;
    }
    l += 1;  // now the elements 0 .. i-1
    g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
    e[i] = g;
    h = h - f * g;
    A(i, i - 1) = f - g;
    f = 0.0f;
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

// tql2: QL iteration with explicit shifts on the tridiagonal d, e, the plane
// rotations accumulated into the columns of z. False after the iteration limit.
bool tql2(int32_t n, int32_t ld, float* d, float* e, float* z) {
  auto Z = [&](int32_t i, int32_t j) -> float& { return z[std::size_t(j) * std::size_t(ld) + std::size_t(i)]; };
  for (int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0.0f;
  float f = 0.0f, b = 0.0f;
  for (int32_t l = 0; l < n; ++l) {
    int32_t j = 0;
    const float h0 = kMacheps * (std::fabs(d[l]) + std::fabs(e[l]));
    if (b < h0) b = h0;
    int32_t m = l;
    while (m < n - 1 && std::fabs(e[m]) > b) ++m;
    if (m != l) {
      do {
        if (j == kMaxIterations) return false;
        ++j;
        float g = d[l];
        float p = (d[l + 1] - g) / (2.0f * e[l]);
        float r = std::sqrt(p * p + 1.0f);
        d[l] = e[l] / (p < 0.0f ? p - r : p + r);
        float h = g - d[l];
        for (int32_t i = l + 1; i < n; ++i) d[i] -= h;
        f += h;
        p = d[m];
        float c = 1.0f, s = 0.0f;
        for (int32_t i = m - 1; i >= l; --i) {
          g = c * e[i];
          h = c * p;
          if (std::fabs(p) >= std::fabs(e[i])) {
            c = e[i] / p;
            r = std::sqrt(c * c + 1.0f);
            e[i + 1] = s * p * r;
            s = c / r;
            c = 1.0f / r;
          } else {
            c = p / e[i];
            r = std::sqrt(c * c + 1.0f);
            e[i + 1] = s * e[i] * r;
            s = 1.0f / r;
            c = c / r;
          }
          p = c * d[i] - s * g;
          d[i + 1] = h + s * (c * g + s * d[i]);
          for (int32_t k = 0; k < n; ++k) {
            h = Z(k, i + 1);
            Z(k, i + 1) = s * Z(k, i) + c * h;
            Z(k, i) = c * Z(k, i) - s * h;
          }
        }
        e[l] = s * p;
        d[l] = c * p;
      } while (std::fabs(e[l]) > b);
    }
    d[l] = d[l] + f;
  }
  return true;
}

}  // namespace

bool htdql(int32_t n, int32_t ld, float* d, float* e, float* a, Console& con) {
  static const Format kFailed("('0>>sbr htdql: eigenvector computation terminated',' after 30 iterations')");
  if (n <= 0) return true;
  tred2(n, ld, d, e, a);
  if (!tql2(n, ld, d, e, a)) {
    con.write(kFailed, {});
    return false;
  }
  // descending, the highest index first among equal largest values
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t k = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (d[j] >= d[k]) k = j;
    if (k == i) continue;
    std::swap(d[i], d[k]);
    for (int32_t r = 0; r < n; ++r)
      std::swap(a[std::size_t(i) * std::size_t(ld) + std::size_t(r)], a[std::size_t(k) * std::size_t(ld) + std::size_t(r)]);
  }
  return true;
}

}  // namespace tovrin
