#include "chronology/paircorr.h"

#include <algorithm>
#include <cmath>

#include "numerics/clones.h"
#include "series/stats.h"

namespace tovrin {

namespace {

constexpr int kLanes = 8;  // pairs correlated together, partners of a block
using V8 = float __attribute__((vector_size(32)));
using M8 = int32_t __attribute__((vector_size(32)));

constexpr int kSameLanes = 32;  // pairs of SameRows summed together

// Pearson r of kLanes pairs (x, lane l of the year-major block y) over rows
// [a[l], b[l]), all values present, by pearsn's arithmetic in each lane:
//   mx = (sum x) / k, my = (sum y) / k     sums in row order, 32-bit
//   sxx, syy, sxy = sums of (x-mx)^2, (y-my)^2, (x-mx)(y-my) in row order
//   r = sxy / sqrt(sxx syy); undefined when sqrt(sxx syy) is not above 0.
// Rows outside a lane's span add exact zeros to its sums (the lane's value
// masked to +0). Row t of the block is y[(t - y_row) * kLanes .. + kLanes - 1],
// one vector of eight lanes whose sums run side by side (on the wider vector
// unit where the processor has it; each lane's operations the same either
// way); x[t] is the first series' value. A lane with a[l] == b[l] is idle
// (its result is not written).
TOVRIN_AVX2_CLONES void lanes_r(const float* x, const float* y, int32_t y_row,
                                                              const int32_t* a, const int32_t* b, PairR* out) {
  // [lo, hi): rows of any busy lane; [inner_lo, inner_hi): rows inside the
  // span of every busy lane, which need no mask (an idle lane's sums are not
  // used, so it may take any value)
  int32_t lo = kMaxYears, hi = 0, inner_lo = 0, inner_hi = kMaxYears;
  M8 va, vb;
  V8 fk;
  for (int l = 0; l < kLanes; ++l) {
    if (a[l] < b[l]) {
      lo = std::min(lo, a[l]), hi = std::max(hi, b[l]);
      inner_lo = std::max(inner_lo, a[l]), inner_hi = std::min(inner_hi, b[l]);
    }
    va[l] = a[l];
    vb[l] = b[l];
    fk[l] = float(std::max(b[l] - a[l], 1));
  }
  if (inner_lo >= inner_hi) inner_lo = inner_hi = hi;  // no row inside every span
  const V8 zero = {};
  V8 sx = zero, sy = zero, sxx = zero, syy = zero, sxy = zero;
  const float* row0 = y - std::ptrdiff_t(y_row) * kLanes;
  auto sums = [&](int32_t t, bool masked) {
    const M8 in = masked ? (va <= t) & (vb > t) : M8{} - 1;
    V8 vy;
    __builtin_memcpy(&vy, row0 + std::ptrdiff_t(t) * kLanes, sizeof vy);
    sx += reinterpret_cast<V8>(reinterpret_cast<M8>(zero + x[t]) & in);
    sy += reinterpret_cast<V8>(reinterpret_cast<M8>(vy) & in);
  };
  for (int32_t t = lo; t < inner_lo; ++t) sums(t, true);
  for (int32_t t = inner_lo; t < inner_hi; ++t) sums(t, false);
  for (int32_t t = inner_hi; t < hi; ++t) sums(t, true);
  const V8 mx = sx / fk, my = sy / fk;
  auto products = [&](int32_t t, bool masked) {
    const M8 in = masked ? (va <= t) & (vb > t) : M8{} - 1;
    const V8 dx = reinterpret_cast<V8>(reinterpret_cast<M8>(x[t] - mx) & in);
    V8 vy;
    __builtin_memcpy(&vy, row0 + std::ptrdiff_t(t) * kLanes, sizeof vy);
    const V8 dy = reinterpret_cast<V8>(reinterpret_cast<M8>(vy - my) & in);
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  };
  for (int32_t t = lo; t < inner_lo; ++t) products(t, true);
  for (int32_t t = inner_lo; t < inner_hi; ++t) products(t, false);
  for (int32_t t = inner_hi; t < hi; ++t) products(t, true);
  for (int l = 0; l < kLanes; ++l) {
    if (a[l] >= b[l]) continue;
    const float den = std::sqrt(sxx[l] * syy[l]);
    out[l].years = int16_t(b[l] - a[l]);
    if (den > 0.0f) {
      out[l].r = sxy[l] / den;
      out[l].outcome = PairOutcome::correlated;
    } else {
      out[l].r = 0.0f;
      out[l].outcome = PairOutcome::constant;
    }
  }
}

// sxy[b] = sum over rows t of d[t][a] d[t][b] in row order, for the series
// b = a+1 .. m-1 of the centred values d (row t at d + t * stride, zeros past
// column m up to a last group's end): kSameLanes partners at a time, in four
// vectors of eight whose sums run side by side.
TOVRIN_AVX2_CLONES void partner_sums(const float* d, std::size_t stride, std::size_t m,
                                                                   int32_t n, std::size_t a, float* sxy) {
  for (std::size_t b0 = a + 1; b0 < m; b0 += kSameLanes) {
    const V8 zero = {};
    V8 s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (int32_t t = 0; t < n; ++t) {
      const float* row = d + std::size_t(t) * stride;
      const float xa = row[a];
      V8 y0, y1, y2, y3;
      __builtin_memcpy(&y0, row + b0, sizeof y0);
      __builtin_memcpy(&y1, row + b0 + 8, sizeof y1);
      __builtin_memcpy(&y2, row + b0 + 16, sizeof y2);
      __builtin_memcpy(&y3, row + b0 + 24, sizeof y3);
      s0 += xa * y0;
      s1 += xa * y1;
      s2 += xa * y2;
      s3 += xa * y3;
    }
    __builtin_memcpy(sxy + b0, &s0, sizeof s0);
    __builtin_memcpy(sxy + b0 + 8, &s1, sizeof s1);
    __builtin_memcpy(sxy + b0 + 16, &s2, sizeof s2);
    __builtin_memcpy(sxy + b0 + 24, &s3, sizeof s3);
  }
}

}  // namespace

void GapIndex::build(const Tsi1& t, int32_t nc, int32_t y0) {
  gaps_.assign(std::size_t(std::max(nc, 0)), {});
  changes_.assign(std::size_t(std::max(nc, 0)), {});
  longest_.assign(std::size_t(std::max(nc, 0)), 0);
  for (int32_t j = 1; j <= nc; ++j) {
    const float* x = t.series(j);
    const int32_t a = std::max(t.d(j, ify) - y0, 0), b = std::min(t.d(j, ily) - y0 + 1, kMaxYears);
    int32_t& longest = longest_[std::size_t(j - 1)];
    int32_t run_start = a;
    for (int32_t r = a; r < b; ++r) {
      if (x[r] == kMissing) gaps_[std::size_t(j - 1)].push_back(r);
      if (r > a && x[r] != x[r - 1]) changes_[std::size_t(j - 1)].push_back(r), run_start = r;
      longest = std::max(longest, r - run_start + 1);
    }
  }
}

bool GapIndex::within(const std::vector<int32_t>& rows, int32_t a, int32_t b) {
  const auto it = std::lower_bound(rows.begin(), rows.end(), a);
  return it != rows.end() && *it < b;
}

bool constant_over(const float* x, const int32_t* mask, int32_t n) {
  bool seen = false;
  float first = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    if (mask != nullptr && mask[i] <= 0) continue;
    if (!seen) first = x[i], seen = true;
    if (x[i] != first) return false;
  }
  return true;
}

