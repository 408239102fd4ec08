// Prewhitening and inverse autoregressive filters with backcasts.
#include "timeseries/filters.h"

#include "series/ask.h"

namespace tovrin {

namespace {

// Which years a filter uses, its level and what the years it leaves out get.
struct Road {
  const int32_t* mask;  // nullptr: every year
  int32_t above;        // a year is used when its mask is above this
  bool fixed_level;     // level 1.0 instead of the mean of the used years
  float unused;         // value of the years not used
};

bool used(const Road& r, int t) { return r.mask == nullptr || r.mask[t] > r.above; }

// Level of x over the used years (32-bit sum in year order / count).
float level(const Road& r, const float* x, int n) {
  if (r.fixed_level) return 1.0f;
  float sum = 0.0f;
  int count = 0;
  for (int t = 0; t < n; ++t) {
    if (!used(r, t)) continue;
    sum += x[t];
    ++count;
  }
  return count > 0 ? sum / float(count) : 0.0f;
}

// Deviations from the level into w[0..n-1] (0 in the years not used), then
// the backcasts in front of them.
void deviations(const Road& r, const float* x, float* w, int n, float lev, int p, const float* a, int L,
                Console& con) {
  for (int t = 0; t < n; ++t) w[t] = used(r, t) ? x[t] - lev : 0.0f;
  bckcst({w, std::size_t(L)}, n, {a, std::size_t(p)}, p, con);
}

// Residuals: e(t) = w(t+p) - sum_k a(k) w(t+p-k); x(t) := e(t) + level.
void prewhiten(const Road& r, float* x, float* w, int n, int p, const float* a, int L, Console& con) {
  const float lev = level(r, x, n);
  deviations(r, x, w, n, lev, p, a, L, con);
  for (int t = 0; t < n; ++t) {
    float s = 0.0f;
    for (int k = 1; k <= p; ++k) s += a[k - 1] * w[t + p - k];
    x[t] = used(r, t) ? (w[t + p] - s) + lev : r.unused;
  }
}

// u(t) = w(t) + a(1) u(t-1) + ... + a(p) u(t-p), in place in w; out(t) :=
// u(t) + level (the unused value where the year is not used, u staying 0).
void inverse(const Road& r, const float* x, float* out, float* w, int n, int p, const float* a, int L,
             Console& con) {
  const float lev = level(r, x, n);
  deviations(r, x, w, n, lev, p, a, L, con);
  for (int t = 0; t < n; ++t) {
    if (!used(r, t)) {
      out[t] = r.unused;
      continue;
    }
    float u = w[t + p];
    for (int k = 1; k <= p; ++k) u += a[k - 1] * w[t + p - k];
    w[t + p] = u;
    out[t] = u + lev;
  }
}

constexpr Road kAll{nullptr, 0, false, 0.0f};

int count(std::span<const float> v) { return int(v.size()); }

}  // namespace

void bckcst(std::span<float> ws, int n, std::span<const float> as, int b, Console& con) {
  static const Format kNoRoom("(/1x,'*** no room in array for backcasts ***')");
  float* w = ws.data();
  const float* a = as.data();
  const int p = count(as), L = int(ws.size());
  if (p == 0) return;
  if (L < b + n) {
    con.write(kNoRoom, {});
    wait_return(con);
    con.stop("", 1);
  }
  for (int t = n - 1; t >= 0; --t) w[t + b] = w[t];
  for (int i = b - 1; i >= 0; --i) {
    float s = 0.0f;
    for (int k = 1; k <= p; ++k) s += a[k - 1] * w[i + k];
    w[i] = s;
  }
}

void albino(std::span<float> x, std::span<float> w, std::span<const float> a, Console& con) {
  prewhiten(kAll, x.data(), w.data(), int(x.size()), count(a), a.data(), int(w.size()), con);
}

void albino1(std::span<float> x, std::span<const int32_t> mask, std::span<float> w, std::span<const float> a,
             Console& con) {
  prewhiten({mask.data(), 0, false, 1.0f}, x.data(), w.data(), int(x.size()), count(a), a.data(), int(w.size()),
            con);
}

void commie(std::span<float> x, std::span<float> w, std::span<const float> a, Console& con) {
  inverse(kAll, x.data(), x.data(), w.data(), int(x.size()), count(a), a.data(), int(w.size()), con);
}

void commie1(std::span<float> x, std::span<const int32_t> mask, std::span<float> w, std::span<const float> a,
             Console& con) {
  inverse({mask.data(), 0, false, 1.0f}, x.data(), x.data(), w.data(), int(x.size()), count(a), a.data(),
          int(w.size()), con);
}

void commie2(std::span<const float> x, std::span<float> y, std::span<const float> a, Console& con) {
  // The deviations are built in y itself; result t is read from position
  // t + p >= t, so writing y[t] in year order overwrites only what is done.
  inverse({nullptr, 0, true, 0.0f}, x.data(), y.data(), y.data(), int(x.size()), count(a), a.data(),
          int(y.size()), con);
}

void commie3(std::span<float> x, std::span<const int32_t> mask, std::span<float> w, std::span<const float> a,
             Console& con) {
  inverse({mask.data(), 5, false, 0.0f}, x.data(), x.data(), w.data(), int(x.size()), count(a), a.data(),
          int(w.size()), con);
}

}  // namespace tovrin
