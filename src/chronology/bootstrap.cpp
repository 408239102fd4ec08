#include "chronology/bootstrap.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "numerics/biwgt.h"

namespace tovrin {

float random(Rand& r) {
  r.ix = (171 * r.ix) % 30269;
  r.iy = (172 * r.iy) % 30307;
  r.iz = (170 * r.iz) % 30323;
  if (r.ix < 0) r.ix += 30269;
  if (r.iy < 0) r.iy += 30307;
  if (r.iz < 0) r.iz += 30323;
  const float u = float(r.ix) / 30269.0f + float(r.iy) / 30307.0f + float(r.iz) / 30323.0f;
  // The fractional part of a sum below 3; each subtraction is exact, so this
  // is the remainder modulo 1 to the last bit.
  if (u >= 2.0f) return u - 2.0f;
  if (u >= 1.0f) return u - 1.0f;
  return u;
}

float ppnd(float p, int32_t& ifault) {
  constexpr float kSplit = 0.42f;
  constexpr float a0 = 2.50662823884f, a1 = -18.61500062529f, a2 = 41.39119773534f,
                  a3 = -25.44106049637f;
  constexpr float b1 = -8.47351093090f, b2 = 23.08336743743f, b3 = -21.06224101826f,
                  b4 = 3.13082909833f;
  constexpr float c0 = -2.78718931138f, c1 = -2.29796479134f, c2 = 4.85014127135f,
                  c3 = 2.32121276858f;
  constexpr float d1 = 3.54388924762f, d2 = 1.63706781897f;

  ifault = 0;
  const float q = p - 0.5f;
  if (std::fabs(q) <= kSplit) {
    const float r = q * q;
    return q * (((a3 * r + a2) * r + a1) * r + a0) / ((((b4 * r + b3) * r + b2) * r + b1) * r + 1.0f);
  }
  float r = p;
  if (q > 0.0f) r = 1.0f - p;
  if (!(r > 0.0f)) {
    ifault = 1;
    return 0.0f;
  }
  r = std::sqrt(-std::log(r));
  float z = (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1.0f);
  if (q < 0.0f) z = -z;
  return z;
}

float alnorm(float x, bool upper) {
  constexpr float kLtone = 7.0f, kUtzero = 18.66f, kCon = 1.28f;
  constexpr float a1 = 0.398942280444f, a2 = 0.399903438504f, a3 = 5.75885480458f,
                  a4 = 29.8213557808f, a5 = 2.62433121679f, a6 = 48.6959930692f,
                  a7 = 5.92885724438f;
  constexpr float b1 = 0.398942280385f, b2 = 3.8052e-8f, b3 = 1.00000615302f,
                  b4 = 3.98064794e-4f, b5 = 1.98615381364f, b6 = 0.151679116635f,
                  b7 = 5.29330324926f, b8 = 4.8385912808f, b9 = 15.1508972451f,
                  b10 = 0.742380924027f, b11 = 30.789933034f, b12 = 3.99019417011f;

  bool up = upper;
  float z = x;
  if (!(z >= 0.0f)) {
    up = !up;
    z = -z;
  }
  float area = 0.0f;
  if (z <= kLtone || (up && z <= kUtzero)) {
    const float y = 0.5f * z * z;
    if (z > kCon) {
      area = b1 * std::exp(-y) /
             (z - b2 + b3 / (z + b4 + b5 / (z - b6 + b7 / (z + b8 - b9 / (z + b10 + b11 / (z + b12))))));
    } else {
      area = 0.5f - z * (a1 - a2 * y / (y + a3 - a4 / (y + a5 + a6 / (y + a7))));
    }
  }
  if (!up) area = 1.0f - area;
  return area;
}

void update(int32_t n, const float* x, int32_t& m, float* out) {
  m = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] != kRemoved) out[m++] = x[i];
  }
}

BcaIndices biasad(float theta, std::span<const float> rep, float a, float z) {
  const int32_t b = int32_t(rep.size());
  BcaIndices k;
  if (b == 0) {
    k.fault = 4;
    return k;
  }
  // Replicates below theta count whole, those equal to it half.
  int32_t below = 0, at_or_below = 0;
  for (int32_t i = 0; i < b; ++i) {
    if (rep[i] < theta) ++below;
    if (rep[i] <= theta) ++at_or_below;
  }
  const int32_t m = (below + at_or_below + 1) / 2;
  if (m == 0) {
    k.fault = 3;
    return k;
  }
  if (m == b) {
    k.fault = 4;
    return k;
  }
  int32_t fail = 0;
  const float z0 = ppnd(float(m) / float(b), fail);
  const float fn1 = float(b + 1);
  k.k1 = int32_t(fn1 * alnorm(2.0f * z0 - z, false) + 0.5f);
  k.k2 = int32_t(fn1 * alnorm(2.0f * z0 + z, false) + 0.5f);
  const float lo = z0 - z;
  const float hi = z0 + z;
  k.k3 = int32_t(fn1 * alnorm(z0 + lo / (1.0f - a * lo), false) + 0.5f);
  k.k4 = int32_t(fn1 * alnorm(z0 + hi / (1.0f - a * hi), false) + 0.5f);
  return k;
}

