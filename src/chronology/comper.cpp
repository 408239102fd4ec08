/*
 * Runs the common period analysis of one stage. It checks the period from the commands, keeps the
 * series that cover it with no gap and some variance, standardises them into cp, and reports their
 * statistics and a summary of them. It then fills cp's correlation matrix, passes cp to pca, and
 * reports the all-series, within-tree and between-tree rbar, with SNR, EPS and SSS derived from
 * them. comper runs these steps in order: correlate reads the cp.used and cp.m that select_series
 * builds, and wtcpa and btcpa read the cpa column that select_series zeroes. If the analysis stops
 * early, the result keeps its default values.
 */
#include "chronology/comper.h"

#include "chronology/pca.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

namespace tovrin {

namespace {

// Both the rows pushed in select_series and the summary rows use this column order. cp.stats holds
// the columns one after another, so column c of m series starts at c*m.
constexpr int kStatCols = 7;  // years, mean, sdev, skew, kurt, sens, ac1

// A value with a zero (or undefined) denominator is the undefined statistic.
float ratio(float num, float den) { return den != 0.0f ? num / den : kUndefined; }

// Select the series covering the period without a gap, standardise them and
// list them (level > 1).
void select_series(Tsi1& t, int32_t nc, int32_t y0, int level, CommonPeriod& cp, Units& units, int unit) {
  static const Format kColumns("(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Format kRow("(t2,i5,1x,a,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  static const Format kGap("(t2,'series ',a8,' left out: missing values in the common period')");
  static const Format kFlat("(t2,'series ',a8,' left out: no variance over the common period')");
  const int32_t W = cp.years;
  // Clears cp so a second stage starts empty. place starts at -1 for every series, which marks it
  // as not used.
  cp.m = 0;
  cp.used.clear();
  cp.idents.clear();
  cp.place.assign(std::size_t(nc), -1);
  cp.z.clear();
  std::vector<float> row;
  std::vector<std::array<float, kStatCols>> rows;
  for (int32_t k = 1; k <= nc; ++k) {
    // n is the number of years the series shares with the period. For a series running 1900 to
    // 1950 and a period of 1920 to 1980 (W = 61), n = 1950 - 1920 + 1 = 31 < 61. Such a series is
    // skipped with no report line, and its cpa is left as it was.
    const int64_t n = std::min<int64_t>(t.d(k, ily), cp.last) - std::max<int64_t>(t.d(k, ify), cp.first) + 1;
    if (n < W) continue;
    // the series covers the period: it lies within the span
    const float* x = t.series(k) + (cp.first - y0);
    if (std::find(x, x + W, kMissing) != x + W) {
      units.write(unit, kGap, {t.ident(k)});
      t.d(k, cpa) = 0;
      continue;
    }
    const Moments mo = moment(counted(x, W));
    const float ave = mo.ave, sdev = mo.sdev;
    // A series whose sdev is undefined or whose values never change over the period cannot be
    // standardised. It gets a line and cpa 0.
    if (sdev == kUndefined || constant_over(x, nullptr, W)) {
      units.write(unit, kFlat, {t.ident(k)});
      t.d(k, cpa) = 0;
      continue;
    }
    // The 0-based position is recorded before m grows, so place maps a series number to its index
    // in used, z and idents.
    cp.place[std::size_t(k - 1)] = cp.m;
    cp.m += 1;
    cp.used.push_back(k);
    cp.idents.push_back(t.ident(k));
    // Appending W values per series keeps used series u at z[u*W .. u*W+W-1].
    for (int32_t i = 0; i < W; ++i) cp.z.push_back((x[i] - ave) / sdev);
    rows.push_back({float(W), ave, sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
    if (level > 1) {
      // The heading comes before the first row and again before the 20th, 40th and later rows.
      if (cp.m == 1 || cp.m % 20 == 0) units.write(unit, kColumns, {});
      units.write(unit, kRow,
                  {cp.m, " ", t.ident(k), cp.first, cp.last, W, ave, sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
    }
  }
  // Copies the row-wise statistics into cp.stats by column, so each column can be passed to moment
  // and mfs as one contiguous array.
  cp.stats.assign(std::size_t(cp.m) * kStatCols, 0.0f);
  for (int32_t u = 0; u < cp.m; ++u)
    for (int c = 0; c < kStatCols; ++c) cp.stats[std::size_t(c) * std::size_t(cp.m) + std::size_t(u)] = rows[std::size_t(u)][std::size_t(c)];
}

// The eight summary rows of the seven statistics columns (each column sorted).
void write_summary(CommonPeriod& cp, Units& units, int unit) {
  static const Format kHeading("(/t2,'|------------ summary of common period ','tree-ring series statistics ------------|'/)");
  static const Format kColumns("(t33,'year    mean   stdev   skew   kurt   sens   ','ac(1)')");
  static const Format kRows[8] = {
      Format("(t2,'arithmetic mean',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'standard deviation',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'median (50th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'interquartile range',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'minimum value',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'lower hinge (25th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'upper hinge (75th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"),
      Format("(t2,'maximum value',t33,i4,2f8.3,3f7.3,f8.3)")};
  float sum[8][kStatCols];
  for (int c = 0; c < kStatCols; ++c) {
    float* col = cp.stats.data() + std::size_t(c) * std::size_t(cp.m);
    float med, uh, lh, spread, lo, hi;
    const Moments mo = moment(counted(col, cp.m));
    // mfs fills the quantile statistics; v then puts them, with the mean and sdev, in the order of
    // kRows.
    mfs(col, cp.m, med, uh, lh, spread, lo, hi);
    const float v[8] = {mo.ave, mo.sdev, med, spread, lo, lh, uh, hi};
    for (int r = 0; r < 8; ++r) sum[r][c] = v[r];
  }
  units.write(unit, kHeading, {});
  units.write(unit, kColumns, {});
  for (int r = 0; r < 8; ++r) {
    // the years as an integer: the mean rounded, the others truncated
    const int32_t years = r == 0 ? int32_t(sum[r][0] + 0.5f) : int32_t(sum[r][0]);
    units.write(unit, kRows[r], {years, sum[r][1], sum[r][2], sum[r][3], sum[r][4], sum[r][5], sum[r][6]});
  }
}

// Blocks of twelve sample sizes with their values.
void write_blocks(const std::vector<float>& v, const Format& label, Units& units, int unit) {
  static const Format kSizes("(t8,12i6)");
  std::vector<int32_t> sizes;
  // With 30 values the blocks cover sizes 1-12, 13-24 and 25-30. Each block has a row of 1-based
  // sample sizes followed by a row of values.
  for (std::size_t first = 0; first < v.size(); first += 12) {
    const std::size_t last = std::min(first + 12, v.size());
    sizes.clear();
    for (std::size_t n = first; n < last; ++n) sizes.push_back(int32_t(n + 1));
    units.write(unit, kSizes, {std::span<const int32_t>(sizes)});
    units.write(unit, label, {std::span<const float>(v.data() + first, last - first)});
  }
}

// The common period of option 14 into cp: its first and last year and its
// length (held to kMaxYears + 1 years: a longer period has no series that
// covers it). False, with a report and a console line, when it is shorter
// than 3 years.
bool common_period(const ICommands& o, CommonPeriod& cp, Units& units, int unit) {
  static const Format kBadPeriod("(/t10,'*** common period ',i6,' to ',i6,' is shorter than 3 years: ','no common period analysis performed ***')");
  static const Format kBadConsole("(/1x,'*** common period ',i6,' to ',i6,' is shorter than 3 years: ','no common period analysis ***')");
  cp.first = o.common_first();
  cp.last = o.common_last();
  // in 64 bits: the years of the option may lie anywhere
  const int64_t years = int64_t(cp.last) - cp.first + 1;
  // Example: for 1000 to 5000 the span is 4001 years, held to kMaxYears + 1. The test below uses
  // the span before it is held, so last < first gives a span of 0 or less, which fails.
  cp.years = int32_t(std::min<int64_t>(years, kMaxYears + 1));
  if (years >= 3) return true;
  units.write(unit, kBadPeriod, {cp.first, cp.last});
  units.console().write(kBadConsole, {cp.first, cp.last});
  return false;
}

// The correlation matrix of the used series over the period (series matrix
// row 1 = year y0) into cp, and the sums of its defined correlations in pair
// order.
CorrSums correlate(const Tsi1& t, int32_t y0, CommonPeriod& cp) {
  const std::size_t m = std::size_t(cp.m);
  cp.r.assign(m * m, 0.0f);
  cp.ok.assign(m * m, 0);
  std::vector<const float*> raw(m);
  for (std::size_t u = 0; u < m; ++u) raw[u] = t.series(cp.used[u]) + (cp.first - y0);
  // same.correlate fills the m x m matrix r and the flags ok from the raw values, starting at each
  // series' first year in the period.
  cp.same.correlate(raw, cp.years, cp.r.data(), cp.ok.data(), m);
  CorrSums all;
  // Only pairs with a < b are visited, in row order. A pair is added only if its correlation is
  // defined, under series numbers rather than used positions, so the extremes can name the series.
  for (int32_t a = 0; a + 1 < cp.m; ++a)
    for (int32_t b = a + 1; b < cp.m; ++b)
      if (cp.defined(a, b)) all.add(cp.at(a, b), cp.used[std::size_t(a)], cp.used[std::size_t(b)], cp.years);
  return all;
}

// The all-series rbar section: the statistics of every correlation with the
// smallest and the largest.
void write_all_series(const Tsi1& t, const CorrSums& all, const CorrStats& st, Units& units, int unit) {
  static const Format kAllHeading("(/t2,'|------------------ all series common period rbar ','statistics ------------------|')");
  units.write(unit, kAllHeading, {});
  write_corr_columns(units, unit);
  write_corr_row(units, unit, all, st);
  write_corr_extremes(units, unit, all, t.idents.data());
}

// The final section: the all-series, within-tree and between-tree rbar,
// ceff and reff (when some tree has two used series), SNR and EPS, and SSS
// and EPS by the number of series. Returns EPS.
float write_signal(const CommonPeriod& cp, const CorrSums& all, const CorrStats& st, const WithinTrees& w,
                   const BetweenTrees& b, Units& units, int unit) {
  static const Format kFinal("(/t2,'|--------------------- final rbar, eps, and sss statistics ','--------------------|')");
  static const Format kFinalColumns("(/t40,'number     rbar     sdev')");
  static const Format kAll("(t15,'      all series rbar: ',i7,f10.3,f9.3)");
  static const Format kWithin("(t15,'    within-trees rbar: ',i7,f10.3,f9.3)");
  static const Format kBetween("(t15,'   between-trees rbar: ',i7,f10.3,f9.3)");
  static const Format kCeff("(/t20,'effective number of cores  -  ceff: ',t56,f8.3)");
  static const Format kReff("(/t18,'effective chronology signal  -  reff: ',t56,f8.3)");
  static const Format kSnr("(t24,'signal-to-noise ratio  -   snr: ',t56,f8.3)");
  static const Format kEps("(t18,'expressed population signal  -   eps: ',t56,f8.3)");
  static const Format kSssHead("(/t4,'fractional common variance between the reduced ','sample-size chronology and the'/t13,'fully replicated chronology (','subsample signal strength - sss)')");
  static const Format kSssSub("(/t20,'sss as function of the number of trees ','in sample')");
  static const Format kSss("(t2,' sss:',t9,12f6.3)");
  static const Format kEpsHead("(/t6,'fractional common variance between the reduced ','sample-size chronology and'/t19,'the expressed population signal or eps chronology')");
  static const Format kEpsSub("(/t20,'eps as function of the number of trees ','in sample')");
  static const Format kEpsN("(t2,' eps:',t9,12f6.3)");
  units.write(unit, kFinal, {});
  units.write(unit, kFinalColumns, {});
  units.write(unit, kAll, {all.n, st.rbar, st.sdev});
  units.write(unit, kWithin, {w.count, w.rbar, w.sdev});
  units.write(unit, kBetween, {b.count, b.rbar, b.sdev});

  const float r = st.rbar;
  // ceff and reff are printed only when some tree has a within-tree correlation; without one
  // w.ceff keeps its default value.
  if (w.count > 0) {
    units.write(unit, kCeff, {w.ceff});
    units.write(unit, kReff, {reff_of(b.rbar, w.rbar, w.ceff)});
  }
  const float eps = eps_of(r, cp.m);
  units.write(unit, kSnr, {snr_of(r, cp.m)});
  units.write(unit, kEps, {eps});

  const std::size_t m = std::size_t(cp.m);
  std::vector<float> sss(m), eps_n(m);
  // sss with n = m is 1 whenever it is defined. Example: r = 0.5 and m = 4 give sss(2) = 2*2.5 /
  // (1.5*4) = 0.833 and eps = 0.8, so eps(2) = 0.667.
  for (std::size_t n = 0; n < m; ++n) {
    sss[n] = sss_of(r, cp.m, int32_t(n + 1));
    // An undefined sss or eps makes the product undefined, so -99 is never multiplied.
    eps_n[n] = sss[n] == kUndefined || eps == kUndefined ? kUndefined : sss[n] * eps;
  }
  units.write(unit, kSssHead, {});
  units.write(unit, kSssSub, {});
  write_blocks(sss, kSss, units, unit);
  units.write(unit, kEpsHead, {});
  units.write(unit, kEpsSub, {});
  write_blocks(eps_n, kEpsN, units, unit);
  return eps;
}

}  // namespace

// Example: r = 0.5 and m = 4 give 4*0.5 / 0.5 = 4. r = 1 gives the undefined value.
float snr_of(float r, int32_t m) { return ratio(float(m) * r, 1.0f - r); }
// Example: r = 0.5 and m = 4 give 0.5 / (0.125 + 0.5) = 0.8.
float eps_of(float r, int32_t m) { return ratio(r, (1.0f - r) / float(m) + r); }
// Example: rbt = 0.4, rwt = 0.6 and ceff = 2 give 0.4 / (0.2 + 0.6) = 0.5.
float reff_of(float rbt, float rwt, float ceff) { return ratio(rbt, (1.0f - rwt) / ceff + rwt); }
float sss_of(float r, int32_t m, int32_t n) {
  const float fm = float(m), fn = float(n);
  return ratio(fn * (1.0f + (fm - 1.0f) * r), (1.0f + (fn - 1.0f) * r) * fm);
}

ComperResult comper(Tsi1& t, int32_t nc, const ICommands& o, int stage, const std::string& base, CommonPeriod& cp,
                    Units& units, int unit, const PcaPlots& pca_plots) {
  static const Format kFew("(/t10,'*** number of series < 2, no common ','period analysis performed ***')");
  static const Format kStatsHeading("(/t2,'|----------------------- statistics of ','the common period ----------------------|')");
  static const Format kNone("(/t18,'*** no series found in common ','analysis period ***')");
  static const Format kOne("(/t15,'*** only one series found in common ','analysis period ***')");
  ComperResult res;
  // With fewer than two series no pair exists. The default result (rbar and eps undefined) is
  // returned.
  if (nc < 2) {
    units.write(unit, kFew, {});
    return res;
  }
  if (!common_period(o, cp, units, unit)) return res;
  const int level = o.printout();
  if (level > 1) units.write(unit, kStatsHeading, {});
  // y0 is the first year in entry nc + 1, used as the year of row 1 of every series; select_series
  // and correlate both take their offsets from it.
  const int32_t y0 = t.d(nc + 1, ify);
  select_series(t, nc, y0, level, cp, units, unit);
  if (cp.m == 0) units.write(unit, kNone, {});
  if (cp.m == 1) units.write(unit, kOne, {});
  // One series gives no correlation, so nothing after selection can run; its statistics rows were
  // still written.
  if (cp.m < 2) return res;
  write_summary(cp, units, unit);

  const CorrSums all = correlate(t, y0, cp);
  // pca gets cp only after correlate has filled its matrix.
  pca(cp, stage, o.summary_plots(), base, units, unit, pca_plots);
  const CorrStats st = corr_stats(all, Centre::mean64);
  write_all_series(t, all, st, units, unit);
  // wtcpa and btcpa group series by the cpa column. By this point select_series has set it to 0
  // for each series it left out with a line.
  const WithinTrees w = wtcpa(t, nc, cp, units, unit);
  const BetweenTrees b = btcpa(t, nc, cp, units, unit);
  res.eps = write_signal(cp, all, st, w, b, units, unit);
  res.rbar = st.rbar;
  // sd_between is the spread of the between-tree correlations, passed back with rbar and EPS.
  res.sd_between = b.sdev;
  return res;
}

}  // namespace tovrin
