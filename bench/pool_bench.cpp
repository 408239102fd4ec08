// Times the pooled lagged sums of the pooled autoregression at capacity:
// 1500 series of 300 to 700 years within a 2000-year span, from a fixed seed.
//   pool_bench [runs]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "timeseries/pool.h"

int main(int argc, char** argv) {
  using namespace tovrin;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  auto t = std::make_unique<Tsi1>();
  std::mt19937 gen(20261214);
  std::uniform_int_distribution<int> length(300, 700);
  std::normal_distribution<float> e(0.0f, 0.3f);
  // Every one of the kMaxSeries slots is filled. A series of ny years starts between 1 and 2001 -
  // ny, so its last year is never past 2000.
  t->nc = kMaxSeries;
  for (int32_t j = 1; j <= t->nc; ++j) {
    const int32_t ny = length(gen);
    const int32_t first = 1 + std::uniform_int_distribution<int>(0, 2000 - ny)(gen);
    t->d(j, ify) = first;
    t->d(j, ily) = first + ny - 1;
    // Values are normal noise with standard deviation 0.3, placed by calendar year in column j.
    for (int32_t i = 0; i < ny; ++i) t->at(first + i, j) = e(gen);
  }
  // Row nc + 1 holds the span of all series, 1 to 2000.
  t->d(t->nc + 1, ify) = 1;
  t->d(t->nc + 1, ily) = 2000;
  const std::vector<int32_t> take(kMaxSeries, 2);
  std::vector<double> times;
  std::array<double, 11> c{};
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    c = pooled_sums(*t, t->nc, take);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  // This is the middle of the sorted times. For an even run count it is the upper of the two
  // middle ones: with 4 runs, index 2, the third fastest.
  std::sort(times.begin(), times.end());
  // Printing c(0) uses the result, so the timed call is not dropped.
  std::printf("pooled sums of %d series: median %.4f s over %d runs (c(0) = %.6g)\n", t->nc,
              times[times.size() / 2], runs, c[0]);
  return 0;
}
