/*
 * Rotates a p-by-k column-major loading matrix (column stride ld) by varimax, one column pair at a
 * time, and can flip column signs so that positive loadings weigh more. varimax scales each row of
 * a to unit length and sweeps over all column pairs. Each rotation is applied to b and also
 * gathered into t, which starts as the identity. The search ends on small criterion gains, on a
 * full run of skipped pairs or at the evaluation limit, and the row lengths are then put back.
 * criterion and rotate are used only by varimax.
 */
#include <cmath>

#include "chronology/linalg.h"

namespace tovrin {

void gmas(float* a, int32_t n, int32_t m, int32_t ld, int32_t* sign) {
  for (int32_t j = 0; j < m; ++j) {
    float* c = a + std::size_t(j) * std::size_t(ld);
    float pos = 0.0f, neg = 0.0f;
    for (int32_t i = 0; i < n; ++i) (c[i] >= 0.0f ? pos : neg) += c[i] * c[i];
    // Squares of non-negative and of negative entries are summed apart. For example, column (1,
    // -2) gives pos 1 and neg 4, so it becomes (-1, 2) with sign[j] = -1. A tie leaves the column
    // unflipped.
    const bool flip = neg > pos;
    if (flip)
      for (int32_t i = 0; i < n; ++i) c[i] = -c[i];
    if (sign != nullptr) sign[j] = flip ? -1 : 1;
  }
}

namespace {

// V = sum over columns of (p sum b^4 - (sum b^2)^2) / p^2, in 64 bits.
double criterion(const float* b, int32_t p, int32_t k, int32_t ld) {
  double v = 0.0;
  for (int32_t j = 0; j < k; ++j) {
    double s2 = 0.0, s4 = 0.0;
    for (int32_t i = 0; i < p; ++i) {
      const double x = b[std::size_t(j) * std::size_t(ld) + std::size_t(i)];
      s2 += x * x;
      s4 += x * x * x * x;
    }
    // Each term is the variance of the column's squared loadings, so it is never below zero in
    // exact arithmetic.
    v += (double(p) * s4 - s2 * s2) / (double(p) * double(p));
  }
  return v;
}

// Rotate columns j and l of a matrix with n rows by the angle with cosine c and sine s.
void rotate(float* m, int32_t n, int32_t ld, int32_t j, int32_t l, float c, float s) {
  float* x = m + std::size_t(j) * std::size_t(ld);
  float* y = m + std::size_t(l) * std::size_t(ld);
  for (int32_t i = 0; i < n; ++i) {
    const float xj = x[i], yl = y[i];
    // Both updates read the saved xj and yl. Turning rows of b and of t by the same pair keeps b
    // equal to the normalised a times t.
    x[i] = xj * c + yl * s;
    y[i] = yl * c - xj * s;
  }
}

}  // namespace

bool varimax(const float* a, int32_t p, int32_t k, float* b, float* t, float* frac, float* h, int32_t ld) {
  constexpr int kMaxEvaluations = 30;
  auto at = [ld](int32_t i, int32_t j) { return std::size_t(j) * std::size_t(ld) + std::size_t(i); };
  // t is k by k but uses the same stride ld as a and b, so ld must be at least both p and k.
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) t[at(i, j)] = i == j ? 1.0f : 0.0f;
  // row normalisation; a row of zeros keeps its loadings
  for (int32_t i = 0; i < p; ++i) {
    double s = 0.0;
    for (int32_t j = 0; j < k; ++j) s += double(a[at(i, j)]) * double(a[at(i, j)]);
    // h[i] is the row's length: loadings (3, 4) give h = 5 and the row (0.6, 0.8). A zero row is
    // divided by 1.
    h[i] = float(std::sqrt(s));
    const float inv = h[i] > 0.0f ? 1.0f / h[i] : 1.0f;
    for (int32_t j = 0; j < k; ++j) b[at(i, j)] = a[at(i, j)] * inv;
  }
  const int32_t pairs = k * (k - 1) / 2;
  // evaluations is raised before each criterion from a start of 1, so at most 29 sweeps run before
  // the limit of 30 ends the search unconverged.
  int32_t evaluations = 1, small_gains = 0, unrotated = 0;
  bool converged = true;
  double v = 0.0;
  for (;;) {
    const double previous = v;
    ++evaluations;
    v = criterion(b, p, k, ld);
    // With fewer than two columns there is no pair to rotate, and the result counts as converged.
    if (k < 2) break;
    if (evaluations > kMaxEvaluations) {
      converged = false;
      break;
    }
    // Because of the &&, small_gains counts only gains within 0.1% of the previous criterion. It
    // is never reset, so any two such gains end the search. On the first pass previous is 0, so
    // only a zero criterion counts there.
    if (v - previous <= 0.001 * previous && ++small_gains == 2) break;
    bool done = false;
    for (int32_t j = 0; j < k - 1 && !done; ++j) {
      for (int32_t l = j + 1; l < k && !done; ++l) {
        float sa = 0.0f, sb = 0.0f, sc = 0.0f, sd = 0.0f;
        for (int32_t i = 0; i < p; ++i) {
          const float x = b[at(i, j)], y = b[at(i, l)];
          const float u = x * x - y * y, w = 2.0f * x * y;
          sa += u;
          sb += w;
          sc += u * w;
          sd += u * u - w * w;
        }
        const float fp = float(p);
        const float num = 2.0f * sc - 2.0f * sa * sb / fp;
        const float den = sd - (sa * sa - sb * sb) / fp;
        // A quarter of atan2(num, den) is the angle that maximises this pair's part of the
        // criterion.
        const float phi = 0.25f * std::atan2(num, den);
        if (std::fabs(num) + std::fabs(den) > 1e-4f && std::fabs(phi) >= 2.5e-5f) {
          const float c = std::cos(phi), s = std::sin(phi);
          rotate(b, p, ld, j, l, c, s);
          rotate(t, k, ld, j, l, c, s);
          unrotated = 0;
        } else if (++unrotated == pairs) {
          done = true;
        }
      }
    }
    if (done) break;
  }
  for (int32_t j = 0; j < k; ++j) {
    float s = 0.0f;
    for (int32_t i = 0; i < p; ++i) {
      b[at(i, j)] *= h[i] > 0.0f ? h[i] : 1.0f;
      s += b[at(i, j)] * b[at(i, j)];
    }
    // frac[j] is column j's mean squared loading once the row lengths are restored.
    frac[j] = s / float(p);
  }
  return converged;
}

}  // namespace tovrin
