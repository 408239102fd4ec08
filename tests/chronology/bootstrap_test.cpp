// Bootstrap confidence limits: generator, normal quantile and tail area, the
// BCa interval, and the per-year limits against the plain resampling road.
#include "chronology/bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "numerics/biwgt.h"

namespace tovrin {
namespace {

// Standard normal distribution function in double, from the error function.
double phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Random, FirstValuesFromTheSeeds) {
  // The published form of the generator (Schrage's split of the products,
  // summed in double) gives the same stream.
  int32_t ix = 12848, iy = 13079, iz = 22085;
  Rand r;
  for (int i = 0; i < 2000; ++i) {
    ix = 171 * (ix % 177) - 2 * (ix / 177);
    iy = 172 * (iy % 176) - 35 * (iy / 176);
    iz = 170 * (iz % 178) - 63 * (iz / 178);
    if (ix < 0) ix += 30269;
    if (iy < 0) iy += 30307;
    if (iz < 0) iz += 30323;
    const double s = ix / 30269.0 + iy / 30307.0 + iz / 30323.0;
    const double want = s - std::floor(s);
    const float u = random(r);
    ASSERT_NEAR(u, want, 1e-6) << "draw " << i;
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  // The first three values as published with the seeds 12848, 13079, 22085.
  Rand fresh;
  EXPECT_NEAR(random(fresh), 0.6247105f, 1e-7);
  EXPECT_NEAR(random(fresh), 0.2369213f, 1e-7);
  EXPECT_NEAR(random(fresh), 0.9090719f, 1e-7);
  fresh.reset();
  EXPECT_NEAR(random(fresh), 0.6247105f, 1e-7);
}

TEST(Ppnd, NormalQuantiles) {
  int32_t f = -1;
  // Textbook 2.5% point of the normal distribution, 1.959964.
  EXPECT_NEAR(ppnd(0.025f, f), -1.959964f, 1e-6);
  EXPECT_EQ(f, 0);
  EXPECT_NEAR(ppnd(0.975f, f), 1.959964f, 1e-6);
  EXPECT_EQ(ppnd(0.5f, f), 0.0f);
  // Central and tail branches against the inverse of erfc (bisection in double).
  for (float p : {0.001f, 0.01f, 0.05f, 0.1f, 0.3f, 0.58f, 0.9f, 0.999f}) {
    double lo = -10, hi = 10;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (phi(mid) < p ? lo : hi) = mid;
    }
    EXPECT_NEAR(ppnd(p, f), lo, 2e-6) << p;
    EXPECT_EQ(f, 0);
  }
  for (float p : {0.0f, 1.0f, -0.5f, 1.5f}) {
    EXPECT_EQ(ppnd(p, f), 0.0f);
    EXPECT_EQ(f, 1) << p;
  }
}

TEST(Alnorm, TailAreas) {
  // Tables of the normal distribution: 0.975002 below 1.96.
  EXPECT_NEAR(alnorm(1.96f, false), 0.975002f, 1e-6);
  EXPECT_NEAR(alnorm(1.96f, true), 0.024998f, 1e-6);
  EXPECT_EQ(alnorm(0.0f, false), 0.5f);
  for (float x : {-6.0f, -3.0f, -1.28f, -1.0f, -0.2f, 0.7f, 1.27f, 1.29f, 2.5f, 4.0f}) {
    EXPECT_NEAR(alnorm(x, false), phi(x), 1e-6) << x;
    EXPECT_NEAR(alnorm(x, true), phi(-x), 1e-6) << x;
  }
  // Beyond the cut-offs the area is 0 (1 for the complement).
  EXPECT_EQ(alnorm(20.0f, true), 0.0f);
  EXPECT_EQ(alnorm(8.0f, false), 1.0f);
  EXPECT_EQ(alnorm(-8.0f, true), 1.0f);
  EXPECT_GT(alnorm(-8.0f, false), 0.0f);  // folded: the upper tail at 8 is still computed
  EXPECT_LT(alnorm(-8.0f, false), 1e-14f);
}

TEST(Update, LeavesOutTheRemovalCode) {
  const float x[5] = {1.0f, kRemoved, 3.0f, 4.0f, kRemoved};
  float out[5] = {};
  int32_t m = -1;
  update(5, x, m, out);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 3.0f);
  EXPECT_EQ(out[2], 4.0f);
}

