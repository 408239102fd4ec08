#include "chronology/paircorr.h"

#include <algorithm>
#include <cmath>

#include "series/stats.h"

namespace tovrin {

namespace {

constexpr int kGroups = 2;           // vectors of four lanes side by side
constexpr int kLanes = 4 * kGroups;  // pairs correlated together, partners of a block
using V4 = float __attribute__((vector_size(16)));
using M4 = int32_t __attribute__((vector_size(16)));

constexpr int kSameLanes = 4;        // pairs of SameRows correlated together

// The lanes of v where the mask is set (all bits), +0 elsewhere.
inline V4 keep(V4 v, M4 in) { return reinterpret_cast<V4>(reinterpret_cast<M4>(v) & in); }

// Pearson r of kLanes pairs (x, lane l of the year-major block y) over rows
// [a[l], b[l]), all values present, by pearsn's arithmetic in each lane:
//   mx = (sum x) / k, my = (sum y) / k     sums in row order, 32-bit
//   sxx, syy, sxy = sums of (x-mx)^2, (y-my)^2, (x-mx)(y-my) in row order
//   r = sxy / sqrt(sxx syy); undefined when sqrt(sxx syy) is not above 0.
// Rows outside a lane's span add exact zeros to its sums. Row t of the block
// is y[(t - y_row) * kLanes .. + kLanes - 1], taken as vectors of four lanes
// whose sums run side by side; x[t] is the first series' value. A lane with
// a[l] == b[l] is idle (its result is not written).
void lanes_r(const float* x, const float* y, int32_t y_row, const int32_t* a, const int32_t* b, PairR* out) {
  constexpr int G = kGroups;
  int32_t lo = kMaxYears, hi = 0;
  M4 va[G], vb[G];
  V4 fk[G];
  for (int l = 0; l < kLanes; ++l) {
    if (a[l] < b[l]) lo = std::min(lo, a[l]), hi = std::max(hi, b[l]);
    va[l / 4][l % 4] = a[l];
    vb[l / 4][l % 4] = b[l];
    fk[l / 4][l % 4] = float(std::max(b[l] - a[l], 1));
  }
  const V4 zero = {};
  V4 sx[G], sy[G], mx[G], my[G], sxx[G], syy[G], sxy[G];
  for (int g = 0; g < G; ++g) sx[g] = sy[g] = sxx[g] = syy[g] = sxy[g] = zero;
  const float* row0 = y - std::ptrdiff_t(y_row) * kLanes;
  for (int32_t t = lo; t < hi; ++t) {
    const float* row = row0 + std::ptrdiff_t(t) * kLanes;
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
      const M4 in = (va[g] <= t) & (vb[g] > t);
      V4 vy;
      __builtin_memcpy(&vy, row + 4 * g, sizeof vy);
      sx[g] += keep(zero + x[t], in);
      sy[g] += keep(vy, in);
    }
  }
  for (int g = 0; g < G; ++g) mx[g] = sx[g] / fk[g], my[g] = sy[g] / fk[g];
  for (int32_t t = lo; t < hi; ++t) {
    const float* row = row0 + std::ptrdiff_t(t) * kLanes;
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
      const M4 in = (va[g] <= t) & (vb[g] > t);
      V4 vy;
      __builtin_memcpy(&vy, row + 4 * g, sizeof vy);
      const V4 dx = keep(x[t] - mx[g], in);
      const V4 dy = keep(vy - my[g], in);
      sxx[g] += dx * dx;
      syy[g] += dy * dy;
      sxy[g] += dx * dy;
    }
  }
  for (int l = 0; l < kLanes; ++l) {
    if (a[l] >= b[l]) continue;
    const int g = l / 4, e = l % 4;
    const float den = std::sqrt(sxx[g][e] * syy[g][e]);
    out[l].years = int16_t(b[l] - a[l]);
    if (den > 0.0f) {
      out[l].r = sxy[g][e] / den;
      out[l].outcome = PairOutcome::correlated;
    } else {
      out[l].r = 0.0f;
      out[l].outcome = PairOutcome::constant;
    }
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
  const std::size_t n = std::size_t(std::max(nc, 0));
  n_ = n;
  order_.resize(n);
  rank_.resize(n);
  out_.assign(n * (n - std::min<std::size_t>(n, 1)) / 2, PairR{});
  if (nc < 2) return;
  GapIndex gaps;
  gaps.build(t, nc, y0);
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
  stride_ = (m + kSameLanes - 1) / kSameLanes * kSameLanes;
  d_.assign(stride_ * std::size_t(std::max(n, 0)) + kSameLanes, 0.0f);
  sxx_.assign(stride_, 0.0f);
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
  // sxy of series a with series b = a+1 .. m, four b at a time, in row order
  for (std::size_t a = 0; a + 1 < m; ++a) {
    for (std::size_t b0 = a + 1; b0 < m; b0 += kSameLanes) {
      V4 sxy = {};
      const float* col = d_.data() + b0;
      for (int32_t t = 0; t < n; ++t) {
        V4 y;
        __builtin_memcpy(&y, col + std::size_t(t) * stride_, sizeof y);
        sxy += d_[std::size_t(t) * stride_ + a] * y;
      }
      const std::size_t count = std::min<std::size_t>(kSameLanes, m - b0);
      for (std::size_t l = 0; l < count; ++l) {
        const float den = std::sqrt(sxx_[a] * sxx_[b0 + l]);
        const std::size_t at = a * ld + b0 + l;
        ok[at] = den > 0.0f && !flat_[a] && !flat_[b0 + l];
        r[at] = ok[at] ? sxy[l] / den : 0.0f;
      }
    }
  }
}

}  // namespace tovrin
