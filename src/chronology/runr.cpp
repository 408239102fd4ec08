/*
 * Computes running rbar and EPS over a chronology span. runr walks the starts from window_starts,
 * asks rrbar for each window's pair correlations and cores_of for its mean replication, and stores
 * one table row per window that has a correlated pair. RunrWork carries the gap index and buffers
 * across windows; its gap index must be built from the span's first year before rrbar runs.
 */
#include "chronology/runr.h"

#include <algorithm>
#include <span>
#include <utility>

#include "chronology/corrstats.h"
#include "series/stats.h"

namespace tovrin {

// Example: y0 = 1953, n = 100, L = 50, O = 25 give s = 25, four candidates, base 1960 and starts
// 1953, 1985, 2010, 2035; runr drops the starts whose window overruns the span.
std::vector<int32_t> window_starts(int32_t y0, int32_t n, int32_t L, int32_t O) {
  std::vector<int32_t> starts;
  // any window and overlap a log file holds: the step and the window count
  // in 64 bits; no start lies more than ten years past the span
  const int64_t s = int64_t(L) - int64_t(O);
  // O >= L gives no forward step.
  if (s <= 0 || n <= 0) return starts;
  const int64_t k_max = (int64_t(n) + s - 1) / s;
  const int32_t t = y0 / 10;  // truncated toward zero
  // For y0 >= 0, base lies strictly after y0 (1950 gives 1960); for negative y0, truncation toward
  // zero already rounds up (-23 gives -20).
  const int64_t base = y0 >= 0 ? 10 * int64_t(t) + 10 : 10 * int64_t(t);
  starts.push_back(y0);
  for (int64_t k = 2; k <= k_max; ++k) starts.push_back(int32_t(base + (k - 1) * s));
  return starts;
}

WindowRbar rrbar(const Tsi1& t, int32_t nc, int32_t f, int32_t L, RunrWork& w) {
  WindowRbar out;
  const int32_t y0 = t.d(nc + 1, ify);
  // Series are stored from the span's first year, so r0 is the window's offset into every series
  // array.
  const int32_t r0 = f - y0;
  // the series covering the window, in series order; those without a gap in
  // it are correlated together over the same rows
  w.covering.clear();
  w.cols.clear();
  std::vector<int32_t> place;  // position among the gap-free series, -1 with a gap
  for (int32_t j = 1; j <= nc; ++j) {
    if (t.d(j, ify) > f || t.d(j, ily) < f + L - 1) continue;
    w.covering.push_back(j);
    // The batch correlation needs all L rows present, so a series with a gap in the window is
    // marked -1 and correlated pairwise below.
    if (w.gaps.any(j, r0, r0 + L)) {
      place.push_back(-1);
    } else {
      place.push_back(int32_t(w.cols.size()));
      w.cols.push_back(t.series(j) + r0);
    }
  }
  const std::size_t g = w.cols.size();
  w.r.resize(g * g);
  w.ok.resize(g * g);
  // Fills g-by-g matrices of r and validity flags for all gap-free columns at once.
  w.same.correlate(w.cols, L, w.r.data(), w.ok.data(), g);

  CorrSums sums;
  const std::size_t c = w.covering.size();
  for (std::size_t a = 0; a + 1 < c; ++a) {
    for (std::size_t b = a + 1; b < c; ++b) {
      float r = 0.0f;
      int32_t shared = L;  // years with a value in both series
      bool ok = false;
      if (place[a] >= 0 && place[b] >= 0) {
        const std::size_t at = std::size_t(place[a]) * g + std::size_t(place[b]);
        ok = w.ok[at] != 0, r = w.r[at];
      } else {
        // over the years both series have
        const float* x = t.series(w.covering[a]) + r0;
        const float* y = t.series(w.covering[b]) + r0;
        w.mask.assign(std::size_t(L), 0);
        shared = 0;
        // shared counts the years where both series have values.
        for (int32_t s = 0; s < L; ++s) shared += w.mask[std::size_t(s)] = x[s] != kMissing && y[s] != kMissing;
        ok = shared >= 2 && !constant_over(x, w.mask.data(), L) && !constant_over(y, w.mask.data(), L) &&
             pearsn_r(x, y, w.mask.data(), L, r);
      }
      // Short overlap is checked first, so each left-out pair lands in exactly one count.
      if (shared < 2) {
        ++out.short_overlap;
        continue;
      }
      if (!ok) {
        ++out.constant;
        continue;
      }
      sums.add(r, w.covering[a], w.covering[b], L);
    }
  }
  out.count = sums.n;
  // With no pair, rbar stays -99.9, which tells runr to skip the window.
  if (sums.n == 0) return out;
  const CorrStats st = corr_stats(sums, Centre::rounded);
  out.rbar = st.rbar;
  // A single correlation has no spread, so both are 0.
  out.sdev = sums.n == 1 ? 0.0f : st.sdev;
  out.serr = sums.n == 1 ? 0.0f : st.serr;
  return out;
}

namespace {

// Mean number of series with a value per year of the window: values other
// than -9.99 within each series' own years, over L.
float cores_of(const Tsi1& t, int32_t nc, int32_t f, int32_t L) {
  const int32_t y0 = t.d(nc + 1, ify);
  int64_t k = 0;
  for (int32_t j = 1; j <= nc; ++j) {
    const int32_t a = std::max(f, t.d(j, ify)), b = std::min(f + L - 1, t.d(j, ily));
    const float* x = t.series(j);
    // Reads each series only within its own years clipped to the window: in an L = 50 window, one
    // series with all 50 years and one with 25 give 75 / 50 = 1.5.
    for (int32_t y = a; y <= b; ++y) k += x[y - y0] != kMissing;
  }
  return float(k) / float(L);
}

// The table in blocks of ten windows, seven lines each.
void write_blocks(const RunrTable& table, int32_t m, Units& units, int unit) {
  static const Format kLines[rr_columns] = {
      Format("(/t5,'year',1x,10f7.0)"), Format("(t5,'corr',1x,10f7.0)"), Format("(t5,'rbar',10f7.3)"),
      Format("(t5,'sdev',10f7.3)"),     Format("(t5,'serr',10f7.3)"),     Format("(t5,'eps ',10f7.3)"),
      Format("(t5,'nss ',10f7.1)")};
  std::vector<float> v;
  // Ten rows per block: m = 23 prints rows 1-10, 11-20 and 21-23.
  for (int32_t first = 1; first <= m; first += 10) {
    const int32_t last = std::min(first + 9, m);
    for (int col = 0; col < rr_columns; ++col) {
      v.clear();
      for (int32_t k = first; k <= last; ++k) v.push_back(table.at(k, col));
      units.write(unit, kLines[col], {std::span<const float>(v)});
    }
  }
}

}  // namespace

void runr(const Tsi1& t, int32_t nc, int32_t L, int32_t O, RunrTable& table, int32_t& m, Units& units,
          int report_unit) {
  GapIndex gaps;
  gaps.build(t, nc, t.d(nc + 1, ify));
  runr(t, nc, L, O, table, m, units, report_unit, std::move(gaps));
}

void runr(const Tsi1& t, int32_t nc, int32_t L, int32_t O, RunrTable& table, int32_t& m, Units& units,
          int report_unit, GapIndex gaps) {
  static const Format kSettings("(1x,'window length: ',t22,i5,/1x,'window overlap: ',t22,i5)");
  static const Format kSegments("(1x,'segments calculated: ',t22,i5)");
  static const Format kHeading("(/t2,'|--------------------------- running rbar ','statistics --------------------------|')");
  static const Format kStored("(/10x,i6,' running rbar segments calculated and ','stored in file')");
  static const Format kConstant("(/t8,i8,' window pairs left out, a series constant ','in the window')");
  static const Format kShort("(/t8,i8,' window pairs left out, fewer than two years ','with values in both series')");
  Console& con = units.console();
  m = 0;
  con.write(kSettings, {L, O});
  const int32_t y0 = t.d(nc + 1, ify), y1 = t.d(nc + 1, ily);
  RunrWork work;
  work.gaps = std::move(gaps);
  int32_t constant = 0, short_overlap = 0;
  for (const int32_t f : window_starts(y0, y1 - y0 + 1, L, O)) {
    // Starts rise, so once one window overruns the span, all later ones do too.
    if (f + L - 1 > y1) break;  // every later window ends later still
    const WindowRbar w = rrbar(t, nc, f, L, work);
    constant += w.constant;
    short_overlap += w.short_overlap;
    if (w.rbar == -99.9f) continue;
    m += 1;
    const float cores = cores_of(t, nc, f, L);
    // The row's year is the window's middle: f = 1953 and L = 50 give 1978.
    table.at(m, rr_year) = float(f + L / 2);
    table.at(m, rr_corrs) = float(w.count);
    table.at(m, rr_rbar) = w.rbar;
    table.at(m, rr_sdev) = w.sdev;
    table.at(m, rr_serr) = w.serr;
    // rbar 0.4 with 10 cores gives 0.4 / (0.06 + 0.4) ≈ 0.87.
    table.at(m, rr_eps) = w.rbar / ((1.0f - w.rbar) / cores + w.rbar);
    table.at(m, rr_cores) = cores;
  }
  con.write(kSegments, {m});
  units.write(report_unit, kHeading, {});
  // Above 50 rows, the report gives only the row count, not the blocks.
  if (m > 50)
    units.write(report_unit, kStored, {m});
  else
    write_blocks(table, m, units, report_unit);
  if (constant > 0) units.write(report_unit, kConstant, {constant});
  if (short_overlap > 0) units.write(report_unit, kShort, {short_overlap});
}

}  // namespace tovrin