void AllPairs::correlate(const Tsi1& t, int32_t nc, int32_t y0, int32_t min_years) {
  GapIndex gaps;
  if (nc >= 2) gaps.build(t, nc, y0);
  correlate(t, nc, y0, min_years, gaps);
}

void AllPairs::correlate(const Tsi1& t, int32_t nc, int32_t y0, int32_t min_years, const GapIndex& gaps) {
  const std::size_t n = std::size_t(std::max(nc, 0));
  n_ = n;
  order_.resize(n);
  rank_.resize(n);
  out_.assign(n * (n - std::min<std::size_t>(n, 1)) / 2, PairR{});
  if (nc < 2) return;
  for (int32_t j = 1; j <= nc; ++j) order_[std::size_t(j - 1)] = j;
  std::stable_sort(order_.begin(), order_.end(), [&](int32_t p, int32_t q) { return t.d(p, ify) < t.d(q, ify); });
  for (std::size_t q = 0; q < n; ++q) rank_[std::size_t(order_[q] - 1)] = int32_t(q);
  // the blocks: kLanes sorted series each, over the rows from the block's
  // earliest first year to its latest last year
  const std::size_t blocks = (n + kLanes - 1) / kLanes;
  start_.resize(blocks + 1);
  first_row_.resize(blocks);
  start_[0] = 0;
  for (std::size_t k = 0; k < blocks; ++k) {
    int32_t lo = kMaxYears, hi = 0;
    for (std::size_t q = k * kLanes; q < std::min(n, (k + 1) * kLanes); ++q)
      lo = std::min(lo, t.d(order_[q], ify) - y0), hi = std::max(hi, t.d(order_[q], ily) - y0 + 1);
    first_row_[k] = lo;
    start_[k + 1] = start_[k] + std::size_t(std::max(hi - lo, 0)) * kLanes;
  }
  blocks_.assign(start_[blocks], 0.0f);
  for (std::size_t q = 0; q < n; ++q) {
    const int32_t j = order_[q];
    const std::size_t k = q / kLanes;
    float* to = blocks_.data() + start_[k] + q % kLanes;
    const float* x = t.series(j);
    for (int32_t r = t.d(j, ify) - y0; r <= t.d(j, ily) - y0; ++r) to[std::size_t(r - first_row_[k]) * kLanes] = x[r];
  }
  std::vector<int32_t> mask;
  int32_t a[kLanes], b[kLanes];
  PairR lane_out[kLanes];
  for (std::size_t p = 0; p + 1 < n; ++p) {
    const int32_t i = order_[p];
    const float* xi = t.series(i);
    const int32_t li = t.d(i, ily);
    // pair (p, q) at out_[row + q]
    const std::size_t row = p * n - p * (p + 1) / 2 - (p + 1);
    for (std::size_t k = (p + 1) / kLanes; k < blocks; ++k) {
      // partners start no earlier than series i: the pair's years run from the
      // partner's first year; later blocks start later still
      const std::size_t q0 = std::max(k * kLanes, p + 1);
      if (t.d(order_[q0], ify) > li - min_years) break;
      bool any = false;
      for (int l = 0; l < kLanes; ++l) {
        a[l] = b[l] = 0;
        const std::size_t q = k * kLanes + std::size_t(l);
        if (q <= p || q >= n) continue;
        const int32_t j = order_[q];
        const int32_t first = t.d(j, ify), last = std::min(li, t.d(j, ily));
        const int32_t years = last - first + 1, r0 = first - y0;
        PairR& pr = out_[row + q];
        pr.years = int16_t(std::max(years, 0));
        if (years <= min_years) continue;
        if (gaps.any(i, r0, r0 + years) || gaps.any(j, r0, r0 + years)) {
          // over the years both series have
          mask.assign(std::size_t(years), 0);
          const float* x = xi + r0;
          const float* y = t.series(j) + r0;
          int32_t count = 0;
          for (int32_t s = 0; s < years; ++s) count += mask[std::size_t(s)] = (x[s] != kMissing && y[s] != kMissing);
          pr.years = int16_t(count);
          if (count <= min_years) continue;
          const bool flat = constant_over(x, mask.data(), years) || constant_over(y, mask.data(), years);
          pr.outcome = !flat && pearsn_r(x, y, mask.data(), years, pr.r) ? PairOutcome::correlated : PairOutcome::constant;
          continue;
        }
        if (gaps.constant(i, r0, r0 + years) || gaps.constant(j, r0, r0 + years)) {
          pr.outcome = PairOutcome::constant;
          continue;
        }
        a[l] = r0, b[l] = r0 + years;
        any = true;
      }
      if (!any) continue;
      lanes_r(xi, blocks_.data() + start_[k], first_row_[k], a, b, lane_out);
      for (int l = 0; l < kLanes; ++l)
        if (a[l] < b[l]) out_[row + k * kLanes + std::size_t(l)] = lane_out[l];
    }
  }
}

