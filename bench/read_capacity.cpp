// Times the data-file reader on a ring-width file (made by capacity_rwl):
//   read_capacity [file] [runs]   (defaults capacity.rwl, 7)
// Prints each run and the median; the report goes to read_capacity_out.txt.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "series/io.h"
#include "series/trread.h"

int main(int argc, char** argv) {
  using namespace tovrin;
  const std::string name = argc > 1 ? argv[1] : "capacity.rwl";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  ScriptConsole con;  // keeps the console lines out of the timing
  Units units(con);
  auto tsi1 = std::make_unique<Tsi1>();
  auto stats = std::make_unique<SeriesStats>();
  std::vector<float> work(kMaxYears);
  std::vector<int32_t> iwork(kMaxYears);
  Ident id;
  Field<85> title;
  float largest = 0;
  int32_t gaps = 0;
  ICommands ic;
  ic.printout() = 2;  // the per-series statistics section too
  Commands cmd;
  cmd.set_in_code("mr");
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    if (!units.open_existing(kDataUnit, name)) {
      std::fprintf(stderr, "cannot open %s (make it with capacity_rwl)\n", name.c_str());
      return 1;
    }
    units.create_fresh(kReportUnit, "read_capacity_out.txt");
    const auto t0 = std::chrono::steady_clock::now();
    trread(*tsi1, work.data(), iwork.data(), id, title.span(), largest, *stats, gaps, units, ic, cmd);
    const auto t1 = std::chrono::steady_clock::now();
    units.close(kReportUnit);
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::printf("run %d: %.1f ms\n", r + 1, ms.back());
    con.clear_output();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%d series, span %d-%d: median %.1f ms over %d runs\n", tsi1->nc, tsi1->d(tsi1->nc + 1, 1),
              tsi1->d(tsi1->nc + 1, 2), ms[ms.size() / 2], runs);
  return 0;
}
