// Descriptive statistics of series. Every sum, product and quotient is a
// 32-bit float, accumulated in index order, so that report figures repeat to
// the last printed digit.
#include "series/stats.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tovrin {

namespace {

inline bool used(const int32_t* mask, int i) { return mask == nullptr || mask[i] > 0; }

// Shared body of moment (mask == nullptr: every element, autocorrelation sum
// divided by n) and moment1 (masked elements, divided by the pair count).
//   m     = sum x / k                           (k elements taking part)
//   d     = x - m
//   adev  = sum |d| / k
//   var   = sum d^2 / (k - 1)
//   sdev  = sqrt(var)
//   skew  = sum d^3 / (sdev^3 k) * sqrt(|(k-1) k|) / (k-2) * (8.5/k + 1)   [k >= 3]
//   curt  = sum d^4 / (var^2 k) * k k (k+1) / ((k-2)(k-1)(k-3))           [k >= 4]
//   sens  = sum over adjacent pairs with pair mean p > 0 of |(x(i+1)-x(i)) / p|,
//           divided by the number of adjacent pairs (p <= 0 counts, adds 0)
//   ac1   = sum z(i-1) z(i) / (n or pairs),  z = (x - m) / sp,  sp = sqrt(var (k-1)/k)
// The powers are built as ((d*d)*d)*d. The caller's x is never written: the
// standardized values are formed on the fly with the same arithmetic.
Moments moments(std::span<const float> values, const int32_t* mask) {
  Moments r;
  const float* x = values.data();
  const int n = static_cast<int>(values.size());
  if (n <= 0) return r;

  int k = 0;
  float s = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (used(mask, i)) {
      s += x[i];
      ++k;
    }
  }
  if (k == 0) return r;  // nothing takes part: the mean is undefined too
  const float m = s / static_cast<float>(k);
  r.ave = m;
  if (k == 1) return r;

  float sabs = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f, ssens = 0.0f;
  int pairs = 0;
  for (int i = 0; i < n; ++i) {
    if (!used(mask, i)) continue;
    const float d = x[i] - m;
    sabs += std::fabs(d);
    float p = d * d;
    s2 += p;
    p = p * d;
    s3 += p;
    p = p * d;
    s4 += p;
    if (i + 1 < n && used(mask, i + 1)) {
      ++pairs;
      const float pm = (x[i] + x[i + 1]) * 0.5f;
      if (pm > 0.0f) ssens += std::fabs((x[i + 1] - x[i]) / pm);
    }
  }

  const float fk = static_cast<float>(k);
  r.adev = sabs / fk;
  const float v = s2 / static_cast<float>(k - 1);
  r.var = v;
  if (pairs > 0) r.sens = ssens / static_cast<float>(pairs);
  if (!(v > 0.0f)) return r;  // constant series: sdev, skew, curt, ac1 stay -99

  const float sd = std::sqrt(v);
  r.sdev = sd;
  r.skew = s3 / (sd * sd * sd * fk);
  if (k >= 3) {
    const auto kk1 = static_cast<float>(static_cast<int64_t>(k - 1) * k);
    r.skew = r.skew * (std::sqrt(std::fabs(kk1)) / static_cast<float>(k - 2) * (8.5f / fk + 1.0f));
  }
  r.curt = s4 / (v * v * fk);
  if (k >= 4) {
    r.curt = r.curt * (fk * fk * (fk + 1.0f) / ((fk - 2.0f) * (fk - 1.0f) * (fk - 3.0f)));
  }

  if (pairs == 0) return r;  // no adjacent pair: ac1 stays -99
  const float sp = std::sqrt(v * static_cast<float>(k - 1) / fk);
  float sac = 0.0f;
  for (int i = 1; i < n; ++i) {
    if (used(mask, i) && used(mask, i - 1)) {
      const float z0 = (x[i - 1] - m) / sp;
      const float z1 = (x[i] - m) / sp;
      sac += z0 * z1;
    }
  }
  r.ac1 = sac / static_cast<float>(mask == nullptr ? n : pairs);
  return r;
}

