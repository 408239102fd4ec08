// Chronology lines on the per-file and run-wide chronology files.
#include "series/crnwrite.h"

#include "series/counted.h"
#include "series/text.h"
#include "series/trrw.h"

namespace tovrin {

void write_chronology(const CrnWrite& c, std::array<Field<85>, 3>& header, std::string_view out_code,
                      Units& units) {
  static const Format kLine{"(a)"};
  if (out_code != "cr") {
    for (auto& h : header) {
      put_at(h.span(), 81, c.tag);
      for (int u : {kCrnsUnit, kErrsUnit, c.crn_unit, c.err_unit}) units.write(u, kLine, {h});
    }
  }
  // one series each to the per-file and the run-wide file
  auto put = [&](float* values, std::string_view word, int file_unit, int run_unit) {
    for (int u : {file_unit, run_unit}) {
      TucsonSeries s{c.ident, c.first, c.n, counted(values, c.n), counted(c.depth, c.n)};
      TucsonFile file{.units = units, .unit = u};
      trrw(s, file, out_code, word);
    }
  };
  put(c.values, c.word, kCrnsUnit, c.crn_unit);
  put(c.se, "err", kErrsUnit, c.err_unit);
}

}  // namespace tovrin
