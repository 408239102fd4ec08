// Burg's recursion under both autoregressive fits: the reflection
// coefficients from the forward and backward prediction errors, the
// Levinson update of the model, the order by the rule.
#include "timeseries/memcof.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovrin {

namespace {

// burg: the recursion under memcof and memcof1, over x with every element
// used when mask is null. The model of order k - 1 is kept in prev while
// order k is formed.
ArFit burg(std::span<float> x, const int32_t* mask, OrderRule order, BurgWork work) {
  auto used = [mask](int j) { return mask == nullptr || mask[j] > 0; };
  const int n = int(x.size());
  const int m = order.m;
  const int32_t flag = order.flag;
  float* f = work.forward.data();
  float* b = work.backward.data();
  std::vector<float> prev(std::size_t(std::max(m, 1)));
  ArFit fit;
  int32_t& p = fit.order;
  float& rsq = fit.rsq;

  int nused = 0;
  float sum = 0.0f;
  for (int j = 0; j < n; ++j) {
    if (used(j)) {
      sum += x[j];
      ++nused;
    }
  }
  if (nused < 1) return fit;
  const float fn = float(nused);
  const float mean = sum / fn;
  float ss = 0.0f;
  for (int j = 0; j < n; ++j) {
    if (used(j)) {
      x[j] -= mean;
      ss += x[j] * x[j];
    }
  }
  const float v0 = ss / fn;

  if (v0 > 0.0f && m >= 1) {
    const float aic0 = fn * std::log(v0) + 2.0f;

    // Forward and backward errors of order 0; an element outside the mask
    // stands at the mean (deviation 0), whatever value it holds.
    auto dev = [&](int j) { return used(j) ? x[j] : 0.0f; };
    for (int j = 0; j + 1 < n; ++j) {
      f[j] = dev(j);
      b[j] = dev(j + 1);
    }

    // Coefficients of the current order.
    float dbuf[64];
    std::vector<float> dvec;
    float* d = dbuf;
    if (m > 64) {
      dvec.resize(std::size_t(m));
      d = dvec.data();
    }

    float v = v0;       // error variance of order k - 1
    float aicc_prev = 0.0f;
    for (int k = 1; k <= m; ++k) {
      float num = 0.0f, den = 0.0f;
      for (int j = 0; j < n - k; ++j) {
        if (!used(j)) continue;
        num += f[j] * b[j];
        den += f[j] * f[j] + b[j] * b[j];
      }
      // Nothing left to fit (a perfect fit, or no terms): keep order k - 1.
      if (!(den > 0.0f)) {
        p = k - 1;
        break;
      }
      const float dk = 2.0f * num / den;
      const float vk = v * (1.0f - dk * dk);
      for (int i = 1; i < k; ++i) d[i - 1] = prev[i - 1] - dk * prev[k - i - 1];
      d[k - 1] = dk;

      if (flag > 0) {
        if (k == m) {
          p = m - 1;
          break;
        }
      } else {
        const int denom = nused - k - 2;
        if (denom <= 0) {
          // Too few values for the criterion at this order.
          p = k - 1;
          break;
        }
        const float aicc = fn * std::log(vk) + 2.0f * float(k + 1) +
                           2.0f * float(k + 1) * float(k + 2) / float(denom);
        if (k >= 2 && aicc > aicc_prev) {
          p = k - 1;
          if (aicc_prev > aic0) p = 0;
          break;
        }
        if (k == m) {
          p = m - 1;
          break;
        }
        aicc_prev = aicc;
      }

      for (int i = 0; i < k; ++i) prev[i] = d[i];
      const float ak = prev[k - 1];
      for (int j = 0; j < n - k - 1; ++j) {
        if (!(used(j) && used(j + 1))) continue;
        f[j] = f[j] - ak * b[j];
        b[j] = b[j + 1] - ak * f[j + 1];
      }
      v = vk;
    }

    // prev holds the model of order p (the recursion stopped at order p + 1).
    if (p > 0) {
      fit.coef.assign(prev.begin(), prev.begin() + p);
      rsq = 1.0f - v / v0;
    }
  }

  for (int j = 0; j < n; ++j) {
    if (used(j)) x[j] += mean;
  }
  return fit;
}

}  // namespace

ArFit memcof(std::span<float> x, OrderRule order, BurgWork work) { return burg(x, nullptr, order, work); }

ArFit memcof1(std::span<float> x, std::span<const int32_t> mask, OrderRule order, BurgWork work) {
  return burg(x, mask.data(), order, work);
}

}  // namespace tovrin
