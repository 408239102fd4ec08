// Times the principal components of a common period of many series
// (synthetic: three groups of series sharing a signal each, plus noise):
// the eigen decomposition, scores, varimax and the component files.
//   pca_bench [series] [years]   (defaults 1500, 200)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "chronology/pca.h"

using namespace tovrin;

int main(int argc, char** argv) {
  const int p = argc > 1 ? std::atoi(argv[1]) : 1500;
  const int W = argc > 2 ? std::atoi(argv[2]) : 200;
  std::mt19937 g(1500u);
  // Uniform draws in steps of 1e-5 over [-0.5, 0.5).
  auto u = [&] { return float(g() % 100000) / 100000.0f - 0.5f; };
  // Series i takes signal i % 3 plus its own noise, so series 0, 3, 6, … form one correlated
  // group.
  std::vector<std::vector<float>> signal(3, std::vector<float>(std::size_t(W)));
  for (auto& s : signal)
    for (auto& v : s) v = u();
  CommonPeriod cp;
  // With the default W = 200 the period runs 1801 to 2000; m is the number of series.
  cp.first = 1801, cp.last = 1800 + W, cp.years = W, cp.m = p;
  for (int i = 0; i < p; ++i) {
    Ident id;
    char buf[16];
    std::snprintf(buf, sizeof buf, "SYN%04d", i + 1);
    id.set(buf);
    cp.idents.push_back(id);
    std::vector<float> x(static_cast<std::size_t>(W));
    float mean = 0;
    for (int t = 0; t < W; ++t) x[std::size_t(t)] = signal[std::size_t(i % 3)][std::size_t(t)] + u(), mean += x[std::size_t(t)];
    mean /= float(W);
    float ss = 0;
    for (float v : x) ss += (v - mean) * (v - mean);
    // This is the sample standard deviation (divisor W - 1). The z-scores go into cp.z series
    // after series, W values each.
    const float sd = std::sqrt(ss / float(W - 1));
    for (float v : x) cp.z.push_back((v - mean) / sd);
  }
  std::vector<const float*> cols(static_cast<std::size_t>(p));
  // Column i therefore starts at i·W in cp.z.
  for (int i = 0; i < p; ++i) cols[std::size_t(i)] = cp.z.data() + std::size_t(i) * std::size_t(W);
  cp.r.assign(std::size_t(p) * std::size_t(p), 0.0f);
  cp.ok.assign(std::size_t(p) * std::size_t(p), 0);
  // The p-by-p correlations and their flags are filled before the clock starts, so the time covers
  // only pca.
  cp.same.correlate(cols, W, cp.r.data(), cp.ok.data(), std::size_t(p));

  ScriptConsole con;
  Units units(con);
  units.create_fresh(kReportUnit, "pca_bench_out.txt");
  const auto t0 = std::chrono::steady_clock::now();
  const PcaResult r = pca(cp, 3, 0, "pca_bench", units, kReportUnit, {});
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // The first eigenvalue is read only when pca returned at least one component; otherwise 0 is
  // printed.
  std::printf("%d series over %d years: %d components, %d rotated, first eigenvalue %.3f: %.0f ms\n", p, W, r.m, r.k,
              r.m > 0 ? r.eigenvalues[0] : 0.0f, ms);
  return 0;
}
