// Times the group statistics of one stage on a ring-width file (made by
// capacity_rwl): rbar of all pairs and running rbar with the default window
// (50 years, overlap 25), the fastest of five runs each, against the plain
// pairwise loop (pearsn1 of every pair over the years both series have), with
// a check that both give the same correlations to the last bit.
//   groupstats_bench [file]   (default capacity.rwl)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capacity_file.h"
#include "chronology/rbar.h"
#include "chronology/runr.h"
#include "series/stats.h"

using namespace tovrin;

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The plain road: every pair in turn, pearsn1 over its common years.
CorrSums plain_rbar(const Tsi1& t, int32_t nc) {
  CorrSums s;
  const int32_t y0 = t.d(nc + 1, ify);
  std::vector<int32_t> mask(kMaxYears);
  for (int32_t i = 1; i < nc; ++i) {
    for (int32_t j = i + 1; j <= nc; ++j) {
      const int32_t a = std::max(t.d(i, ify), t.d(j, ify)), b = std::min(t.d(i, ily), t.d(j, ily));
      const int32_t n = b - a + 1;
      if (n <= 20) continue;
      const float* x = t.series(i) + (a - y0);
      const float* y = t.series(j) + (a - y0);
      int32_t k = 0;
      for (int32_t r = 0; r < n; ++r) k += mask[std::size_t(r)] = x[r] != kMissing && y[r] != kMissing;
      float r = 0.0f;
      if (k > 20 && pearsn_r(x, y, mask.data(), n, r)) s.add(r, i, j, k);
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  CapacityFile file(argc > 1 ? argv[1] : "capacity.rwl", 1);
  if (!file.open("groupstats_bench_out.txt")) return 1;
  file.read();
  file.align();
  Units& units = file.units;
  const Tsi1* t = file.tsi1.get();
  const int32_t nc = t->nc;

  // the fastest of five runs of each, less disturbed by other work on the machine
  RbarResult fast;
  double ms_rbar = 1e30, ms_runr = 1e30;
  auto table = std::make_unique<RunrTable>();
  int32_t m = 0;
  for (int run = 0; run < 5; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    fast = rbar_pairs(*t, nc);
    ms_rbar = std::min(ms_rbar, ms_since(t0));
    t0 = std::chrono::steady_clock::now();
    runr(*t, nc, 50, 25, *table, m, units, kReportUnit);
    ms_runr = std::min(ms_runr, ms_since(t0));
  }
  auto t0 = std::chrono::steady_clock::now();
  const CorrSums plain = plain_rbar(*t, nc);
  const double ms_plain = ms_since(t0);

  const bool same = plain.n == fast.sums.n && std::memcmp(&plain.s1, &fast.sums.s1, sizeof(double)) == 0 &&
                    std::memcmp(&plain.s2, &fast.sums.s2, sizeof(double)) == 0 && plain.rmin == fast.sums.rmin &&
                    plain.rmax == fast.sums.rmax;
  std::printf("%d series, %lld pairs visited, %d correlated, rbar %.4f\n", nc, (long long)nc * (nc - 1) / 2,
              fast.sums.n, fast.stats.rbar);
  std::printf("rbar: %.1f ms   running rbar (%d windows): %.1f ms   together: %.1f ms\n", ms_rbar, m, ms_runr,
              ms_rbar + ms_runr);
  std::printf("plain pairwise loop for rbar: %.1f ms; sums %s\n", ms_plain, same ? "identical" : "DIFFERENT");
  return same ? 0 : 1;
}
