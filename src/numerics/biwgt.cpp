#include "numerics/biwgt.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The p-th quantile (p = 1 to 100) of the ascending x[0..n-1], whose median
// and hinges mfs gave: the first value, a hinge, the median, the last value,
// or the mean of the two order statistics around p·n/100.
float quantile(const float* x, int n, int32_t p, float med, float lhinge, float uhinge) {
  if (p == 1) return x[0];
  if (p == 25) return lhinge;
  if (p == 50) return med;
  if (p == 75) return uhinge;
  if (p == 100) return x[n - 1];
  // For p·n below 100 the lower order statistic would lie before the first
  // value, so both are held to the sample.
  const float q = float(p) * float(n) / 100.0f;
  int i = int(q);
  int j = int(q + 0.5f);
  if (i < 1) i = 1;
  if (i > n) i = n;
  if (j < 1) j = 1;
  if (j > n) j = n;
  return (x[i - 1] + x[j - 1]) / 2.0f;
}

// The median absolute deviation (MAD) about med of the ascending x[0..n-1]
// (n >= 1). A sample that is not all finite numbers has no such order; its
// deviations are sorted in full.
float median_deviation(const float* x, int n, float med, bool finite) {
  if (finite) return sorted_median_deviation<1>(x, n, med);
  const int h = (n + 1) / 2;
  std::vector<float> work(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) work[std::size_t(k)] = std::fabs(x[k] - med);
  qcksrt(n, work.data());
  return (work[std::size_t(h - 1)] + work[std::size_t(n - h)]) / 2.0f;
}

// The biweight mean of x[0..n-1] (n >= 2, sorted) from its median med and
// sample variance v (finite: every value a finite number): the median
// absolute deviation (MAD); with a MAD below 0.0001 (more than five values)
// or fewer than six values, the median with the MAD (times 1.5 for the few
// values) as scale; otherwise four passes with the divisor c·MAD held fixed,
// the weights those of the last pass, the one that gives the final centre.
RobustMean biweight(float* x, float* weights, int n, float med, float v, bool finite) {
  RobustMean r;
  const float fn = float(n);
  r.mean = med;
  const float mad = median_deviation(x, n, med, finite);

  if (mad < 0.0001f && n > 5) {
    r.scale = mad;
    r.se = mad / std::sqrt(fn);
    r.vr = 1.0f;
    return r;
  }
  if (n < 6) {
    r.scale = 1.5f * mad;
    r.se = 1.5f * mad / std::sqrt(fn);
    r.vr = 1.0f;
    return r;
  }
  const float cmad = kBiweightTuning * mad;
  float t = med;
  float s = 0.0f;
  for (int pass = 1; pass <= 4; ++pass) t = biweight_pass(x, n, t, cmad, s, pass == 4, weights);
  r.mean = t;
  r.scale = s;
  r.se = s / std::sqrt(fn);
  r.iter = 3;
  r.vr = s > 0.0f ? v / (s * s) : 1.0f;
  return r;
}

}  // namespace

RobustMean biwgt(std::span<float> sample, std::span<float> weights, int32_t type, Console& con) {
  const int n = int(sample.size());
  if (n < 1) {
    con.fatal("fatal error in biwgt: n is zero or negative");
  }
  float* x = sample.data();
  RobustMean r;
  if (n == 1) {
    r.mean = x[0];
    return r;
  }

  // The sample mean and variance.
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
    r.mean = xbar;
    r.scale = std::sqrt(v);
    r.se = std::sqrt(v) / std::sqrt(fn);
    r.vr = 1.0f;
    return r;
  }

  // The quantiles and the biweight start from the sorted sample.
  float med, uhinge, lhinge, spread, xmin, xmax;
  mfs(x, n, med, uhinge, lhinge, spread, xmin, xmax);
  if (is_quantile(type)) {
    r.mean = quantile(x, n, -type, med, lhinge, uhinge);
    return r;
  }
  // a sum of finite values that is finite itself vouches for each of them
  return biweight(x, weights.data(), n, med, v, std::isfinite(sum));
}

}  // namespace tovrin
