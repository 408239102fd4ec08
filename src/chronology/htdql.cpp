#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chronology/linalg.h"
#include "chronology/eigensteps.h"
#include "numerics/clones.h"

namespace tovrin {

namespace {


// The element loops below work on eight lanes at a time; on a processor with
// the wider vector unit the library picks a build of each that uses it. The
// lanes are independent elements, each formed by the same operations in the
// same order either way (no fused multiply-add).
using V8 = float __attribute__((vector_size(32)));

// Eight floats from memory and back (by reference: no vector crosses a call).
struct Lanes {
  V8 v;
  explicit Lanes(const float* p) { __builtin_memcpy(&v, p, sizeof v); }
};
inline void store8(float* p, const V8& v) { __builtin_memcpy(p, &v, sizeof v); }

// g[c] += u * row[c], c = 0 .. l-1 (each g[c] one more term of its own sum).
TOVRIN_AVX2_CLONES void add_scaled(float* g, const float* row, float u, int32_t l) {
  int32_t c = 0;
  for (; c + 8 <= l; c += 8) store8(g + c, Lanes(g + c).v + u * Lanes(row + c).v);
  for (; c < l; ++c) g[c] += u * row[c];
}

// row[c] -= f * e[c] + g * u[c], c = 0 .. l-1.
TOVRIN_AVX2_CLONES void rank_two(float* row, const float* e, const float* u, float f,
                                                               float g, int32_t l) {
  int32_t c = 0;
  for (; c + 8 <= l; c += 8) store8(row + c, Lanes(row + c).v - (f * Lanes(e + c).v + g * Lanes(u + c).v));
  for (; c < l; ++c) row[c] -= f * e[c] + g * u[c];
}

// row[c] -= g[c] * v, c = 0 .. l-1.
TOVRIN_AVX2_CLONES void sub_scaled(float* row, const float* g, float v, int32_t l) {
  int32_t c = 0;
  for (; c + 8 <= l; c += 8) store8(row + c, Lanes(row + c).v - Lanes(g + c).v * v);
  for (; c < l; ++c) row[c] -= g[c] * v;
}

// tred2, first half: Householder reduction of the lower triangle to
// tridiagonal form, off-diagonal in e[1..n-1] (e[0] = 0), the h of each row
// in d; a taken row by row (element (i, j) at a[i * ld + j]). For row i:
//   g = sum over k < i-1 of a(i,k)^2, h = g + f^2 with f = a(i,i-1)
//   (g within 2^-100 of 0: no transformation), else with u = row i after
//   a(i,i-1) -= -sign(f) sqrt(h) and h -= f g:
//   p(j) = sum over k < i of a(j,k) u(k) / h in k order, f = sum of p(j) u(j)/h,
//   q(j) = p(j) - f/(2h) u(j), a(j,k) -= u(j) q(k) + q(j) u(k).
// The leading block of rows and columns 0 .. i-1 is kept whole and symmetric
// (each element equal to its mirror bit for bit: the update term is the same
// sum of the same two products either way round), so that the sums of all
// p(j) run together along rows of memory, each still in k order; above the
// diagonal outside the block are the u/h of the rows done, as the plain
// algorithm leaves them.
void tred2(int32_t n, int32_t ld, float* d, float* e, float* a) {
  auto A = [&](int32_t i, int32_t j) -> float& { return a[std::size_t(i) * std::size_t(ld) + std::size_t(j)]; };
  std::vector<float> p(std::size_t(n), 0.0f);
  for (int32_t i = n - 1; i >= 1; --i) {
    const float h = householder(i, &A(i, 0), d, e);
    if (h == 0.0f) continue;
    const int32_t l = i;  // the elements 0 .. i-1
    const float* u = &A(i, 0);
    // p(j) * h for every j together: row k of the symmetric block times u(k)
    std::fill_n(p.data(), l, 0.0f);
    for (int32_t k = 0; k < l; ++k) add_scaled(p.data(), &A(k, 0), u[k], l);
    float f = 0.0f;
    for (int32_t j = 0; j < l; ++j) {
      A(j, i) = u[j] / h;
      e[j] = p[std::size_t(j)] / h;
      f += p[std::size_t(j)] * A(j, i);
    }
    const float hh = f / (h + h);
    for (int32_t j = 0; j < l; ++j) e[j] = e[j] - hh * u[j];
    // the rank-two update of the whole block, row by row
    for (int32_t j = 0; j < l; ++j) rank_two(&A(j, 0), e, u, u[j], e[j], l);
    d[i] = h;
  }
  d[0] = 0.0f;
  e[0] = 0.0f;
}

// The second half of tred2: the transformations accumulated into a, row by
// row as tred2 left it; d holds the h of each row on entry and the diagonal
// on return. For row i (h not 0), over the block of rows and columns < i:
//   g(j) = sum over k < i of a(i,k) a(k,j) in k order, then a(k,j) -= g(j) a(k,i).
// No g(j) reads a column another update writes, so all g(j) are summed first,
// together along the rows, and the block is updated after.
void accumulate(int32_t n, int32_t ld, float* d, float* a) {
  auto A = [&](int32_t i, int32_t j) -> float& { return a[std::size_t(i) * std::size_t(ld) + std::size_t(j)]; };
  std::vector<float> g(std::size_t(n), 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t l = i;  // columns 0 .. i-1
    if (d[i] != 0.0f) {
      std::fill_n(g.data(), l, 0.0f);
      for (int32_t k = 0; k < l; ++k) add_scaled(g.data(), &A(k, 0), A(i, k), l);
      for (int32_t k = 0; k < l; ++k) sub_scaled(&A(k, 0), g.data(), A(k, i), l);
    }
    d[i] = A(i, i);
    A(i, i) = 1.0f;
    for (int32_t j = 0; j < l; ++j) A(i, j) = A(j, i) = 0.0f;
  }
}

// Plane rotation of two eigenvector columns, element by element:
// x' = c x - s y, y' = s x + c y; eight elements at a time, each formed as
// the plain loop forms it.
TOVRIN_AVX2_CLONES void rotate_columns(float* x, float* y, int32_t n, float c,
                                                                     float s) {
  int32_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const V8 vx = Lanes(x + k).v, vy = Lanes(y + k).v;
    store8(x + k, c * vx - s * vy);
    store8(y + k, s * vx + c * vy);
  }
  for (; k < n; ++k) {
    const float h = y[k];
    y[k] = s * x[k] + c * h;
    x[k] = c * x[k] - s * h;
  }
}

}  // namespace

bool htdql(int32_t n, int32_t ld, float* d, float* e, float* a, Console& con) {
  static const Format kFailed("('0>>sbr htdql: eigenvector computation terminated',' after 30 iterations')");
  if (n <= 0) return true;
  // the lower triangle mirrored into a whole symmetric matrix, taken row by
  // row for the reduction and the accumulation, then turned back into
  // columns for the iteration
  const std::size_t L = std::size_t(ld), N = std::size_t(n);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = j + 1; i < N; ++i) a[i * L + j] = a[j * L + i];
  tred2(n, ld, d, e, a);
  accumulate(n, ld, d, a);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = j + 1; i < N; ++i) std::swap(a[i * L + j], a[j * L + i]);
  const auto turn = [&](int32_t i, float c, float s) {
    rotate_columns(a + std::size_t(i) * L, a + std::size_t(i + 1) * L, n, c, s);
  };
  if (!tql2(n, d, e, turn)) {
    con.write(kFailed, {});
    return false;
  }
  order_descending(n, ld, d, a);
  return true;
}

}  // namespace tovrin