void SameRows::correlate(std::span<const float* const> cols, int32_t n, float* r, uint8_t* ok, std::size_t ld) {
  const std::size_t m = cols.size();
  stride_ = (m + kSameLanes + 7) / 8 * 8;  // room for a last group of partners past m
  d_.assign(stride_ * std::size_t(std::max(n, 0)), 0.0f);
  sxx_.assign(stride_, 0.0f);
  sxy_.assign(stride_, 0.0f);
  flat_.assign(m, 0);
  const float fk = float(n);
  // each series centred once: the mean and the sums of pearsn, in row order
  for (std::size_t c = 0; c < m; ++c) {
    const float* x = cols[c];
    float s = 0.0f;
    for (int32_t t = 0; t < n; ++t) s += x[t];
    const float mean = s / fk;
    float ss = 0.0f;
    for (int32_t t = 0; t < n; ++t) {
      const float d = x[t] - mean;
      d_[std::size_t(t) * stride_ + c] = d;
      ss += d * d;
    }
    sxx_[c] = ss;
    flat_[c] = constant_over(x, nullptr, n);
  }
  for (std::size_t a = 0; a + 1 < m; ++a) {
    partner_sums(d_.data(), stride_, m, n, a, sxy_.data());
    for (std::size_t b = a + 1; b < m; ++b) {
      const float den = std::sqrt(sxx_[a] * sxx_[b]);
      const std::size_t at = a * ld + b;
      ok[at] = den > 0.0f && !flat_[a] && !flat_[b];
      r[at] = ok[at] ? sxy_[b] / den : 0.0f;
    }
  }
}

}  // namespace tovrin