TEST(Accel, FromPseudoValues) {
  // (1, 2, -3): sum of cubes -18, sum of squares 14; -18 / (6 * 14^1.5).
  const float p[3] = {1.0f, 2.0f, -3.0f};
  EXPECT_NEAR(accel(p), -18.0 / (6.0 * std::pow(14.0, 1.5)), 1e-7);
  // Every pseudo-value 0 (0/0 as the formula stands): no acceleration.
  const float z[4] = {0, 0, 0, 0};
  EXPECT_EQ(accel(z), 0.0f);
}

// Replicates 1..B in a scrambled order, so each order statistic equals its index.
std::vector<float> ranks(int32_t b) {
  std::vector<float> v(b);
  for (int32_t i = 0; i < b; ++i) v[i] = float((i * 389) % b + 1);
  return v;
}

TEST(Monte, PercentileAndBcaIndices) {
  struct Case {
    int32_t b;
    float a;
  };
  for (const Case c : {Case{1000, 0.0f}, Case{700, 0.0f}, Case{1000, 0.1f}, Case{1000, -0.05f}}) {
    auto rep = ranks(c.b);
    // theta midway: half the replicates below it, so z0 = ppnd(1/2) = 0.
    const float theta = (float(c.b) + 1.0f) / 2.0f;
    std::array<float, 8> res{};
    const int32_t f = monte({theta, 95.0f, c.a, rep}, res);
    ASSERT_EQ(f, 0);
    EXPECT_TRUE(std::is_sorted(rep.begin(), rep.end()));
    // Percentile indices: (B+1) 0.025 + 0.5 and (B+1) 0.975 + 0.5 truncated,
    // 25 and 976 for 1000, 18 and 683 for 700.
    EXPECT_EQ(res[2], c.b == 1000 ? 25.0f : 18.0f);
    EXPECT_EQ(res[3], c.b == 1000 ? 976.0f : 683.0f);
    // With z0 = 0 the bias correction vanishes: bias-corrected = percentile.
    EXPECT_EQ(res[4], res[2]);
    EXPECT_EQ(res[5], res[3]);
    // BCa: N Phi(z0 + (z0 -+ z) / (1 - a (z0 -+ z))) + 1/2, from erfc in double.
    const double z = 1.959964, n1 = c.b + 1.0;
    const int lo = int(n1 * phi(-z / (1.0 + c.a * z)) + 0.5);
    const int hi = int(n1 * phi(z / (1.0 - c.a * z)) + 0.5);
    EXPECT_EQ(res[6], float(lo));
    EXPECT_EQ(res[7], float(hi));
    if (c.a == 0.0f) {
      EXPECT_EQ(res[6], res[2]);  // no acceleration and no bias: BCa = percentile
      EXPECT_EQ(res[7], res[3]);
    }
    // Normal limits: theta -+ 1.96 sd, sd of 1..B = sqrt(B (B+1) / 12).
    const double sd = std::sqrt(c.b * (c.b + 1.0) / 12.0);
    EXPECT_NEAR(res[0], theta - z * sd, 1e-3);
    EXPECT_NEAR(res[1], theta + z * sd, 1e-3);
  }
}

TEST(Monte, FaultsLeaveTheLimitsUnset) {
  struct Case {
    float theta;
    float alpha;
    int32_t fault;
  };
  // 0.5 lies below every replicate (no replicate at or below it: 3); 2000
  // above all of them (4); alpha outside (0, 100): 6 and 7.
  for (const Case c : {Case{0.5f, 95.0f, 3}, Case{2000.0f, 95.0f, 4}, Case{500.5f, 100.0f, 6},
                       Case{500.5f, 0.0f, 7}}) {
    auto rep = ranks(1000);
    std::array<float, 8> res;
    res.fill(-7.0f);
    const int32_t f = monte({c.theta, c.alpha, 0.0f, rep}, res);
    EXPECT_EQ(f, c.fault);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(res[i], -7.0f) << "fault " << c.fault << " result " << i;
  }
  // Too few replicates for a 95% interval: lower percentile index below 5.
  auto rep = ranks(100);
  std::array<float, 8> res;
  res.fill(-7.0f);
  const int32_t f = monte({50.5f, 95.0f, 0.0f, rep}, res);
  EXPECT_EQ(f, 5);  // (101) 0.025 + 0.5 gives index 3
  EXPECT_EQ(res[6], -7.0f);
}

