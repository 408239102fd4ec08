// Qn scale: sorted copy, weighted high medians narrowing the rank of the
// wanted distance among the differences y(i) - y(n + 1 - j), and a final
// selection among the candidates left.
#include "timeseries/qn.h"

#include <cmath>
#include <utility>
#include <vector>

namespace tovrin {

namespace {

// Small-sample factor of the 1992 algorithm.
float small_sample(int n) {
  static const float kTable[10] = {0.0f, 0.0f, 0.399f, 0.994f, 0.512f, 0.844f, 0.611f, 0.857f, 0.669f, 0.872f};
  if (n < 10) return kTable[n];
  return n % 2 == 1 ? float(n) / (float(n) + 1.4f) : float(n) / (float(n) + 3.8f);
}

}  // namespace

float pull(std::span<const float> a, int k) {
  const int n = int(a.size());
  if (n < 1 || k < 1 || k > n) return 0.0f;  // no such value
  std::vector<float> b(a.begin(), a.end());
  int l = 0, r = n - 1;
  const int kk = k - 1;
  while (l < r) {
    const float ax = b[std::size_t(kk)];
    int i = l, j = r;
    while (i <= j) {
      while (b[std::size_t(i)] < ax) ++i;
      while (ax < b[std::size_t(j)]) --j;
      if (i <= j) {
        std::swap(b[std::size_t(i)], b[std::size_t(j)]);
        ++i;
        --j;
      }
    }
    if (j < kk) l = i;
    if (kk < i) r = j;
  }
  return b[std::size_t(kk)];
}

float whimed(std::span<float> a, std::span<int32_t> iw) {
  const int n = int(a.size());
  if (n < 1) return 0.0f;  // no values, no median
  int64_t total = 0;
  for (int i = 0; i < n; ++i) total += iw[i];
  int64_t rest = 0;
  int nn = n;
  for (;;) {
    const float trial = pull(a.first(std::size_t(nn)), nn / 2 + 1);
    int64_t left = 0, mid = 0;
    for (int i = 0; i < nn; ++i) {
      if (a[i] < trial) left += iw[i];
      if (a[i] == trial) mid += iw[i];
    }
    int kept = 0;
    if (2 * (rest + left) > total) {
      for (int i = 0; i < nn; ++i)
        if (a[i] < trial) a[kept] = a[i], iw[kept] = iw[i], ++kept;
    } else if (2 * (rest + left + mid) > total) {
      return trial;
    } else {
      for (int i = 0; i < nn; ++i)
        if (a[i] > trial) a[kept] = a[i], iw[kept] = iw[i], ++kept;
      rest += left + mid;
    }
    // only values that order with nothing are left: the trial stands
    if (kept == 0) return trial;
    nn = kept;
  }
}

void sortq(std::span<const float> x, std::span<float> y) {
  const int n = int(x.size());
  for (int i = 0; i < n; ++i) y[std::size_t(i)] = x[std::size_t(i)];
  std::vector<std::pair<int, int>> stack;
  stack.emplace_back(0, n - 1);
  while (!stack.empty()) {
    auto [l, r] = stack.back();
    stack.pop_back();
    while (l < r) {
      const float pivot = y[(l + r) / 2];
      int i = l, j = r;
      while (i <= j) {
        while (y[i] < pivot) ++i;
        while (pivot < y[j]) --j;
        if (i <= j) {
          std::swap(y[i], y[j]);
          ++i;
          --j;
        }
      }
      // push the larger part, split the smaller one next
      if (j - l < r - i) {
        stack.emplace_back(i, r);
        r = j;
      } else {
        stack.emplace_back(l, j);
        l = i;
      }
    }
  }
}

float qn(std::span<const float> x) {
  const int n = int(x.size());
  if (n < 2) return 0.0f;  // no pair, no distance
  // 1-based arrays as in the published algorithm
  const int h = n / 2 + 1;
  const int64_t k = int64_t(h) * (h - 1) / 2;
  std::vector<float> y(std::size_t(n) + 1), work(std::size_t(n) + 1);
  std::vector<int32_t> left(std::size_t(n) + 1), right(std::size_t(n) + 1), weight(std::size_t(n) + 1),
      p(std::size_t(n) + 1), q(std::size_t(n) + 1);
  sortq(x, std::span<float>(y).subspan(1));
  for (int i = 1; i <= n; ++i) left[std::size_t(i)] = n - i + 2, right[std::size_t(i)] = n;
  int64_t nl = int64_t(n) * (n + 1) / 2, nr = int64_t(n) * n;
  const int64_t knew = k + int64_t(n) * (n + 1) / 2;
  float answer = 0.0f;
  bool found = false;
  while (nr - nl > n && !found) {
    int c = 0;
    for (int i = 2; i <= n; ++i) {
      if (left[std::size_t(i)] > right[std::size_t(i)]) continue;
      const int32_t w = right[std::size_t(i)] - left[std::size_t(i)] + 1;
      const int j0 = left[std::size_t(i)] + w / 2;
      work[std::size_t(c)] = y[std::size_t(i)] - y[std::size_t(n + 1 - j0)];
      weight[std::size_t(c)] = w;
      ++c;
    }
    // no candidate distance left (values that are not numbers order with
    // nothing): no pair to measure, no scale
    if (c == 0) return 0.0f;
    const float trial = whimed({work.data(), std::size_t(c)}, {weight.data(), std::size_t(c)});
    if (std::isnan(trial)) return 0.0f;  // a distance that is no number measures no pair
    int j = 0;
    for (int i = n; i >= 1; --i) {
      while (j < n && y[std::size_t(i)] - y[std::size_t(n - j)] < trial) ++j;
      p[std::size_t(i)] = j;
    }
    j = n + 1;
    for (int i = 1; i <= n; ++i) {
      while (y[std::size_t(i)] - y[std::size_t(n - j + 2)] > trial) --j;
      q[std::size_t(i)] = j;
    }
    int64_t sump = 0, sumq = 0;
    for (int i = 1; i <= n; ++i) sump += p[std::size_t(i)], sumq += q[std::size_t(i)] - 1;
    if (knew <= sump) {
      for (int i = 1; i <= n; ++i) right[std::size_t(i)] = p[std::size_t(i)];
      nr = sump;
    } else if (knew > sumq) {
      for (int i = 1; i <= n; ++i) left[std::size_t(i)] = q[std::size_t(i)];
      nl = sumq;
    } else {
      answer = trial;
      found = true;
    }
  }
  if (!found) {
    std::vector<float> cand;
    for (int i = 2; i <= n; ++i)
      for (int j = left[std::size_t(i)]; j <= right[std::size_t(i)]; ++j)
        cand.push_back(y[std::size_t(i)] - y[std::size_t(n - j + 1)]);
    const int64_t rank = knew - nl;
    if (rank < 1 || rank > int64_t(cand.size())) return 0.0f;
    answer = pull(cand, int(rank));
    if (std::isnan(answer)) return 0.0f;
  }
  return small_sample(n) * 2.2219f * answer;
}

}  // namespace tovrin