int32_t monte(const MonteInput& in, std::array<float, 8>& res) {
  const float theta = in.theta, alpha = in.alpha;
  float* rep = in.rep.data();
  const int32_t b = int32_t(in.rep.size());
  if (alpha >= 100.0f) return 6;
  if (alpha <= 0.0f) return 7;

  // Mean and standard deviation of the replicates, updated value by value.
  float mean = 0.0f, s = 0.0f;
  for (int32_t i = 1; i <= b; ++i) {
    const float d = rep[i - 1] - mean;
    const float fi = float(i);
    mean = (mean * float(i - 1) + rep[i - 1]) / fi;
    s = s + d * d * float(i - 1) / fi;
  }
  const float sd = s > 0.0f ? std::sqrt(s / float(b - 1)) : 0.0f;

  const float p = (100.0f - alpha) * 0.5f / 100.0f;
  int32_t fail = 0;
  const float z = -ppnd(p, fail);
  if (fail != 0) return 6;
  res[0] = theta - z * sd;
  res[1] = theta + z * sd;

  const BcaIndices k = biasad(theta, in.rep, in.accel, z);
  if (k.fault != 0) return k.fault;

  const float fb1 = float(b + 1);
  const int32_t il = int32_t(fb1 * p + 0.5f);
  const int32_t iu = int32_t(fb1 * (1.0f - p) + 0.5f);
  if (il < 5) return iu == il ? 7 : 5;
  if (iu == il) return 7;

  float lo = in.lo_open == 1 ? -1.0e20f : in.lo;
  float hi = in.hi_open == 1 ? 1.0e20f : in.hi;
  std::sort(rep, rep + b);
  if (rep[0] < lo) {
    if (in.lo_open == 0) return 1;
    lo = 2.0f * rep[0];
    if (lo > 0.0f) lo = -lo;
  }
  if (rep[b - 1] > hi) {
    if (in.hi_open == 0) return 2;
    hi = 2.0f * rep[b - 1];
    if (hi < 0.0f) hi = -hi;
  }

  auto lower = [&](int32_t i) { return (i < 1 || i > b) ? rep[0] : rep[i - 1]; };
  auto upper = [&](int32_t i) { return (i < 1 || i > b) ? rep[b - 1] : rep[i - 1]; };
  res[2] = lower(il);
  res[3] = upper(iu);
  res[4] = lower(k.k1);
  res[5] = upper(k.k2);
  res[6] = lower(k.k3);
  res[7] = upper(k.k4);
  return 0;
}

float accel(std::span<const float> pseudo) {
  float s2 = 0.0f, s3 = 0.0f;
  for (const float p : pseudo) {
    const float p2 = p * p;
    s2 += p2;
    s3 += p2 * p;
  }
  const float den = 6.0f * std::pow(s2, 1.5f);
  // Every pseudo-value 0: no skewness to correct for.
  if (den == 0.0f) return 0.0f;
  return s3 / den;
}

int32_t mccon(const JackknifeSample& js, float alpha, std::span<float> rep, std::array<float, 8>& res,
              Console& con) {
  // Jackknife: the mean with each value left out in turn. The weights and
  // scale of these means are not used; the work array behind the sample
  // serves biwgt's weights.
  float* x = js.x.data();
  float* work = js.work.data();
  const int32_t k = int32_t(js.x.size());
  const float fk1 = float(k - 1);
  for (int32_t i = 0; i < k; ++i) {
    const float keep = x[i];
    x[i] = kRemoved;
    int32_t m = 0;
    update(k, x, m, work);
    x[i] = keep;
    const std::size_t sm = std::size_t(m);
    const float mean = biwgt({work, sm}, {work + m, sm}, js.mean_type, con).mean;
    js.pseudo[std::size_t(i)] = (js.theta - mean) * fk1;
  }
  return monte({js.theta, alpha, accel(js.pseudo.first(std::size_t(k))), rep}, res);
}

SeedCycle::SeedCycle(int32_t a_, int32_t m_)
    : a(a_), m(m_), period(m_ - 1), seq(std::size_t(m_ - 1)), where(std::size_t(m_), 0),
      part(std::size_t(m_ - 1 + kMaxSeries)) {
  int32_t s = 1;
  for (int32_t t = 0; t < period; ++t) {
    seq[t] = uint16_t(s);
    where[s] = uint16_t(t);
    s = (a * s) % m;
  }
  for (std::size_t t = 0; t < part.size(); ++t) {
    const int32_t next = seq[(t + 1) % std::size_t(period)];
    part[t] = float(next) / float(m);
  }
}

namespace {

// Four single-precision values side by side, and their halves widened to
// double: one instruction does the same operation for each of them, with the
// rounding of the single operation. Loads and stores go through memcpy, so
// no alignment is assumed.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using D2 = double __attribute__((vector_size(16)));
using L2 = int64_t __attribute__((vector_size(16)));

inline F4 load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store4(int32_t* p, I4 v) { std::memcpy(p, &v, sizeof v); }
inline void store4(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
inline F4 splat(float a) { return F4{a, a, a, a}; }
// Values 0, 1 and values 2, 3 widened to double.
inline D2 low_half(F4 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), D2); }
inline D2 high_half(F4 v) {
#if defined(__SSE2__)
  return _mm_cvtps_pd(_mm_movehl_ps(v, v));
#else
  return __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), D2);
#endif
}

#if defined(__x86_64__)
// Eight single-precision values side by side on the wider vector unit
// (AVX2), and their halves widened to double; only in functions compiled for
// that unit (TOVRIN_WIDE), chosen at run time where the processor has it.
#define TOVRIN_WIDE __attribute__((target("avx2")))
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
using D4 = double __attribute__((vector_size(32)));
using L4 = int64_t __attribute__((vector_size(32)));

TOVRIN_WIDE inline F8 load8(const float* p) {
  F8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
TOVRIN_WIDE inline void store8(int32_t* p, I8 v) { std::memcpy(p, &v, sizeof v); }
TOVRIN_WIDE inline void store8(float* p, F8 v) { std::memcpy(p, &v, sizeof v); }
TOVRIN_WIDE inline F8 splat8(float a) { return F8{a, a, a, a, a, a, a, a}; }
// Values 0 to 3 and values 4 to 7 widened to double.
TOVRIN_WIDE inline D4 low_half(F8 v) {
  return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3), D4);
}
TOVRIN_WIDE inline D4 high_half(F8 v) {
  return __builtin_convertvector(__builtin_shufflevector(v, v, 4, 5, 6, 7), D4);
}
#endif

