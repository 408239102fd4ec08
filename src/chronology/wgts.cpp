/*
 * Gathers, year by year, the biweight weight of each series in the robust mean. After the
 * chronology it writes them as a series file and condenses them for a plot. The constructor
 * decides once whether anything is stored. keep fills one row per call and must come before
 * finish, which only reads the store. weights_kind maps the chronology kind to the file suffix and
 * to the kind word passed to the series save.
 */
#include "chronology/wgts.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "numerics/biwgt.h"
#include "series/sis.h"
#include "series/stats.h"
#include "series/text.h"

namespace tovrin {

namespace {

// What sets the weights file of one chronology kind apart.
struct WeightsKind {
  char code;
  std::string_view suffix;  // of the weights file
  std::string_view word;    // kind word of the series save
};

// The table is static, so the returned pointer stays valid. An unknown code gives nullptr, and
// finish then returns an empty summary.
const WeightsKind* weights_kind(char code) {
  static const WeightsKind kKinds[4] = {
      {'n', "_raw_wgts.txt", "raw"},
      {'s', "_ind_wgts.txt", "ind"},
      {'r', "_res_wgts.txt", "res"},
      {'b', "_rcs_wgts.txt", "rcs"},
  };
  for (const auto& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

Biweights::Biweights(const ICommands& ic, int32_t nc)
    : kept_(ic.mean_type() == kBiweightMean && (ic.save_layout() > 0 || ic.summary_plots() == 2 || ic.summary_plots() == 3)),
      nc_(nc) {
  // Each series gets kMaxYears slots, with at least one column. Every slot starts missing, so rows
  // never kept read as absent.
  if (kept_) w_.assign(std::size_t(std::max(nc, 1)) * kMaxYears, kMissing);
}

void Biweights::keep(int row, const float* weight_row, int32_t present) {
  if (!kept_) return;
  // most_ is raised even for rows that store nothing; finish does nothing unless it exceeds 5.
  most_ = std::max(most_, present);
  if (present == 0) return;  // the row stays -9.99
  // row is 1-based, so row 1 lands in element 0 of each series' column.
  for (int32_t j = 0; j < nc_; ++j) w_[std::size_t(j) * kMaxYears + std::size_t(row - 1)] = weight_row[j];
}

WeightsSummary Biweights::finish(char kind, int32_t n, int32_t first, const Tsi1& tsi1, const ICommands& ic,
                                 const Commands& cmds, Units& units) const {
  static const Format kLine("(a)");
  const WeightsKind* k = weights_kind(kind);
  if (!kept_ || most_ <= 5 || k == nullptr) return {};
  Console& con = units.console();

  const int32_t layout = ic.save_layout();
  if (layout > 0) {
    const std::string name = base_name(cmds.name_view()) + std::string(k->suffix);
    if (!units.create_output(kWorkUnit, name)) con.stop(" *** cannot create the file " + name);
    if (layout <= 3) {
      for (Field<85> h : cmds.header) {
        // h is a copy of each header line, so only the written line carries " wgts" in positions
        // 81 to 85.
        for (std::size_t c = 0; c < 5; ++c) h[81 + c] = " wgts"[c];
        units.write(kWorkUnit, kLine, {h});
      }
    }
    std::vector<float> work(kMaxYears);
    std::vector<int32_t> iwork(kMaxYears), list(kMaxSeries + 4);
    sis({w_, nc_, tsi1.detail, tsi1.idents}, {work, iwork, list}, k->word, units, ic);
    units.close(kWorkUnit, true);
  }

  // The summary can be skipped even after the file was written.
  if (ic.summary_plots() != 2 && ic.summary_plots() != 3) return {};
  // the yearly median, lower hinge and maximum of the weights present
  WeightsSummary w;
  w.wanted = true, w.kind = kind, w.n = n, w.first = first;
  w.median.assign(std::size_t(n), kMissing), w.lower.assign(std::size_t(n), kMissing);
  w.top.assign(std::size_t(n), kMissing);
  std::vector<float> year(static_cast<std::size_t>(nc_));
  for (int32_t i = 0; i < n; ++i) {
    int m = 0;
    for (int32_t j = 0; j < nc_; ++j) {
      const float v = w_[std::size_t(j) * kMaxYears + std::size_t(i)];
      // Only the weights present are packed: weights 1, -9.99, 0.8 give m = 2 and year = (1, 0.8).
      if (v != kMissing) year[std::size_t(m++)] = v;
    }
    // A year without weights keeps kMissing in all three summaries.
    if (m == 0) continue;
    float med, upper, low, spread, least, most;
    mfs(year.data(), m, med, upper, low, spread, least, most);
    w.median[std::size_t(i)] = med, w.lower[std::size_t(i)] = low, w.top[std::size_t(i)] = most;
  }
  return w;
}

}  // namespace tovrin
