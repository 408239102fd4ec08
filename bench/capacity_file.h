// A ring-width file of the benchmarks (made by capacity_rwl) read into the
// series store by the data-file reader, with the reader's work storage and
// a console that keeps its lines out of the timing.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "series/io.h"
#include "series/trread.h"

namespace tovrin {

struct CapacityFile {
  // printout: option 17 of the read (2 adds the per-series statistics).
  CapacityFile(std::string file, int32_t printout) : name(std::move(file)) {
    ic.printout() = printout;
    cmd.set_in_code("mr");
  }

  // Open the file on the data unit and a fresh report; false (with a line on
  // stderr) when the file cannot be opened.
  bool open(const std::string& report) {
    if (!units.open_existing(kDataUnit, name)) {
      std::fprintf(stderr, "cannot open %s (make it with capacity_rwl)\n", name.c_str());
      return false;
    }
    units.create_fresh(kReportUnit, report);
    return true;
  }

  // Read every series of the opened file.
  void read() {
    const DataFileRead got = trread(*tsi1, *stats, title.span(), {work, iwork}, units, ic, cmd);
    largest = got.largest_mean;
    gaps = got.gap_series;
  }

  // Every series moved so that row 1 is the first year of the span, as the
  // raw-data stage does.
  void align() {
    Tsi1& t = *tsi1;
    const int32_t y0 = t.d(t.nc + 1, ify);
    for (int32_t j = 1; j <= t.nc; ++j) {
      float* x = t.series(j);
      const int32_t length = t.d(j, ily) - t.d(j, ify) + 1, offset = t.d(j, ify) - y0;
      for (int32_t i = length; i >= 1; --i) x[offset + i - 1] = x[i - 1];
      std::fill_n(x, offset, kMissing);
    }
  }

  std::string name;
  ScriptConsole con;
  Units units{con};
  std::unique_ptr<Tsi1> tsi1 = std::make_unique<Tsi1>();
  std::unique_ptr<SeriesStats> stats = std::make_unique<SeriesStats>();
  std::vector<float> work = std::vector<float>(kMaxYears);
  std::vector<int32_t> iwork = std::vector<int32_t>(kMaxYears);
  Field<85> title;
  float largest = 0;
  int32_t gaps = 0;
  ICommands ic;
  Commands cmd;
};

}  // namespace tovrin