// Five-number summary of the ascending x[0..n-1]; n >= 1.
//   h = n/2, c = (n+1)/2, q = c/2 (integer division), 1-based positions:
//   median = (x(n-h) + x(h+1)) / 2
//   lower  = (x(c-q) + x(q+1)) / 2,  upper = (x(n-q) + x(n-c+q+1)) / 2
void summary(const float* x, int n, float& med, float& uhinge, float& lhinge, float& spread,
             float& xmin, float& xmax) {
  const int h = n / 2;
  const int c = (n + 1) / 2;
  const int q = c / 2;
  auto at = [x](int pos) { return x[pos - 1]; };
  med = (at(n - h) + at(h + 1)) * 0.5f;
  lhinge = (at(c - q) + at(q + 1)) * 0.5f;
  uhinge = (at(n - q) + at(n - c + q + 1)) * 0.5f;
  spread = uhinge - lhinge;
  xmin = at(1);
  xmax = at(n);
}

// Correlation and least-squares line over the elements taking part:
//   mx = sum x / k, my = sum y / k; sxx, syy, sxy = sums of centred squares and products
//   r = sxy / sqrt(sxx syy); b = sqrt(syy/(k-1)) / sqrt(sxx/(k-1)) * r; a = my - b mx
// Fewer than two pairs or a constant series: r = 0, b = 0, a = my (0 without
// pairs), and the result is false (r undefined).
bool correlate(const float* x, const float* y, const int32_t* mask, int n, float& r, float& a,
               float& b) {
  int k = 0;
  float sx = 0.0f, sy = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (used(mask, i)) {
      sx += x[i];
      sy += y[i];
      ++k;
    }
  }
  r = 0.0f;
  b = 0.0f;
  a = 0.0f;
  if (k == 0) return false;
  const float fk = static_cast<float>(k);
  const float mx = sx / fk;
  const float my = sy / fk;
  a = my;
  if (k < 2) return false;
  float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (!used(mask, i)) continue;
    const float dx = x[i] - mx;
    const float dy = y[i] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  const float den = std::sqrt(sxx * syy);
  if (!(den > 0.0f)) return false;  // a constant series: no correlation, flat line
  r = sxy / den;
  const float fk1 = static_cast<float>(k - 1);
  b = std::sqrt(syy / fk1) / std::sqrt(sxx / fk1) * r;
  a = my - b * mx;
  return true;
}

}  // namespace

Moments moment(std::span<const float> x) { return moments(x, nullptr); }

Moments moment1(std::span<const float> x, std::span<const int32_t> mask) { return moments(x, mask.data()); }

void mfs(float* x, int n, float& med, float& uhinge, float& lhinge, float& spread,
         float& xmin, float& xmax) {
  qcksrt(n, x);
  summary(x, n, med, uhinge, lhinge, spread, xmin, xmax);
}

void mfs1(const float* x, float* work, const float* weight, int n, float& med,
          float& uhinge, float& lhinge, float& spread, float& xmin, float& xmax) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (weight[i] > 0.0f) work[k++] = x[i];
  }
  qcksrt(k, work);
  summary(work, k, med, uhinge, lhinge, spread, xmin, xmax);
}

namespace {

// Sorts of this many values up to kRadixMost go by their bits (sort_by_bits).
constexpr int kRadixLeast = 256;
constexpr int kRadixMost = 4096;

// The bits of a float as an unsigned key in the order of the values (the
// sign bit set for a positive value, every bit flipped for a negative one),
// and back.
inline uint32_t ascending_key(float v) {
  const uint32_t u = std::bit_cast<uint32_t>(v);
  return u ^ ((u >> 31) != 0 ? 0xffffffffu : 0x80000000u);
}
inline float key_value(uint32_t k) { return std::bit_cast<float>(k ^ ((k >> 31) != 0 ? 0x80000000u : 0xffffffffu)); }

}  // namespace

