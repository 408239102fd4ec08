// Writes a synthetic Tucson ring-width file at the program's capacity: 1500
// series of 300 to 700 years within a 2000-year span, from a fixed seed; or,
// with a series count and a span, a smaller site whose series cover 15 to 35
// percent of the span, as at capacity.
//   capacity_rwl [file] [series span]   (default capacity.rwl 1500 2000)
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "series/io.h"
#include "series/trrw.h"

int main(int argc, char** argv) {
  using namespace tovrin;
  const std::string name = argc > 1 ? argv[1] : "capacity.rwl";
  StdConsole con;
  Units units(con);
  if (!units.create_fresh(kWorkUnit, name)) {
    std::fprintf(stderr, "cannot create %s\n", name.c_str());
    return 1;
  }
  std::mt19937 gen(20261214u);  // raw draws only: the same file on every platform
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (gen() / 4294967296.0); };
  const int series = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, kMaxSeries) : kMaxSeries;
  const int span = argc > 3 ? std::clamp(std::atoi(argv[3]), 20, kMaxYears) : 2000;
  const uint32_t shortest = uint32_t(span * 3 / 20), spread = uint32_t(span / 5);
  std::vector<float> w(kMaxYears);
  std::vector<int32_t> depth(1, 0);
  TucsonFile file{.units = units, .unit = kWorkUnit};
  for (int s = 1; s <= series; ++s) {
    const int32_t len = static_cast<int32_t>(shortest + gen() % (spread + 1));
    // the first series starts the span, the last one ends it
    int32_t first = 1 + static_cast<int32_t>(gen() % static_cast<uint32_t>(span - len + 1));
    if (s == 1) first = 1;
    if (s == series) first = span - len + 1;
    const double level = uniform(0.3, 1.2), juvenile = uniform(0.5, 2.5), decay = uniform(30, 150);
    for (int32_t i = 0; i < len; ++i) {
      double v = level + juvenile * std::exp(-i / decay) + uniform(-0.25, 0.25);
      w[static_cast<std::size_t>(i)] = static_cast<float>(std::round(std::max(v, 0.01) * 1000.0) / 1000.0);
    }
    TucsonSeries series{.first_year = first, .count = len, .values = w, .depths = depth};
    char buf[16];
    std::snprintf(buf, sizeof buf, "SYN%04d", s);
    series.id.set(buf);
    trrw(series, file, "mw", "raw");
  }
  units.close(kWorkUnit);
  std::printf("%s: %d series within years 1 to %d\n", name.c_str(), series, span);
  return 0;
}
