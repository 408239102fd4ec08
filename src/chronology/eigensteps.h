// Steps of the eigen decomposition shared by its fast and plain forms: the
// start of each Householder step, the QL iteration on the tridiagonal form and
// the descending order of the result. All in 32-bit reals.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace tovrin {

// The start of the Householder step of row i (its elements 0 .. i-1 in row):
// f = row[i-1], g = sum over k < i-1 of row[k]^2 in k order, h = g + f^2. When
// g is within 2^-100 of 0 the row needs no transformation: e[i] = f, d[i] = 0,
// and 0 is returned. Else e[i] = g' = -sign(f) sqrt(h), row[i-1] = f - g', and
// h - f g' (above 0) is returned.
inline float householder(int32_t i, float* row, float* d, float* e) {
  constexpr float kTol = 7.888609e-31f;  // 2^-100
  const float f = row[i - 1];
  float g = 0.0f;
  for (int32_t k = 0; k < i - 1; ++k) g += row[k] * row[k];
  const float h = g + f * f;
  if (g <= kTol) {
    e[i] = f;
    d[i] = 0.0f;
    return 0.0f;
  }
  g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
  e[i] = g;
  row[i - 1] = f - g;
  return h - f * g;
}

// tql2: QL iteration with explicit shifts on the tridiagonal d (diagonal),
// e (off-diagonal in e[1..n-1]), relative precision 2^-24, at most 30
// iterations per eigenvalue; each plane rotation, in the order made, goes to
// turn(i, c, s), to be applied to eigenvector columns x = i and y = i + 1 as
// x' = c x - s y, y' = s x + c y. False after the iteration limit.
template <class Turn>
bool tql2(int32_t n, float* d, float* e, Turn turn) {
  constexpr float kMacheps = 5.9604645e-08f;  // 2^-24
  constexpr int kMaxIterations = 30;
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
          turn(i, c, s);
        }
        e[l] = s * p;
        d[l] = c * p;
      } while (std::fabs(e[l]) > b);
    }
    d[l] = d[l] + f;
  }
  return true;
}

// The eigenvalues d descending (among equal largest values the highest index
// first), with their columns of a (leading dimension ld).
inline void order_descending(int32_t n, int32_t ld, float* d, float* a) {
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t k = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (d[j] >= d[k]) k = j;
    if (k == i) continue;
    std::swap(d[i], d[k]);
    for (int32_t r = 0; r < n; ++r)
      std::swap(a[std::size_t(i) * std::size_t(ld) + std::size_t(r)], a[std::size_t(k) * std::size_t(ld) + std::size_t(r)]);
  }
}

}  // namespace tovrin
