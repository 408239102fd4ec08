#include "numerics/biwgt.h"

#include <cmath>

#include "series/stats.h"

namespace tovrin {

namespace {

// One biweight pass about centre t with the fixed divisor cmad. The
// bootstrap has a second kernel of the same pass, four samples side by side
// (passes4 in chronology/bootstrap.cpp), which must sum the same terms in the
// same order; the Bootcl tests of tests/chronology/bootstrap_test.cpp tie the
// two value for value. Returns the
// next centre; s receives the pass's scale. With set_weights, each value
// inside the cut-off gets its weight (1 - u²)² and each outside gets 0.
float biweight_pass(const float* x, int n, float t, float cmad, float& s, bool set_weights,
                    float* weights) {
  double a = 0.0, b = 0.0, w = 0.0, d = 0.0;
  for (int k = 0; k < n; ++k) {
    const float dev = x[k] - t;
    const float u = dev / cmad;
    if (std::fabs(u) < 1.0f) {
      const double u2 = double(u) * double(u);
      const double one = 1.0 - u2;
      const double wk = one * one;
      a += wk * wk * double(dev) * double(dev);
      b += one * (1.0 - 5.0 * u2);
      w += wk;
      d += double(dev) * wk;
      if (set_weights) weights[k] = float(wk);
    } else if (set_weights) {
      weights[k] = 0.0f;
    }
  }
  s = float(double(n) / std::sqrt(double(n - 1)) * std::sqrt(a) / std::fabs(b));
  return float(double(t) + d / w);
}

}  // namespace

RobustMean biwgt(std::span<float> sample, std::span<float> deviations, std::span<float> weights, int32_t type,
                 Console& con) {
  RobustMean r;
  float &mean = r.mean, &scale = r.scale, &se = r.se, &vr = r.vr;
  int32_t& iter = r.iter;
  const int n = int(sample.size());
  if (n < 1) {
    con.fatal("fatal error in biwgt: n is zero or negative");
  }
  float* x = sample.data();
  float* work = deviations.data();
  if (n == 1) {
    mean = x[0];
    scale = 0.0f;
    se = 0.0f;
    vr = 0.0f;
    return r;
  }

  const float fn = float(n);

  float sum = 0.0f;
  for (int k = 0; k < n; ++k) sum += x[k];
  const float xbar = sum / fn;
  float ss = 0.0f;
  for (int k = 0; k < n; ++k) {
    const float dev = x[k] - xbar;
    ss += dev * dev;
  }
  const float v = ss / float(n - 1);

  if (type == kArithmeticMean) {
    mean = xbar;
    scale = std::sqrt(v);
    se = std::sqrt(v) / std::sqrt(fn);
    vr = 1.0f;
    return r;
  }

  float med, uhinge, lhinge, spread, xmin, xmax;
  mfs(x, n, med, uhinge, lhinge, spread, xmin, xmax);

  if (is_quantile(type)) {
    const int32_t p = -type;
    if (p == 1) {
      mean = x[0];
    } else if (p == 25) {
      mean = lhinge;
    } else if (p == 50) {
      mean = med;
    } else if (p == 75) {
      mean = uhinge;
    } else if (p == 100) {
      mean = x[n - 1];
    } else {
      // The two order statistics around p·n/100; for p·n below 100 the lower
      // one would lie before the first value, so both are held to the sample.
      const float q = float(p) * fn / 100.0f;
      int i = int(q);
      int j = int(q + 0.5f);
      if (i < 1) i = 1;
      if (i > n) i = n;
      if (j < 1) j = 1;
      if (j > n) j = n;
      mean = (x[i - 1] + x[j - 1]) / 2.0f;
    }
    scale = 0.0f;
    se = 0.0f;
    vr = 0.0f;
    return r;
  }

  // Biweight: start from the median and the median absolute deviation.
  mean = med;
  for (int k = 0; k < n; ++k) work[k] = std::fabs(x[k] - med);
  qcksrt(n, work);
  const int h = (n + 1) / 2;
  const float mad = (work[h - 1] + work[n - h]) / 2.0f;

  if (mad < 0.0001f && n > 5) {
    scale = mad;
    se = mad / std::sqrt(fn);
    vr = 1.0f;
    return r;
  }
  if (n < 6) {
    scale = 1.5f * mad;
    se = 1.5f * mad / std::sqrt(fn);
    vr = 1.0f;
    return r;
  }
  // Four passes with the divisor c·MAD held fixed; the weights are those of
  // the last pass, the one that gives the final centre.
  const float cmad = kBiweightTuning * mad;
  float t = med;
  float s = 0.0f;
  for (int pass = 1; pass <= 4; ++pass) t = biweight_pass(x, n, t, cmad, s, pass == 4, weights.data());
  mean = t;
  scale = s;
  se = s / std::sqrt(fn);
  iter = 3;
  vr = s > 0.0f ? v / (s * s) : 1.0f;
  return r;
}

}  // namespace tovrin