// The generator read along its three seed cycles for a run of draws: the
// seeds' positions on the cycles are looked up once, then advanced, and the
// seeds are set from them at the end. Seeds off the cycles (never from
// reset) are stepped one by one.
class Stream {
 public:
  Stream(Rand& rnd, const BootWork& w) : rnd_(rnd), c_(*w.cycles) {
    on_ = rnd.ix > 0 && rnd.ix < c_.x.m && rnd.iy > 0 && rnd.iy < c_.y.m && rnd.iz > 0 && rnd.iz < c_.z.m;
    if (on_) {
      tx_ = c_.x.where[rnd.ix];
      ty_ = c_.y.where[rnd.iy];
      tz_ = c_.z.where[rnd.iz];
    }
  }

  // k draws of `random` as indices 0..k-1 into the year's values. Each draw
  // is the same sum in the same order as `random` forms it.
  void draw(int32_t k, int32_t* idx) {
    if (!on_) return draw_stepped(k, idx);
    draw_from(0, k, idx);
  }

#if defined(TOVRIN_WIDE)
  // The same draws, the first of them eight at a time on the wider vector
  // unit: the same operations on each draw.
  TOVRIN_WIDE void draw8(int32_t k, int32_t* idx) {
    if (!on_) return draw_stepped(k, idx);
    const float* px = c_.x.part.data() + tx_;
    const float* py = c_.y.part.data() + ty_;
    const float* pz = c_.z.part.data() + tz_;
    const F8 fk8 = splat8(float(k));
    int32_t j = 0;
    for (; j + 8 <= k; j += 8) {
      F8 u = load8(px + j) + load8(py + j) + load8(pz + j);
      u = u - __builtin_convertvector(__builtin_convertvector(u, I8), F8);
      store8(idx + j, __builtin_convertvector(u * fk8, I8));
    }
    draw_from(j, k, idx);
  }
#endif

  // Sets the seeds to where the draws so far leave them.
  void store() {
    if (!on_) return;
    rnd_.ix = c_.x.seq[tx_];
    rnd_.iy = c_.y.seq[ty_];
    rnd_.iz = c_.z.seq[tz_];
  }

 private:
  // Seeds off the cycles: `random` itself.
  void draw_stepped(int32_t k, int32_t* idx) {
    const float fk = float(k);
    for (int32_t j = 0; j < k; ++j) idx[j] = int32_t(random(rnd_) * fk);
  }

  // Draws j0..k-1 of k read along the cycles, then the positions moved past
  // all k.
  void draw_from(int32_t j0, int32_t k, int32_t* idx) {
    const float fk = float(k);
    const float* px = c_.x.part.data() + tx_;
    const float* py = c_.y.part.data() + ty_;
    const float* pz = c_.z.part.data() + tz_;
    // u - its integer part is exact, as is the remainder modulo 1. As u < 1,
    // u·k rounds to a float below k (for any k up to 2^24), so the index
    // never reaches k. Four draws at a time, then one by one.
    const F4 fk4 = splat(fk);
    int32_t j = j0;
    for (; j + 4 <= k; j += 4) {
      F4 u = load4(px + j) + load4(py + j) + load4(pz + j);
      u = u - __builtin_convertvector(__builtin_convertvector(u, I4), F4);
      store4(idx + j, __builtin_convertvector(u * fk4, I4));
    }
    for (; j < k; ++j) {
      float u = px[j] + py[j] + pz[j];
      u = u - float(int32_t(u));
      idx[j] = int32_t(u * fk);
    }
    advance(tx_, k, c_.x.period);
    advance(ty_, k, c_.y.period);
    advance(tz_, k, c_.z.period);
  }

  // k (at most kMaxSeries, below every period) steps along a cycle.
  static void advance(int32_t& t, int32_t k, int32_t period) {
    t += k;
    if (t >= period) t -= period;
  }

  Rand& rnd_;
  const SeedCycles& c_;
  bool on_ = false;
  int32_t tx_ = 0, ty_ = 0, tz_ = 0;
};

// Samples are kept side by side, L at a time (kLanes, or kWideLanes on the
// wider vector unit), interleaved: value j of sample l at v[L·j + l], each
// sample ascending, as biwgt sorts it.
constexpr int32_t kLanes = 4;
constexpr int32_t kWideLanes = 8;

// The four samples of n values, one after the other at src + l·stride,
// interleaved into v: value j of sample l to v[kLanes·j + l].
void interleave(const float* src, int32_t stride, int32_t n, float* v) {
  const float *s0 = src, *s1 = src + stride, *s2 = src + 2 * stride, *s3 = src + 3 * stride;
  int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const F4 a = load4(s0 + j), b = load4(s1 + j), c = load4(s2 + j), d = load4(s3 + j);
    const F4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const F4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const F4 cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const F4 cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    store4(v + kLanes * j, __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5));
    store4(v + kLanes * (j + 1), __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7));
    store4(v + kLanes * (j + 2), __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5));
    store4(v + kLanes * (j + 3), __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7));
  }
  for (; j < n; ++j) {
    v[kLanes * j] = s0[j];
    v[kLanes * j + 1] = s1[j];
    v[kLanes * j + 2] = s2[j];
    v[kLanes * j + 3] = s3[j];
  }
}