// The plain road of one year: k draws per replicate, biwgt of each resample,
// then the jackknife and interval of mccon.
struct Plain {
  float lower, upper;
  int32_t fault;
  std::vector<float> rep, pseudo;  // sorted replicate means, pseudo-values
};
Plain plain_limits(const std::vector<float>& x, float theta, Rand& rnd, const ICommands& ic) {
  const int32_t k = int32_t(x.size());
  const int32_t b = boot_count(k);
  if (b == 0) return {theta, theta, 0, {}, {}};
  ScriptConsole con;
  std::vector<float> sample(k), work(3 * k), rep(b);
  for (int32_t r = 0; r < b; ++r) {
    for (int32_t j = 0; j < k; ++j) sample[j] = x[int32_t(random(rnd) * float(k))];
    std::vector<float> wts(k, 1.0f);
    const std::size_t sk = std::size_t(k);
    rep[r] = biwgt({sample.data(), sk}, {wts.data(), sk}, ic.mean_type(), con).mean;
  }
  std::vector<float> values = x, pseudo(k);
  std::array<float, 8> res;
  res.fill(theta);
  const int32_t f = mccon({values, work, pseudo, theta, ic.mean_type()}, 95.0f, rep, res, con);
  EXPECT_EQ(values, x);  // every value put back
  if (f != 0) return {theta, theta, f, rep, pseudo};
  return {res[6], res[7], f, rep, pseudo};
}

float year_mean(std::vector<float> x, const ICommands& ic) {
  ScriptConsole con;
  std::vector<float> wts(x.size(), 1.0f);
  return biwgt(x, wts, ic.mean_type(), con).mean;
}

// Deterministic test samples: ring-width-like values with ties and an outlier.
std::vector<float> sample(int32_t k, uint32_t seed, bool ties) {
  std::vector<float> x(k);
  uint32_t s = seed;
  for (int32_t i = 0; i < k; ++i) {
    s = s * 1664525u + 1013904223u;
    float v = 0.2f + float(s >> 8) / float(1 << 24) * 1.6f;
    if (ties) v = std::round(v * 20.0f) / 20.0f;  // many equal values
    x[i] = v;
  }
  if (k > 8) x[k / 3] = 4.5f;  // an outlier the biweight weighs down
  return x;
}

// The forms of the resample kernel this processor runs: four samples side by
// side, and eight where it has the wider vector unit. Each must give the
// plain road's bits.
std::vector<bool> kernel_forms() {
  std::vector<bool> forms{false};
  if (wide_lanes()) forms.push_back(true);
  return forms;
}

// bootcl from the seeds `start` against the plain road from the same seeds:
// the fault code, both limits, every replicate mean and pseudo-value to the
// last bit, and the seeds both leave. The limits go to l.
void expect_plain_bits(const std::vector<float>& x, float theta, const ICommands& ic, const Rand& start,
                       BootWork& w, BootLimits& l) {
  const int32_t k = int32_t(x.size());
  Rand r1 = start, r2 = start;
  l = bootcl(x, theta, ic.mean_type(), r1, w);
  const Plain p = plain_limits(x, theta, r2, ic);
  EXPECT_EQ(l.fault, p.fault);
  EXPECT_TRUE(same_bits(l.lower, p.lower)) << l.lower << " " << p.lower;
  EXPECT_TRUE(same_bits(l.upper, p.upper)) << l.upper << " " << p.upper;
  EXPECT_EQ(r1.ix, r2.ix);  // the same number of draws
  EXPECT_EQ(r1.iy, r2.iy);
  EXPECT_EQ(r1.iz, r2.iz);
  for (int32_t i = 0; i < boot_count(k); ++i) ASSERT_TRUE(same_bits(w.rep[i], p.rep[i])) << "replicate " << i;
  for (int32_t i = 0; i < k; ++i) ASSERT_TRUE(same_bits(w.pseudo[i], p.pseudo[i])) << "value " << i;
}