bool sort_by_bits(int n, float* x) {
  if (n > kRadixMost) return false;
  constexpr int kBits = 11, kBuckets = 1 << kBits;
  constexpr uint32_t kLow = kBuckets - 1;
  uint32_t a[kRadixMost], b[kRadixMost];
  uint32_t c0[kBuckets] = {}, c1[kBuckets] = {}, c2[kBuckets] = {};
  for (int i = 0; i < n; ++i) {
    const uint32_t u = std::bit_cast<uint32_t>(x[i]);
    if ((u & 0x7fffffffu) > 0x7f800000u || u == 0x80000000u) return false;
    const uint32_t k = ascending_key(x[i]);
    a[i] = k;
    ++c0[k & kLow];
    ++c1[(k >> kBits) & kLow];
    ++c2[k >> (2 * kBits)];
  }
  // bucket counts to the first place of each bucket
  uint32_t s0 = 0, s1 = 0, s2 = 0;
  for (int d = 0; d < kBuckets; ++d) {
    const uint32_t t0 = c0[d], t1 = c1[d], t2 = c2[d];
    c0[d] = s0, c1[d] = s1, c2[d] = s2;
    s0 += t0, s1 += t1, s2 += t2;
  }
  for (int i = 0; i < n; ++i) b[c0[a[i] & kLow]++] = a[i];
  for (int i = 0; i < n; ++i) a[c1[(b[i] >> kBits) & kLow]++] = b[i];
  for (int i = 0; i < n; ++i) b[c2[a[i] >> (2 * kBits)]++] = a[i];
  for (int i = 0; i < n; ++i) x[i] = key_value(b[i]);
  return true;
}

// Samples of a few hundred to a few thousand values go by their bits where
// that gives the quicksort's result. The quicksort: insertion sort below 7
// elements; the partition element is picked by the generator
// g = (211 g + 1663) mod 7875 at l + (r-l+1) g / 7875. The larger part waits
// on the stack while the smaller one is sorted, so the stack never holds
// more than log2(n) ranges: 64 ranges cover any int count.
void qcksrt(int n, float* x) {
  if (n >= kRadixLeast && sort_by_bits(n, x)) return;
  constexpr int kInsertion = 7;
  constexpr int kMaxRanges = 64;
  int lstack[kMaxRanges];
  int rstack[kMaxRanges];
  int top = 0;
  float g = 0.0f;
  int l = 0;
  int r = n - 1;
  for (;;) {
    if (r - l < kInsertion) {
      for (int j = l + 1; j <= r; ++j) {
        const float a = x[j];
        int i = j - 1;
        while (i >= l && x[i] > a) {
          x[i + 1] = x[i];
          --i;
        }
        x[i + 1] = a;
      }
      if (top == 0) return;
      --top;
      l = lstack[top];
      r = rstack[top];
      continue;
    }
    g = std::fmod(g * 211.0f + 1663.0f, 7875.0f);
    const int p = l + static_cast<int>(static_cast<float>(r - l + 1) * g / 7875.0f);
    // Partition around a = x[p] by moving a hole: scan down from the right for
    // an element not above a, up from the left for one not below a.
    const float a = x[p];
    x[p] = x[l];
    int i = l;
    int j = r;
    for (;;) {
      while (j > i && a < x[j]) --j;
      if (j <= i) {
        x[i] = a;
        break;
      }
      x[i++] = x[j];
      while (i < j && a > x[i]) ++i;
      if (j <= i) {
        x[j] = a;
        i = j;
        break;
      }
      x[j--] = x[i];
    }
    // x[i] holds a; x[l..i-1] <= a <= x[i+1..r].
    if (r - i >= i - l) {
      lstack[top] = i + 1;
      rstack[top] = r;
      r = i - 1;
    } else {
      lstack[top] = l;
      rstack[top] = i - 1;
      l = i + 1;
    }
    ++top;
  }
}

void pearsn(const float* x, const float* y, int n, float& r, float& a, float& b) {
  correlate(x, y, nullptr, n, r, a, b);
}

void pearsn1(const float* x, const float* y, const int32_t* mask, int n, float& r,
             float& a, float& b) {
  correlate(x, y, mask, n, r, a, b);
}

bool pearsn_r(const float* x, const float* y, const int32_t* mask, int n, float& r) {
  float a = 0.0f, b = 0.0f;
  return correlate(x, y, mask, n, r, a, b);
}

}  // namespace tovrin