// The location biwgt returns under a quantile or biweight mean type for the
// ascending sample v[0..n-1] (every L-th entry), which is the order
// biwgt sorts a sample into: the same order statistics, and the biweight
// sums over the same values in the same order. Not for the arithmetic mean,
// whose sum follows the order the values were drawn in. When the biweight
// must iterate, the result is not final: cmad is set above 0 and the return
// value is the starting centre (the median) for the passes.
template <int32_t L>
float sorted_start(const float* v, int32_t n, int32_t type, float c, float& cmad) {
  cmad = 0.0f;
  if (n == 1) return v[0];
  const float fn = float(n);
  auto at = [v](int32_t pos) { return v[L * (pos - 1)]; };
  const int32_t h = n / 2;
  const float med = (at(n - h) + at(h + 1)) * 0.5f;

  if (is_quantile(type)) {
    const int32_t p = -type;
    const int32_t cc = (n + 1) / 2;
    const int32_t q = cc / 2;
    if (p == 1) return at(1);
    if (p == 25) return (at(cc - q) + at(q + 1)) * 0.5f;
    if (p == 50) return med;
    if (p == 75) return (at(n - q) + at(n - cc + q + 1)) * 0.5f;
    if (p == 100) return at(n);
    const float qq = float(p) * fn / 100.0f;
    const int32_t i = std::clamp(int32_t(qq), 1, n);
    const int32_t j = std::clamp(int32_t(qq + 0.5f), 1, n);
    return (at(i) + at(j)) / 2.0f;
  }

  const float mad = sorted_median_deviation<L>(v, n, med);
  if (mad < 0.0001f && n > 5) return med;
  if (n < 6) return med;
  cmad = c * mad;
  return med;
}

// The running sums of one biweight pass for four samples: the weights and
// the weighted deviations, samples 0 and 1 in one pair, 2 and 3 in the other.
struct PassSums {
  D2 sw01{0.0, 0.0}, sd01{0.0, 0.0}, sw23{0.0, 0.0}, sd23{0.0, 0.0};
};

// Whether every sample's value in the row lies inside the cut-off, |u| < 1.
inline bool row_inside(const float* row, F4 tc, F4 cm) {
  const F4 u = (load4(row) - tc) / cm;
  const I4 in = (u < splat(1.0f)) & (u > splat(-1.0f));
  return (in[0] & in[1] & in[2] & in[3]) != 0;
}

// Adds one row (one value of each sample) to the sums of a pass about the
// centres tc with divisors cm, each term formed with the roundings of
// biwgt's pass. Masked: a value with |u| >= 1 adds +0, which leaves a sum
// that starts at +0 as it was; unmasked: for rows known to be inside.
template <bool kMasked>
inline void add_row(const float* row, F4 tc, F4 cm, PassSums& s) {
  const D2 unit{1.0, 1.0}, zero{0.0, 0.0};
  const F4 dev = load4(row) - tc;
  const F4 u = dev / cm;
  const D2 u01 = low_half(u), u23 = high_half(u);
  const D2 d01 = low_half(dev), d23 = high_half(dev);
  const D2 one01 = unit - u01 * u01;
  const D2 one23 = unit - u23 * u23;
  const D2 wk01 = one01 * one01;
  const D2 wk23 = one23 * one23;
  const D2 dw01 = d01 * wk01;
  const D2 dw23 = d23 * wk23;
  if constexpr (kMasked) {
    // 1 - u² is exact enough to keep its sign: above 0 just when |u| < 1,
    // and never for NaN.
    const L2 in01 = one01 > zero, in23 = one23 > zero;
    s.sw01 += (D2)((L2)wk01 & in01);
    s.sd01 += (D2)((L2)dw01 & in01);
    s.sw23 += (D2)((L2)wk23 & in23);
    s.sd23 += (D2)((L2)dw23 & in23);
  } else {
    s.sw01 += wk01;
    s.sd01 += dw01;
    s.sw23 += wk23;
    s.sd23 += dw23;
  }
}

// Second kernel of the biweight pass, kept for the speed of the limits: the
// plain kernel is biweight_pass in numerics/biwgt.cpp, and the Bootcl tests
// (SameMeansOnAwkwardSamples, SameLimitsAsPlainResampling) tie the two value
// for value.
// The four biweight passes of the four interleaved samples v, with the
// divisor c·MAD of each held fixed; t holds the starting centres and
// receives the final ones. Each sample's sums take the same terms in the
// same order as one pass of biwgt over it. As each sample is ascending, the
// values inside its cut-off are one run; the rows inside for every sample
// are one run too, found from its ends, and need no mask.
void passes4(const float* v, int32_t n, float* t, const float* cmad) {
  const F4 cm = load4(cmad);
  for (int pass = 1; pass <= 4; ++pass) {
    const F4 tc = load4(t);
    int32_t lo = 0, hi = n;
    while (lo < hi && !row_inside(v + kLanes * lo, tc, cm)) ++lo;
    while (hi > lo && !row_inside(v + kLanes * (hi - 1), tc, cm)) --hi;
    PassSums s;
    for (int32_t j = 0; j < lo; ++j) add_row<true>(v + kLanes * j, tc, cm, s);
    for (int32_t j = lo; j < hi; ++j) add_row<false>(v + kLanes * j, tc, cm, s);
    for (int32_t j = hi; j < n; ++j) add_row<true>(v + kLanes * j, tc, cm, s);
    t[0] = float(double(t[0]) + s.sd01[0] / s.sw01[0]);
    t[1] = float(double(t[1]) + s.sd01[1] / s.sw01[1]);
    t[2] = float(double(t[2]) + s.sd23[0] / s.sw23[0]);
    t[3] = float(double(t[3]) + s.sd23[1] / s.sw23[1]);
  }
}

// The means of the four interleaved samples v of n values each.
void sorted_means4(const float* v, int32_t n, int32_t type, float c, float* m) {
  alignas(16) float t[kLanes], cm[kLanes];
  bool iterate = false;
  for (int32_t l = 0; l < kLanes; ++l) {
    t[l] = sorted_start<kLanes>(v + l, n, type, c, cm[l]);
    iterate = iterate || cm[l] > 0.0f;
  }
  if (iterate) {
    // A sample that does not iterate rides along with divisor 1; its result
    // is not used.
    alignas(16) float cd[kLanes];
    for (int32_t l = 0; l < kLanes; ++l) cd[l] = cm[l] > 0.0f ? cm[l] : 1.0f;
    alignas(16) float tt[kLanes] = {t[0], t[1], t[2], t[3]};
    passes4(v, n, tt, cd);
    for (int32_t l = 0; l < kLanes; ++l)
      if (cm[l] > 0.0f) t[l] = tt[l];
  }
  for (int32_t l = 0; l < kLanes; ++l) m[l] = t[l];
}

