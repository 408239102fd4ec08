// Time of the bootstrap limits of one year, by sample depth and mean type:
// the per-year routine, with its resample means four and (where the
// processor has the wider vector unit) eight side by side, against the plain
// road (biwgt of every resample, then the jackknife and interval of mccon),
// with a check that all give the same limits to the last bit.
//
// Usage: bootstrap_bench [years per depth]   (default 20)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chronology/bootstrap.h"
#include "numerics/biwgt.h"

using namespace tovrin;

namespace {

std::vector<float> year_values(int32_t k, uint32_t seed) {
  std::vector<float> x(k);
  uint32_t s = seed;
  for (int32_t i = 0; i < k; ++i) {
    s = s * 1664525u + 1013904223u;
    // Ring-width indices to three decimals, as read from a file.
    x[i] = std::round((0.3f + float(s >> 8) / float(1 << 24) * 1.4f) * 1000.0f) / 1000.0f;
  }
  return x;
}

float mean_of(std::vector<float> x, const ICommands& ic, Console& con) {
  std::vector<float> w(x.size(), 1.0f);
  return biwgt(x, w, ic.mean_type(), con).mean;
}

void plain(const std::vector<float>& x, float theta, Rand& rnd, const ICommands& ic, Console& con,
           std::vector<float>& sample, std::vector<float>& work, std::vector<float>& wts,
           std::vector<float>& rep, std::vector<float>& pseudo, float& lo, float& hi) {
  const int32_t k = int32_t(x.size());
  const int32_t b = boot_count(k);
  lo = hi = theta;
  if (b == 0) return;
  for (int32_t r = 0; r < b; ++r) {
    for (int32_t j = 0; j < k; ++j) sample[j] = x[int32_t(random(rnd) * float(k))];
    const std::size_t sk = std::size_t(k);
    rep[r] = biwgt({sample.data(), sk}, {wts.data(), sk}, ic.mean_type(), con).mean;
  }
  std::vector<float> values = x;
  std::array<float, 8> res{};
  const std::size_t uk = std::size_t(k);
  if (mccon({values, {work.data(), 3 * uk}, {pseudo.data(), uk}, theta, ic.mean_type()}, 95.0f,
            {rep.data(), std::size_t(b)}, res, con) == 0) {
    lo = res[6];
    hi = res[7];
  }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int years = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  StdConsole con;
  BootWork w;
  std::vector<float> sample(kMaxSeries), work(3 * kMaxSeries), wts(kMaxSeries, 1.0f), rep(1000),
      pseudo(kMaxSeries);

  const bool wide = wide_lanes();
  std::printf("%-10s %6s %14s %14s %14s %8s %s\n", "mean type", "depth", "plain ms/year", "four ms/year",
              wide ? "eight ms/year" : "(no eight)", "speed-up", "limits");
  for (int32_t type : {2, 1, -50}) {
    ICommands ic;
    ic.mean_type() = type;
    for (int32_t k : {10, 30, 100, 300, 1000, 1500}) {
      const int n = k >= 1000 ? std::max(1, years / 10) : years;
      std::vector<std::vector<float>> data;
      std::vector<float> theta;
      for (int y = 0; y < n; ++y) {
        data.push_back(year_values(k, uint32_t(1000 * k + y)));
        theta.push_back(mean_of(data.back(), ic, con));
      }
      std::vector<float> plo(n), phi(n), flo(n), fhi(n);

      Rand r1;
      auto t0 = std::chrono::steady_clock::now();
      for (int y = 0; y < n; ++y)
        plain(data[y], theta[y], r1, ic, con, sample, work, wts, rep, pseudo, plo[y], phi[y]);
      const double tp = seconds_since(t0) / n * 1e3;

      // the fast routine in one form: its time per year, and whether its
      // limits are the plain road's to the bit
      auto fast = [&](bool eight, bool& same) {
        w.wide = eight;
        Rand r2;
        const auto t1 = std::chrono::steady_clock::now();
        for (int y = 0; y < n; ++y) {
          const BootLimits l = bootcl(data[y], theta[y], type, r2, w);
          flo[y] = l.lower;
          fhi[y] = l.upper;
        }
        const double t = seconds_since(t1) / n * 1e3;
        same = same && std::memcmp(plo.data(), flo.data(), n * sizeof(float)) == 0 &&
               std::memcmp(phi.data(), fhi.data(), n * sizeof(float)) == 0;
        return t;
      };
      bool same = true;
      const double t4 = fast(false, same);
      const double t8 = wide ? fast(true, same) : t4;
      const char* name = type == 1 ? "arith" : type == 2 ? "biweight" : "median";
      std::printf("%-10s %6d %14.3f %14.3f %14.3f %8.2f %s\n", name, k, tp, t4, t8, tp / std::min(t4, t8),
                  same ? "identical" : "DIFFER");
      std::fflush(stdout);
    }
  }
  return 0;
}
