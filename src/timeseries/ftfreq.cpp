// The spectrum of a series from its autocovariances: the cosine transform
// of the lag-window estimate and its Hamming smoothing across frequencies.
#include "timeseries/ftfreq.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace tovrin {

void ftauto(std::span<const float> x, AutoCode code, float& mean, float& var, std::span<float> c) {
  const int32_t n = int32_t(x.size()), lags = int32_t(c.size());
  const int32_t k = static_cast<int32_t>(code);
  const double dn = double(n);
  if (k & 1) {
    double sum = 0.0;
    for (int32_t t = 0; t < n; ++t) sum += x[t];
    mean = float(sum / dn);
    double ss = 0.0;
    for (int32_t t = 0; t < n; ++t) {
      const double d = double(x[t]) - double(mean);
      ss += d * d;
    }
    var = float(ss / dn);
  }
  if (code == AutoCode::moments) return;
  const double mu = mean;
  for (int32_t lag = 1; lag <= lags; ++lag) {
    double sum = 0.0;
    for (int32_t t = 0; t + lag < n; ++t) sum += (double(x[t + lag]) - mu) * (double(x[t]) - mu);
    c[lag - 1] = float(sum / dn);
  }
}

int32_t ftfreq(std::span<float> x, int32_t m, float delta, const FtOut& out) {
  const int32_t n = int32_t(x.size());
  if (n < 4 || m >= n || m < 3) return kFtBadLength;
  if (!(delta > 0.0f)) return kFtBadInterval;

  float mean = 0.0f, c0 = 0.0f;
  ftauto(x, AutoCode::moments, mean, c0, {});
  for (int32_t t = 0; t < n; ++t) x[t] -= mean;
  float zero = 0.0f, unused = 0.0f;
  ftauto(x, AutoCode::covariances_given_mean, zero, unused, {out.c, std::size_t(m)});
  // divisor n - k instead of n
  for (int32_t k = 1; k <= m; ++k) out.c[k - 1] = out.c[k - 1] * float(n) / float(n - k);
  out.mean = mean;
  out.var = c0;

  // raw estimate (cosine sums in double, kept in 32 bits), then the Hamming
  // smoothing, each value from the raw values
  std::vector<float> raw(std::size_t(m) + 1);
  const double pi = std::numbers::pi;
  const double scale = 2.0 * double(delta) / pi;
  const double cm = out.c[m - 1];
  // cos(k theta) = cos(pi (k j mod 2m) / m): one table of 2m cosines
  std::vector<double> cosine(2 * std::size_t(m));
  for (std::size_t i = 0; i < cosine.size(); ++i) cosine[i] = std::cos(pi * double(i) / double(m));
  for (int32_t j = 0; j <= m; ++j) {
    out.f[j] = float(double(j) / (2.0 * double(m) * double(delta)));
    double sum = double(c0) / 2.0;
    std::size_t arg = 0;  // k j mod 2m
    for (int32_t k = 1; k < m; ++k) {
      arg += std::size_t(j);
      if (arg >= cosine.size()) arg -= cosine.size();
      sum += double(out.c[k - 1]) * cosine[arg];
    }
    sum += cm / 2.0 * (j % 2 == 0 ? 1.0 : -1.0);  // cos((j-1) pi), j counted from 1
    raw[std::size_t(j)] = float(scale * sum);
  }
  out.s[0] = float(0.54 * double(raw[0]) + 0.46 * double(raw[1]));
  for (int32_t j = 1; j < m; ++j)
    out.s[j] = float(0.23 * double(raw[std::size_t(j - 1)]) + 0.54 * double(raw[std::size_t(j)]) +
                     0.23 * double(raw[std::size_t(j + 1)]));
  out.s[m] = float(0.46 * double(raw[std::size_t(m - 1)]) + 0.54 * double(raw[std::size_t(m)]));
  return kFtDone;
}

}  // namespace tovrin