// The bootstrap of the arithmetic mean, whose sum follows the order the
// values were drawn in.

// Draw the resamples and take their means: each replicate sums its draws in
// the order drawn, as biwgt adds them. Two replicates at a time (B is even),
// so their two chains of additions overlap in time.
void arithmetic_replicates(const float* x, int32_t k, int32_t b, Stream& stream, BootWork& w) {
  const float fk = float(k);
  int32_t* idx = w.drawn.data();
  int32_t* idx2 = idx + kMaxSeries;
  float* rep = w.rep.data();
  for (int32_t r = 0; r < b; r += 2) {
    stream.draw(k, idx);
    stream.draw(k, idx2);
    float sum1 = 0.0f, sum2 = 0.0f;
    for (int32_t j = 0; j < k; ++j) {
      sum1 += x[idx[j]];
      sum2 += x[idx2[j]];
    }
    rep[r] = sum1 / fk;
    rep[r + 1] = sum2 / fk;
  }
}

// Jackknife: the pseudo-values (theta - mean) (k - 1) of the means of the
// values in series order with one left out. The sum of the values before the
// one left out is the running sum so far; two values are left out at a time.
void arithmetic_jackknife(const float* x, int32_t k, float theta, float* pseudo) {
  const float fk1 = float(k - 1);  // the number of values left, and the pseudo-values' factor
  float head = 0.0f;
  int32_t i = 0;
  for (; i + 1 < k; i += 2) {
    float sum1 = head + x[i + 1];  // x[i] left out
    float sum2 = head + x[i];      // x[i + 1] left out
    for (int32_t j = i + 2; j < k; ++j) {
      sum1 += x[j];
      sum2 += x[j];
    }
    pseudo[i] = (theta - sum1 / fk1) * fk1;
    pseudo[i + 1] = (theta - sum2 / fk1) * fk1;
    head += x[i];
    head += x[i + 1];
  }
  for (; i < k; ++i) {
    float sum = head;
    for (int32_t j = i + 1; j < k; ++j) sum += x[j];
    pseudo[i] = (theta - sum / fk1) * fk1;
    head += x[i];
  }
}

// The bootstrap of the quantiles and the biweight mean, which read each
// sample sorted. The four (or eight) resamples of a group lie one after the
// other in w.runs, kRunStride apart, each with room for four values more.
constexpr int32_t kRunStride = kMaxSeries + 4;

// The year's values in ascending order (w.sorted) with the series position
// of each rank (w.order) and the rank of each series' value (w.rank): a
// resample sorted is then a counting sort of its draws.
void sort_year(const float* x, int32_t k, BootWork& w) {
  int32_t* order = w.order.data();
  for (int32_t i = 0; i < k; ++i) order[i] = i;
  std::sort(order, order + k, [x](int32_t p, int32_t q) { return x[p] < x[q] || (x[p] == x[q] && p < q); });
  for (int32_t r = 0; r < k; ++r) {
    w.sorted[std::size_t(r)] = x[order[r]];
    w.rank[std::size_t(order[r])] = r;
  }
}

// Draw four resamples in turn, each k draws, into w.drawn.
void draw4(int32_t k, Stream& stream, BootWork& w) {
  int32_t* idx = w.drawn.data();
  for (int32_t l = 0; l < kLanes; ++l) stream.draw(k, idx + l * kMaxSeries);
}

// The four resamples drawn, sorted into w.runs: their draws counted per
// series side by side (w.count, cleared before the first group), and each
// rank's value written at its run of positions in every resample: four
// copies whatever the count (those past the run are overwritten by the next
// ranks, or land in the spare room past k), more only for a longer run. The
// counts are cleared on the way for the next four.
void sort_resamples4(int32_t k, BootWork& w) {
  int32_t* cnt = w.count.data();
  const int32_t* order = w.order.data();
  const float* sorted = w.sorted.data();
  // The four resamples' draws counted in turn, so that two counts of one
  // resample seldom follow each other closely.
  const int32_t* idx = w.drawn.data();
  const int32_t *i0 = idx, *i1 = idx + kMaxSeries, *i2 = idx + 2 * kMaxSeries, *i3 = idx + 3 * kMaxSeries;
  for (int32_t j = 0; j < k; ++j) {
    ++cnt[kLanes * i0[j]];
    ++cnt[kLanes * i1[j] + 1];
    ++cnt[kLanes * i2[j] + 2];
    ++cnt[kLanes * i3[j] + 3];
  }
  float* runs = w.runs.data();
  float *o0 = runs, *o1 = runs + kRunStride, *o2 = runs + 2 * kRunStride, *o3 = runs + 3 * kRunStride;
  auto put = [](float*& o, F4 four, float value, int32_t c) {
    store4(o, four);
    for (int32_t e = 4; e < c; ++e) o[e] = value;
    o += c;
  };
  for (int32_t q = 0; q < k; ++q) {
    const float value = sorted[q];
    const F4 four = splat(value);
    int32_t* c = cnt + kLanes * order[q];
    put(o0, four, value, c[0]);
    put(o1, four, value, c[1]);
    put(o2, four, value, c[2]);
    put(o3, four, value, c[3]);
    store4(c, I4{0, 0, 0, 0});
  }
}

// The means of the first four samples of n values in w.runs, into m.
void run_means4(int32_t n, int32_t type, BootWork& w, float* m) {
  interleave(w.runs.data(), kRunStride, n, w.sample.data());
  sorted_means4(w.sample.data(), n, type, kBiweightTuning, m);
}

