/*
 * Computes autocorrelations, partial autocorrelations and their bounds, optionally over masked
 * elements only; both entry points share one routine that standardises the used elements in place,
 * forms lag products, runs Durbin-Levinson and then rescales the series back.
 */
#include "timeseries/acf.h"

#include <cmath>
#include <vector>

namespace tovrin {

namespace {

void acf_core(float* x, const int32_t* mask, int n, int m, float* ac, float* pac, float* bnd) {
  auto used = [mask](int t) { return mask == nullptr || mask[t] > 0; };
  const int lags = m + 1;

  int nused = 0;
  float sum = 0.0f;
  for (int t = 0; t < n; ++t) {
    if (used(t)) {
      sum += x[t];
      ++nused;
    }
  }
  // With no used element every output is zeroed and x is left untouched.
  if (nused < 1) {
    for (int k = 0; k < lags; ++k) ac[k] = pac[k] = bnd[k] = 0.0f;
    return;
  }
  const float fn = float(nused);
  const float mean = sum / fn;
  float ss = 0.0f;
  for (int t = 0; t < n; ++t) {
    if (used(t)) {
      const float d = x[t] - mean;
      ss += d * d;
    }
  }
  const float s = std::sqrt(ss / fn);
  if (!(s > 0.0f)) {
    // A constant series has no autocorrelation: report 0 at every lag and
    // leave the series as it is (standardising it would destroy it).
    const float root = std::sqrt(fn);
    for (int k = 0; k < lags; ++k) {
      ac[k] = 0.0f;
      pac[k] = 0.0f;
      bnd[k] = 2.0f / root;
    }
    return;
  }
  for (int t = 0; t < n; ++t) {
    if (used(t)) x[t] = (x[t] - mean) / s;
  }

  for (int k = 1; k <= lags; ++k) {
    float r = 0.0f;
    for (int t = k; t < n; ++t) {
      if (used(t) && used(t - k)) r += x[t] * x[t - k];
    }
    // The divisor is the count of used elements, not of lag pairs, so long lags shrink toward 0.
    ac[k - 1] = r / fn;
  }

  // Durbin-Levinson: phi holds the coefficients of the current order.
  std::vector<float> phi(std::size_t(lags), 0.0f), next(std::size_t(lags), 0.0f);
  pac[0] = ac[0];
  phi[0] = ac[0];
  for (int k = 2; k <= lags; ++k) {
    // Both sums are formed first, then taken from r(k) and from 1.
    float s1 = 0.0f, s2 = 0.0f;
    for (int j = 1; j < k; ++j) {
      s1 += phi[j - 1] * ac[k - j - 1];
      s2 += phi[j - 1] * ac[j - 1];
    }
    // At order 2 this is (r2 - r1*r1) / (1 - r1*r1).
    const float pk = (ac[k - 1] - s1) / (1.0f - s2);
    pac[k - 1] = pk;
    // next keeps the old phi intact until the whole update is done.
    for (int j = 1; j < k; ++j) next[j - 1] = phi[j - 1] - pk * phi[k - j - 1];
    for (int j = 1; j < k; ++j) phi[j - 1] = next[j - 1];
    phi[k - 1] = pk;
  }

  const float root = std::sqrt(fn);
  float acc = 0.0f;
  bnd[0] = 2.0f / root;
  for (int k = 2; k <= lags; ++k) {
    // With r1 = 0.5 and 100 used elements the second bound is 2*sqrt(1.5)/10, about 0.245.
    acc += ac[k - 2] * ac[k - 2];
    bnd[k - 1] = 2.0f * std::sqrt(1.0f + 2.0f * acc) / root;
  }

  // Undoes the standardisation so the caller's values come back on their own scale.
  for (int t = 0; t < n; ++t) {
    if (used(t)) x[t] = s * x[t] + mean;
  }
}

}  // namespace

void acf(float* x, int n, int m, float* ac, float* pac, float* bnd) {
  acf_core(x, nullptr, n, m, ac, pac, bnd);
}

void acf1(float* x, const int32_t* mask, int n, int m, float* ac, float* pac, float* bnd) {
  acf_core(x, mask, n, m, ac, pac, bnd);
}

}  // namespace tovrin
