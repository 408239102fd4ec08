// Times the data-file reader on a ring-width file (made by capacity_rwl):
//   read_capacity [file] [runs]   (defaults capacity.rwl, 7)
// Prints each run and the median; the report goes to read_capacity_out.txt.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capacity_file.h"

int main(int argc, char** argv) {
  using namespace tovrin;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  CapacityFile file(argc > 1 ? argv[1] : "capacity.rwl", 2);  // the per-series statistics section too
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    if (!file.open("read_capacity_out.txt")) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    file.read();
    const auto t1 = std::chrono::steady_clock::now();
    file.units.close(kReportUnit);
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::printf("run %d: %.1f ms\n", r + 1, ms.back());
    file.con.clear_output();
  }
  std::sort(ms.begin(), ms.end());
  const Tsi1& t = *file.tsi1;
  std::printf("%d series, span %d-%d: median %.1f ms over %d runs\n", t.nc, t.d(t.nc + 1, ify), t.d(t.nc + 1, ily),
              ms[ms.size() / 2], runs);
  return 0;
}