#if defined(TOVRIN_WIDE)
// The replicate means eight samples at a time on the wider vector unit: the
// same draws in the same order, the same counting sort, and each sample's
// mean from the same operations in the same order as four at a time, so that
// every mean has the same bits.

// The eight samples of n values at src + l·stride interleaved into v: value
// j of sample l to v[kWideLanes·j + l], eight values of each at a time.
TOVRIN_WIDE void interleave8(const float* src, int32_t stride, int32_t n, float* v) {
  const float* s[kWideLanes];
  for (int32_t l = 0; l < kWideLanes; ++l) s[l] = src + l * stride;
  int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const F8 r0 = load8(s[0] + j), r1 = load8(s[1] + j), r2 = load8(s[2] + j), r3 = load8(s[3] + j);
    const F8 r4 = load8(s[4] + j), r5 = load8(s[5] + j), r6 = load8(s[6] + j), r7 = load8(s[7] + j);
    // Pairs of samples: values 0, 1, 4, 5 and values 2, 3, 6, 7.
    const F8 t0 = __builtin_shufflevector(r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t1 = __builtin_shufflevector(r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t2 = __builtin_shufflevector(r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t3 = __builtin_shufflevector(r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t4 = __builtin_shufflevector(r4, r5, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t5 = __builtin_shufflevector(r4, r5, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t6 = __builtin_shufflevector(r6, r7, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t7 = __builtin_shufflevector(r6, r7, 2, 10, 3, 11, 6, 14, 7, 15);
    // Samples 0-3 and 4-7: values 0 and 4, 1 and 5, 2 and 6, 3 and 7.
    const F8 q0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 q1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 q2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 q3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 q4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 q5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 q6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 q7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    float* o = v + kWideLanes * j;
    store8(o, __builtin_shufflevector(q0, q4, 0, 1, 2, 3, 8, 9, 10, 11));
    store8(o + 8, __builtin_shufflevector(q1, q5, 0, 1, 2, 3, 8, 9, 10, 11));
    store8(o + 16, __builtin_shufflevector(q2, q6, 0, 1, 2, 3, 8, 9, 10, 11));
    store8(o + 24, __builtin_shufflevector(q3, q7, 0, 1, 2, 3, 8, 9, 10, 11));
    store8(o + 32, __builtin_shufflevector(q0, q4, 4, 5, 6, 7, 12, 13, 14, 15));
    store8(o + 40, __builtin_shufflevector(q1, q5, 4, 5, 6, 7, 12, 13, 14, 15));
    store8(o + 48, __builtin_shufflevector(q2, q6, 4, 5, 6, 7, 12, 13, 14, 15));
    store8(o + 56, __builtin_shufflevector(q3, q7, 4, 5, 6, 7, 12, 13, 14, 15));
  }
  for (; j < n; ++j)
    for (int32_t l = 0; l < kWideLanes; ++l) v[kWideLanes * j + l] = s[l][j];
}

// The running sums of one biweight pass for eight samples: samples 0 to 3
// in one quadruple, 4 to 7 in the other.
struct PassSums8 {
  D4 sw03{0.0, 0.0, 0.0, 0.0}, sd03{0.0, 0.0, 0.0, 0.0}, sw47{0.0, 0.0, 0.0, 0.0}, sd47{0.0, 0.0, 0.0, 0.0};
};

// Whether every sample's value in the row lies inside the cut-off, |u| < 1.
TOVRIN_WIDE inline bool row_inside8(const float* row, F8 tc, F8 cm) {
  const F8 u = (load8(row) - tc) / cm;
  const I8 in = (u < splat8(1.0f)) & (u > splat8(-1.0f));
  return _mm256_movemask_ps(__m256(in)) == 0xff;
}

// add_row for eight samples: each term with the same roundings.
template <bool kMasked>
TOVRIN_WIDE inline void add_row8(const float* row, F8 tc, F8 cm, PassSums8& s) {
  const D4 unit{1.0, 1.0, 1.0, 1.0}, zero{0.0, 0.0, 0.0, 0.0};
  const F8 dev = load8(row) - tc;
  const F8 u = dev / cm;
  const D4 u03 = low_half(u), u47 = high_half(u);
  const D4 d03 = low_half(dev), d47 = high_half(dev);
  const D4 one03 = unit - u03 * u03;
  const D4 one47 = unit - u47 * u47;
  const D4 wk03 = one03 * one03;
  const D4 wk47 = one47 * one47;
  const D4 dw03 = d03 * wk03;
  const D4 dw47 = d47 * wk47;
  if constexpr (kMasked) {
    const L4 in03 = one03 > zero, in47 = one47 > zero;
    s.sw03 += (D4)((L4)wk03 & in03);
    s.sd03 += (D4)((L4)dw03 & in03);
    s.sw47 += (D4)((L4)wk47 & in47);
    s.sd47 += (D4)((L4)dw47 & in47);
  } else {
    s.sw03 += wk03;
    s.sd03 += dw03;
    s.sw47 += wk47;
    s.sd47 += dw47;
  }
}

// passes4 for eight interleaved samples. A row inside the cut-off for all
// eight is inside for each group of four, and a masked row adds +0 for a
// value outside, so each sample's sums take the same terms as four at a
// time.
TOVRIN_WIDE void passes8(const float* v, int32_t n, float* t, const float* cmad) {
  const F8 cm = load8(cmad);
  for (int pass = 1; pass <= 4; ++pass) {
    const F8 tc = load8(t);
    int32_t lo = 0, hi = n;
    while (lo < hi && !row_inside8(v + kWideLanes * lo, tc, cm)) ++lo;
    while (hi > lo && !row_inside8(v + kWideLanes * (hi - 1), tc, cm)) --hi;
    PassSums8 s;
    for (int32_t j = 0; j < lo; ++j) add_row8<true>(v + kWideLanes * j, tc, cm, s);
    for (int32_t j = lo; j < hi; ++j) add_row8<false>(v + kWideLanes * j, tc, cm, s);
    for (int32_t j = hi; j < n; ++j) add_row8<true>(v + kWideLanes * j, tc, cm, s);
    for (int32_t l = 0; l < 4; ++l) {
      t[l] = float(double(t[l]) + s.sd03[l] / s.sw03[l]);
      t[l + 4] = float(double(t[l + 4]) + s.sd47[l] / s.sw47[l]);
    }
  }
}

// sorted_means4 for eight interleaved samples.
TOVRIN_WIDE void sorted_means8(const float* v, int32_t n, int32_t type, float c, float* m) {
  alignas(32) float t[kWideLanes], cm[kWideLanes];
  bool iterate = false;
  for (int32_t l = 0; l < kWideLanes; ++l) {
    t[l] = sorted_start<kWideLanes>(v + l, n, type, c, cm[l]);
    iterate = iterate || cm[l] > 0.0f;
  }
  if (iterate) {
    alignas(32) float cd[kWideLanes], tt[kWideLanes];
    for (int32_t l = 0; l < kWideLanes; ++l) {
      cd[l] = cm[l] > 0.0f ? cm[l] : 1.0f;
      tt[l] = t[l];
    }
    passes8(v, n, tt, cd);
    for (int32_t l = 0; l < kWideLanes; ++l)
      if (cm[l] > 0.0f) t[l] = tt[l];
  }
  for (int32_t l = 0; l < kWideLanes; ++l) m[l] = t[l];
}

// The means of the first eight samples of n values in w.runs, into m.
TOVRIN_WIDE void run_means8(int32_t n, int32_t type, BootWork& w, float* m) {
  interleave8(w.runs.data(), kRunStride, n, w.sample.data());
  sorted_means8(w.sample.data(), n, type, kBiweightTuning, m);
}

// sort_resamples4 for eight resamples drawn, their counts eight side by
// side.
TOVRIN_WIDE void sort_resamples8(int32_t k, BootWork& w) {
  int32_t* cnt = w.count.data();
  const int32_t* order = w.order.data();
  const float* sorted = w.sorted.data();
  const int32_t* idx = w.drawn.data();
  for (int32_t j = 0; j < k; ++j) {
#pragma GCC unroll 8
    for (int32_t l = 0; l < kWideLanes; ++l) ++cnt[kWideLanes * idx[l * kMaxSeries + j] + l];
  }
  float* o[kWideLanes];
  for (int32_t l = 0; l < kWideLanes; ++l) o[l] = w.runs.data() + l * kRunStride;
  for (int32_t q = 0; q < k; ++q) {
    const float value = sorted[q];
    const F4 four = splat(value);
    int32_t* c = cnt + kWideLanes * order[q];
#pragma GCC unroll 8
    for (int32_t l = 0; l < kWideLanes; ++l) {
      store4(o[l], four);
      for (int32_t e = 4; e < c[l]; ++e) o[l][e] = value;
      o[l] += c[l];
    }
    store8(c, I8{0, 0, 0, 0, 0, 0, 0, 0});
  }
}

// The replicates drawn and their means taken eight at a time while eight
// are left; returns how many were taken.
TOVRIN_WIDE int32_t wide_replicates(int32_t k, int32_t b, int32_t type, Stream& stream, BootWork& w) {
  int32_t r = 0;
  for (; r + kWideLanes <= b; r += kWideLanes) {
    int32_t* idx = w.drawn.data();
    for (int32_t l = 0; l < kWideLanes; ++l) stream.draw8(k, idx + l * kMaxSeries);
    sort_resamples8(k, w);
    run_means8(k, type, w, w.rep.data() + r);
  }
  return r;
}
#endif

// The samples whose means are taken side by side: eight when wide.
int32_t group_lanes(bool wide) { return wide ? kWideLanes : kLanes; }

// The means of the first four samples of n values in w.runs, or of the
// first eight when wide, into m.
void run_means(int32_t n, int32_t type, bool wide, BootWork& w, float* m) {
#if defined(TOVRIN_WIDE)
  if (wide) return run_means8(n, type, w, m);
#endif
  run_means4(n, type, w, m);
}

// Draw the resamples and take their means, eight at a time when wide, and
// four at a time (B is a multiple of four) for the rest: draw the group, sort
// them, and take their means side by side.
void sorted_replicates(int32_t k, int32_t b, int32_t type, bool wide, Stream& stream, BootWork& w) {
  std::fill(w.count.begin(), w.count.begin() + kWideLanes * k, 0);
  int32_t r = 0;
#if defined(TOVRIN_WIDE)
  if (wide) r = wide_replicates(k, b, type, stream, w);
#endif
  for (; r < b; r += kLanes) {
    draw4(k, stream, w);
    sort_resamples4(k, w);
    run_means4(k, type, w, w.rep.data() + r);
  }
}

// Jackknife: the pseudo-values (theta - mean) (k - 1) of the means of the
// ascending values with one left out. Leaving out a value or an equal one
// next to it (the same bits) leaves the same sample, so the mean is taken
// once per run of equal values, four (or eight, when wide) runs at a time; a
// short last group repeats its first sample in the lanes left over.
void sorted_jackknife(int32_t k, float theta, int32_t type, bool wide, BootWork& w) {
  const float* sorted = w.sorted.data();
  float* runs = w.runs.data();
  int32_t* first = w.first.data();  // ranks that start a run
  float* loo = w.loo.data();        // mean without each rank's value
  int32_t runs_n = 0;
  for (int32_t q = 0; q < k; ++q)
    if (q == 0 || std::bit_cast<uint32_t>(sorted[q]) != std::bit_cast<uint32_t>(sorted[q - 1])) first[runs_n++] = q;
  const int32_t lanes = group_lanes(wide);
  float m[kWideLanes];
  for (int32_t i = 0; i < runs_n; i += lanes) {
    const int32_t used = std::min(lanes, runs_n - i);
    for (int32_t l = 0; l < lanes; ++l) {
      const int32_t r = first[i + (l < used ? l : 0)];
      float* out = runs + l * kRunStride;
      std::copy(sorted, sorted + r, out);
      std::copy(sorted + r + 1, sorted + k, out + r);
    }
    run_means(k - 1, type, wide, w, m);
    for (int32_t l = 0; l < used; ++l) loo[first[i + l]] = m[l];
  }
  for (int32_t q = 1; q < k; ++q)
    if (std::bit_cast<uint32_t>(sorted[q]) == std::bit_cast<uint32_t>(sorted[q - 1])) loo[q] = loo[q - 1];
  const float fk1 = float(k - 1);
  for (int32_t i = 0; i < k; ++i) w.pseudo[std::size_t(i)] = (theta - loo[w.rank[std::size_t(i)]]) * fk1;
}

// The interval: the BCa limits of the replicate means with the acceleration
// of the pseudo-values; theta for both limits when the interval reports a
// fault.
BootLimits interval(float theta, std::span<float> rep, std::span<const float> pseudo) {
  const float a = accel(pseudo);
  std::array<float, 8> res{};
  const int32_t fault = monte({theta, 95.0f, a, rep}, res);
  if (fault != 0) return {theta, theta, fault};
  return {res[6], res[7], 0};
}

}  // namespace

bool wide_lanes() {
#if defined(TOVRIN_WIDE) && !defined(__SANITIZE_THREAD__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

BootLimits bootcl(std::span<const float> values, float theta, int32_t type, Rand& rnd, BootWork& w) {
  const int32_t k = int32_t(values.size());
  const int32_t b = boot_count(k);
  if (b == 0) return {theta, theta, 0};
  const float* x = values.data();
  // The draws run on from the generator's seeds; they are stored back once
  // every replicate is drawn.
  Stream stream(rnd, w);
  if (type == kArithmeticMean) {
    arithmetic_replicates(x, k, b, stream, w);
    stream.store();
    arithmetic_jackknife(x, k, theta, w.pseudo.data());
  } else {
    const bool wide = w.wide && wide_lanes();
    sort_year(x, k, w);
    sorted_replicates(k, b, type, wide, stream, w);
    stream.store();
    sorted_jackknife(k, theta, type, wide, w);
  }
  return interval(theta, {w.rep.data(), std::size_t(b)}, {w.pseudo.data(), std::size_t(k)});
}

Rand rand_after(const SeedCycles& c, int64_t draws) {
  Rand r;
  auto moved = [draws](const SeedCycle& cy, int32_t seed) {
    const int64_t t = (int64_t(cy.where[std::size_t(seed)]) + draws % cy.period) % cy.period;
    return int32_t(cy.seq[std::size_t(t)]);
  };
  r.ix = moved(c.x, Rand::kIx);
  r.iy = moved(c.y, Rand::kIy);
  r.iz = moved(c.z, Rand::kIz);
  return r;
}

void boot_years(std::span<const BootYear> years, std::span<const float> samples, int32_t mean_type,
                BootWork& boot, float* lo, float* hi) {
  // each year's draws start where those of the years before it end
  std::vector<int64_t> start(years.size());
  int64_t draws = 0;
  for (std::size_t i = 0; i < years.size(); ++i) {
    start[i] = draws;
    draws += int64_t(boot_count(years[i].k)) * years[i].k;
  }
  auto one_year = [&](std::size_t i, BootWork& w) {
    const BootYear& y = years[i];
    Rand rnd = rand_after(*w.cycles, start[i]);
    const BootLimits l = bootcl(samples.subspan(y.first, std::size_t(y.k)), y.theta, mean_type, rnd, w);
    lo[y.row] = l.lower;
    hi[y.row] = l.upper;
  };
  // threads only where there is work for more than one
  std::size_t with_draws = 0;
  for (const BootYear& y : years) with_draws += boot_count(y.k) > 0;
  const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(boot.threads, 1)), with_draws);
  if (threads <= 1) {
    for (std::size_t i = 0; i < years.size(); ++i) one_year(i, boot);
    return;
  }
  // the years handed out one at a time, in order, to whichever thread is free
  std::atomic<std::size_t> next{0};
  auto worker = [&](BootWork& w) {
    for (std::size_t i = next++; i < years.size(); i = next++) one_year(i, w);
  };
  // Helper threads with their storage, as many as the system gives: a thread
  // (or its storage) that cannot be had leaves the years to the threads that
  // started, and the limits do not depend on their number.
  std::vector<std::thread> pool;
  try {
    pool.reserve(threads - 1);
    while (boot.helpers.size() + 1 < threads) boot.helpers.push_back(std::make_unique<BootWork>(boot.cycles));
    for (std::size_t t = 1; t < threads; ++t) {
      BootWork& w = *boot.helpers[t - 1];
      w.wide = boot.wide;
      auto work = [&worker, &w] { worker(w); };
      pool.push_back(boot.start_thread ? boot.start_thread(work) : std::thread(work));
    }
  } catch (const std::exception&) {
    // no more threads: those started, and this one, share the years
  }
  worker(boot);
  for (std::thread& t : pool)
    if (t.joinable()) t.join();
}

void bootshift(std::span<const float> before, std::span<const float> after, std::span<float> lower,
               std::span<float> upper) {
  for (std::size_t i = 0; i < before.size(); ++i) {
    const float d = after[i] - before[i];
    if (d != 0.0f) {
      lower[i] += d;
      upper[i] += d;
    }
  }
}

}  // namespace tovrin