TEST(Bootcl, SameLimitsAsPlainResampling) {
  for (bool wide : kernel_forms()) {
    SCOPED_TRACE(wide ? "eight side by side" : "four side by side");
    BootWork w;
    w.wide = wide;
    for (int32_t type : {2, 1, -50, -25, -75, -1, -100, -40, -10}) {
      ICommands ic;
      ic.mean_type() = type;
      for (int32_t k : {6, 7, 9, 20, 61}) {
        for (bool ties : {false, true}) {
          SCOPED_TRACE("type " + std::to_string(type) + " k " + std::to_string(k) + (ties ? " ties" : ""));
          const auto x = sample(k, uint32_t(k * 7 + (ties ? 1 : 0)), ties);
          BootLimits l;
          expect_plain_bits(x, year_mean(x, ic), ic, Rand{}, w, l);
          if (HasFatalFailure()) return;
          EXPECT_LE(l.lower, l.upper);
          if (type == 1 || type == 2) {
            EXPECT_EQ(l.fault, 0);  // a real interval, not the fallback
            EXPECT_LT(l.lower, l.upper);
          }
        }
      }
    }
  }
}

TEST(Bootcl, SameMeansOnAwkwardSamples) {
  for (bool wide : kernel_forms()) {
    SCOPED_TRACE(wide ? "eight side by side" : "four side by side");
    // Samples that take the rarer roads of the fast replicate means: resamples
    // whose MAD is 0 next to ones that iterate, values beyond the cut-off at
    // both ends, long runs of one drawn value, long runs of equal values left
    // out by the jackknife, and a year at full capacity.
    std::vector<std::vector<float>> samples;
    {
      std::vector<float> x(9, 0.75f);  // most resamples have MAD 0, some do not
      x[2] = 0.5f, x[5] = 1.25f, x[7] = 0.9f;
      samples.push_back(x);
    }
    {
      auto x = sample(40, 91, false);  // outliers far below and far above
      x[3] = -6.0f, x[17] = -5.5f, x[30] = 9.0f;
      samples.push_back(x);
    }
    samples.push_back(std::vector<float>{1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f});
    {
      auto x = sample(150, 92, true);  // runs of equal values
      for (int32_t i = 0; i < 150; i += 3) x[i] = 1.0f;
      samples.push_back(x);
    }
    samples.push_back(sample(kMaxSeries, 93, false));
    BootWork w;
    w.wide = wide;
    for (int32_t type : {2, -50}) {
      ICommands ic;
      ic.mean_type() = type;
      for (std::size_t s = 0; s < samples.size(); ++s) {
        SCOPED_TRACE("type " + std::to_string(type) + " sample " + std::to_string(s));
        BootLimits l;
        expect_plain_bits(samples[s], year_mean(samples[s], ic), ic, Rand{}, w, l);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(Bootcl, SameDrawsFromAnySeeds) {
  for (bool wide : kernel_forms()) {
    SCOPED_TRACE(wide ? "eight side by side" : "four side by side");
    // Seeds mid-stream, at the ends of their cycles (the draws wrap round), and
    // off the cycles altogether: the draws still follow `random` exactly.
    ICommands ic;
    ic.mean_type() = 2;
    BootWork w;
    w.wide = wide;
    const auto x = sample(30, 77, false);
    const float theta = year_mean(x, ic);
    Rand mid;
    for (int i = 0; i < 12345; ++i) random(mid);
    Rand end;
    end.ix = w.cycles->x.seq[w.cycles->x.period - 2];
    end.iy = w.cycles->y.seq[w.cycles->y.period - 5];
    end.iz = w.cycles->z.seq[w.cycles->z.period - 1];
    Rand off;
    off.ix = 0;
    for (const Rand& start : {mid, end, off}) {
      BootLimits l;
      expect_plain_bits(x, theta, ic, start, w, l);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Bootcl, ReplicateCountAndSmallYears) {
  ICommands ic;
  ic.mean_type() = 2;
  BootWork w;
  // Five series: no resampling, both limits the mean, the generator untouched.
  {
    const auto x = sample(5, 3, false);
    Rand r;
    const BootLimits l = bootcl(x, 0.987f, ic.mean_type(), r, w);
    EXPECT_EQ(l.fault, 0);
    EXPECT_EQ(l.lower, 0.987f);
    EXPECT_EQ(l.upper, 0.987f);
    EXPECT_EQ(r.ix, Rand::kIx);
  }
  // Six series draw 700 replicates of 6 values, seven draw 1000 of 7: the
  // generator has advanced by that many values.
  for (int32_t k : {6, 7}) {
    const auto x = sample(k, 11, false);
    Rand r, ref;
    const BootLimits l = bootcl(x, year_mean(x, ic), ic.mean_type(), r, w);
    const int32_t draws = k * (k == 6 ? 700 : 1000);
    for (int32_t i = 0; i < draws; ++i) random(ref);
    EXPECT_EQ(r.ix, ref.ix);
    EXPECT_EQ(r.iy, ref.iy);
    EXPECT_EQ(r.iz, ref.iz);
    EXPECT_LT(l.lower, l.upper);
  }
}

TEST(Bootcl, RerunGivesIdenticalLimits) {
  ICommands ic;
  ic.mean_type() = 2;
  BootWork w;
  // Three years in a row from one reset, twice over.
  const std::vector<std::vector<float>> years{sample(12, 5, false), sample(40, 6, true),
                                              sample(8, 7, false)};
  std::vector<float> first;
  for (int run = 0; run < 2; ++run) {
    Rand r;
    for (const auto& x : years) {
      const BootLimits l = bootcl(x, year_mean(x, ic), ic.mean_type(), r, w);
      const float lo = l.lower, hi = l.upper;
      if (run == 0) {
        first.push_back(lo);
        first.push_back(hi);
      } else {
        EXPECT_EQ(lo, first[0]);
        EXPECT_EQ(hi, first[1]);
        first.erase(first.begin(), first.begin() + 2);
      }
    }
  }
}

TEST(Bootcl, EqualValuesGiveTheValue) {
  // Every replicate and jackknife mean is the value: pseudo-values all 0.
  for (int32_t type : {1, 2, -50}) {
    ICommands ic;
    ic.mean_type() = type;
    BootWork w;
    const std::vector<float> x(9, 1.25f);
    Rand r;
    const BootLimits l = bootcl(x, 1.25f, ic.mean_type(), r, w);
    EXPECT_EQ(l.fault, 0);
    EXPECT_EQ(l.lower, 1.25f);
    EXPECT_EQ(l.upper, 1.25f);
  }
}

TEST(Bootcl, FaultFallsBackToTheMean) {
  ICommands ic;
  ic.mean_type() = 2;
  BootWork w;
  const auto x = sample(10, 9, false);
  // A good year first, so stale limits would be at hand.
  Rand r;
  const BootLimits good = bootcl(x, year_mean(x, ic), ic.mean_type(), r, w);
  ASSERT_LT(good.lower, good.upper);
  // A mean below every value: no replicate at or below it (fault 3); above
  // every replicate: fault 4. The limits are the mean itself.
  for (float theta : {-5.0f, 9.0f}) {
    const BootLimits l = bootcl(x, theta, ic.mean_type(), r, w);
    EXPECT_NE(l.fault, 0);
    EXPECT_EQ(l.lower, theta);
    EXPECT_EQ(l.upper, theta);
  }
}

TEST(Bootshift, LimitsFollowTheStabilizedMean) {
  const float before[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float after[4] = {1.0f, 1.5f, 0.75f, 1.0f};
  float lo[4] = {0.5f, 0.5f, 0.5f, 0.0f}, hi[4] = {1.5f, 1.5f, 1.5f, 0.0f};
  bootshift(before, after, lo, hi);
  EXPECT_EQ(lo[0], 0.5f);
  EXPECT_EQ(lo[1], 1.0f);
  EXPECT_EQ(hi[1], 2.0f);
  EXPECT_EQ(lo[2], 0.25f);
  EXPECT_EQ(hi[2], 1.25f);
  EXPECT_EQ(lo[3], 0.0f);
}

}  // namespace
}  // namespace tovrin
