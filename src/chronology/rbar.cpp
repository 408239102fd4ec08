/*
 * Computes the mean inter-series correlation of one stage and reports it. Pairs are taken from
 * every pair of series over the chronology span in detail row nc+1. The two-argument rbar_pairs
 * builds a gap index from that span's first year and hands it to the three-argument form. That
 * form correlates all pairs, sums the correlated ones and derives the coverage percentages. rbar
 * calls it with the caller's index, then writes the console summary and the report section.
 */
#include "chronology/rbar.h"

#include <vector>

#include "chronology/paircorr.h"
#include "series/stats.h"

namespace tovrin {

RbarResult rbar_pairs(const Tsi1& t, int32_t nc) {
  GapIndex gaps;
  // With fewer than two series the index stays unbuilt; the other overload returns an empty result
  // before it reads the index.
  if (nc >= 2) gaps.build(t, nc, t.d(nc + 1, ify));
  return rbar_pairs(t, nc, gaps);
}

RbarResult rbar_pairs(const Tsi1& t, int32_t nc, const GapIndex& gaps) {
  RbarResult res;
  if (nc < 2) return res;
  const int32_t y0 = t.d(nc + 1, ify), y1 = t.d(nc + 1, ily);
  AllPairs pairs;
  // 20 is the common-year threshold: a pair with no more than 20 years with values in both series
  // is not correlated.
  pairs.correlate(t, nc, y0, 20, gaps);
  int64_t years = 0;
  // summed in pair order
  for (int32_t i = 1; i < nc; ++i) {
    for (int32_t j = i + 1; j <= nc; ++j) {
      const PairR& p = pairs.pair(i, j);
      // Constant pairs are counted for the report even though they add nothing to the sums.
      if (p.outcome == PairOutcome::constant) ++res.constant;
      if (p.outcome != PairOutcome::correlated) continue;
      res.sums.add(p.r, i, j, p.years);
      years += p.years;
    }
  }
  res.stats = corr_stats(res.sums, Centre::mean64);
  // percentages of the possible pairs and of the possible tree-ring years
  // (pairs times span years, beyond 32 bits at capacity)
  const float possible = float(nc) * float(nc - 1) / 2.0f;
  // Example: nc = 4 gives 6 possible pairs, so 3 correlated pairs give 50.
  res.pct_corrs = 100.0f * float(res.sums.n) / possible;
  const int64_t span_years = int64_t(y1) - y0 + 1;
  // nc*(nc-1) is always even, so the halving is exact; for example, 4 series over a 100-year span
  // allow 6 * 100 = 600 tree-ring years.
  const int64_t p = int64_t(nc) * (nc - 1) / 2 * span_years;
  res.pct_years = p > 0 ? float(100.0 * double(years) / double(p)) : 0.0f;
  return res;
}

float rbar(const Tsi1& t, int32_t nc, const GapIndex& gaps, Units& units, int report_unit) {
  static const Format kConsole("(/1x,'all possible series rbar: ',f7.4,2x,'+/-',f9.4,' 1sd')");
  // an undefined rbar (no pair correlated) as the report shows it: -99.000
  static const Format kConsoleUndefined("(/1x,'all possible series rbar: ',f7.3,2x,'+/-',f9.4,' 1sd')");
  static const Format kHeading("(/t2,'|-------------------- all possible series rbar statistics ','---------------------|')");
  static const Format kPctCorrs("(1x,'percent of all possible cross-correlations:',t49,f6.2)");
  static const Format kPctYears("(1x,'percent of all possible tree-ring years used:',t49,f6.2)");
  static const Format kRepCorrs("(/t8,'percent of all possible correlations used ','(n>20 years): ',t68,f6.2)");
  static const Format kRepYears("(t8,'percent of all possible tree-ring years ','used in rbar: ',t68,f6.2)");
  static const Format kConstant("(t8,'pairs left out, a series constant over ','their common years: ',t68,i6)");
  const RbarResult res = rbar_pairs(t, nc, gaps);
  Console& con = units.console();
  con.write(res.stats.rbar == kUndefined ? kConsoleUndefined : kConsole, {res.stats.rbar, res.stats.sdev});
  units.write(report_unit, kHeading, {});
  write_corr_columns(units, report_unit);
  write_corr_row(units, report_unit, res.sums, res.stats);
  con.write(kPctCorrs, {res.pct_corrs});
  con.write(kPctYears, {res.pct_years});
  write_corr_extremes(units, report_unit, res.sums, t.idents.data());
  units.write(report_unit, kRepCorrs, {res.pct_corrs});
  units.write(report_unit, kRepYears, {res.pct_years});
  // The constant-pair line appears only when at least one pair was left out for that reason.
  if (res.constant > 0) units.write(report_unit, kConstant, {res.constant});
  return res.stats.rbar;
}

}  // namespace tovrin
