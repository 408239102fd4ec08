#include "chronology/robsum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "chronology/robsum_report.h"
#include "chronology/stabilize.h"
#include "chronology/wgts.h"
#include "numerics/biwgt.h"
#include "series/counted.h"
#include "series/fmt.h"

namespace tovrin {

namespace {

// The first position of the ascending x[0..k-1] whose value is not below v
// (k when none), as std::lower_bound finds it, by halving steps without a
// branch on the comparison.
std::size_t first_not_below(const float* x, int k, float v) {
  std::size_t at = 0, len = std::size_t(k);
  while (len > 1) {
    const std::size_t half = len / 2;
    at = x[at + half - 1] < v ? at + half : at;
    len -= half;
  }
  return k > 0 && x[at] < v ? at + 1 : at;
}

// A value that belongs to a year's sample: present and a finite number.
bool in_sample(float v) { return v != kMissing && std::isfinite(v); }

}  // namespace

YearMean robyear(const Tsi1& tsi1, int row, int32_t year, const YearWork& w, int32_t mean_type, Console& con) {
  std::vector<float> row_values(std::size_t(std::max(tsi1.nc, 0)));
  for (int j = 1; j <= tsi1.nc; ++j) row_values[std::size_t(j - 1)] = tsi1.at(row, j);
  return robyear(tsi1, row_values.data(), year, w, mean_type, con);
}

YearMean robyear(const Tsi1& tsi1, const float* row_values, int32_t year, const YearWork& w, int32_t mean_type,
                 Console& con) {
  float *values = w.values, *sample = w.sample, *bw = w.bw, *weight_row = w.weight_row;
  YearMean y;
  int k = 0;
  int64_t sum_age = 0, sum_seg = 0;
  for (int j = 1; j <= tsi1.nc; ++j) {
    weight_row[j - 1] = kMissing;
    bw[j - 1] = 1.0f;
    const float v = row_values[j - 1];
    if (!in_sample(v)) continue;
    values[k] = v;
    sample[k] = v;
    ++k;
    sum_age += year - tsi1.d(j, ify) + 1;
    sum_seg += tsi1.d(j, ily) - tsi1.d(j, ify) + 1;
  }
  y.k = k;
  if (k == 0) return y;

  y.seg = float(sum_seg) / float(k);
  y.age = float(sum_age) / float(k);
  const std::size_t sk = std::size_t(k);
  const RobustMean m = biwgt({sample, sk}, {bw, sk}, mean_type, con);
  y.mean = m.mean;
  y.scale = m.scale;
  y.se = m.se;
  y.eff = m.vr;
  y.iter = m.iter;

  // Each series gets the weight of its own value. The iterated biweight
  // leaves its weights in the sorted order of the sample; equal values share
  // one weight, so the first match stands for all of them.
  int c = 0;
  for (int j = 1; j <= tsi1.nc; ++j) {
    if (!in_sample(row_values[j - 1])) continue;
    float wt = 1.0f;
    if (y.iter > 0) wt = bw[std::min(first_not_below(sample, k, values[c]), std::size_t(k - 1))];
    weight_row[j - 1] = wt;
    ++c;
  }
  return y;
}

namespace {

// The console line that says which chronology is being built.
void announce(Console& con, int32_t type, char kind) {
  static const std::array<Format, 4> kCalcGauss{
      Format{"(/1x,'calculate the gaussian raw data ','chronology')"},
      Format{"(/1x,'calculate the gaussian standard tree-ring ','chronology')"},
      Format{"(/1x,'calculate the gaussian residual tree-ring ','chronology')"},
      Format{"(/1x,'calculate the gaussian age-aligned rcs ','chronology')"}};
  static const std::array<Format, 4> kCalcRobust{
      Format{"(/1x,'calculate the robust raw data ','chronology')"},
      Format{"(/1x,'calculate the robust standard tree-ring ','chronology')"},
      Format{"(/1x,'calculate the robust residual tree-ring ','chronology')"},
      Format{"(/1x,'calculate the robust age-aligned rcs ','chronology')"}};
  static const std::array<Format, 4> kCalcQuantile{
      Format{"(/1x,'calculate the quantile raw data ','chronology')"},
      Format{"(/1x,'calculate the quantile standard tree-ring ','chronology')"},
      Format{"(/1x,'calculate the quantile residual tree-ring ','chronology')"},
      Format{"(/1x,'calculate the quantile age-aligned rcs ','chronology')"}};
  const int ki = kind_index(kind);
  if (ki < 0) return;
  if (type == kArithmeticMean)
    con.write(kCalcGauss[ki], {});
  else if (type == kBiweightMean)
    con.write(kCalcRobust[ki], {});
  else if (is_quantile(type))
    con.write(kCalcQuantile[ki], {});
}

// The years of a mean chronology: the chronology's years (detail row nc+1),
// or the cambial ages of the regional curve (row nc+2).
struct MeanSpan {
  int32_t first = 0, last = 0;
  int n = 0;
};
MeanSpan span_of(const Tsi1& tsi1, char kind) {
  const int span_row = tsi1.nc + (kind == 'b' ? 2 : 1);
  const int32_t first = tsi1.d(span_row, ify);
  const int32_t last = tsi1.d(span_row, ily);
  return {first, last, last - first + 1};
}

// The rows of the span, year by year, copied from the series store
// kRowBlock rows at a time (a series' rows of a block lie together): row(i)
// holds the values of series 1..nc in row i side by side.
class RowBlocks {
 public:
  RowBlocks(const Tsi1& tsi1, int n)
      : tsi1_(tsi1), n_(n), nc_(std::size_t(std::max(tsi1.nc, 1))), rows_(std::size_t(kRowBlock) * nc_) {}
  const float* row(int i) {
    const int in_block = (i - 1) % kRowBlock;
    if (in_block == 0) {
      const int count = std::min(kRowBlock, n_ - i + 1);
      for (int j = 1; j <= tsi1_.nc; ++j) {
        const float* x = tsi1_.series(j) + (i - 1);
        for (int r = 0; r < count; ++r) rows_[std::size_t(r) * nc_ + std::size_t(j - 1)] = x[r];
      }
    }
    return rows_.data() + std::size_t(in_block) * nc_;
  }

 private:
  static constexpr int kRowBlock = 16;
  const Tsi1& tsi1_;
  int n_;
  std::size_t nc_;
  std::vector<float> rows_;
};

// What the year loop reads of the options and the chronology kind.
struct YearSettings {
  int32_t type = 0;       // mean type
  int32_t level = 0;      // printout level
  bool raw_code = false;  // the stored kind code is 'n'
  bool limits = false;    // bootstrap limits wanted
  float unit = 0.0f;      // bar scale of the per-year table
};

// What the year loop keeps for after it: the year means before
// stabilization and the efficiency-gain and -loss lists (a year without
// series has no mean of its own and joins neither list).
struct YearLists {
  std::vector<float> before, gain, loss;
};

// A year's mean, scale and standard error in the year series, with its
// segment length and age: a year without series gets the neutral value of
// the chronology and no spread.
struct YearEntry {
  float mean = 0.0f, scale = 0.0f, err = 0.0f;
};
YearEntry year_entry(const YearMean& y, bool raw_code, std::size_t r, const MeanSeries& out) {
  if (y.k == 0) {
    out.seg[r] = 0.0f;
    out.age[r] = 0.0f;
    return {raw_code ? 0.0f : 1.0f, 0.0f, 0.0f};
  }
  out.seg[r] = y.seg;
  out.age[r] = y.age;
  return {y.mean, y.scale, y.se};
}

// Every year of the span in turn: its mean (robyear) with its bootstrap
// limits into the year series, its weights kept, a console line now and
// then and, at printout level above 2, its line of the per-year table.
YearLists take_years(const MeanSeries& out, const MeanSpan& span, const YearSettings& s, const Tsi1& tsi1,
                     Biweights& weights, Units& units, BootWork& boot) {
  static const Format kYear{"(t5,'year: ',i6)"};
  Console& con = units.console();
  // The years' samples for the bootstrap, taken after the loop.
  std::vector<BootYear> years_boot;
  std::vector<float> samples;
  const std::size_t nc = std::size_t(std::max(tsi1.nc, 1));
  std::vector<float> weight_row(nc), bw(nc);
  const YearWork work{out.values, out.sample, bw.data(), weight_row.data()};
  RowBlocks rows(tsi1, span.n);
  YearLists lists;
  lists.before.assign(std::size_t(std::max(span.n, 1)), 0.0f);
  const int n = span.n;
  const int step = n < 101 ? 10 : n <= 1000 ? 100 : n <= 2000 ? 200 : 500;
  std::array<char, 32> bar;
  for (int i = 1; i <= n; ++i) {
    const int32_t year = span.first + i - 1;
    const std::size_t r = std::size_t(i - 1);
    if (i == 1 || i == n || year % step == 0) con.write(kYear, {year});
    const YearMean y = robyear(tsi1, rows.row(i), year, work, s.type, con);
    out.depth[r] = y.k;
    weights.keep(i, weight_row.data(), y.k);
    YearEntry e = year_entry(y, s.raw_code, r, out);
    // The limits belong to the mean as the year's values gave it, before
    // a negative mean is cut to 0.
    if (y.k > 0 && s.limits) {
      years_boot.push_back({samples.size(), y.k, e.mean, r});
      samples.insert(samples.end(), out.values, out.values + y.k);
    }
    if (e.mean < 0.0f) e.mean = 0.0f;
    if (s.level > 2) {
      text_bar(e.mean, year, s.unit, s.raw_code, bar);
      robsum_line(units, year, y.k, e.mean, e.scale, e.err, y.eff, y.iter, bar);
    }
    if (y.k > 0) (y.eff > 1.0f ? lists.gain : lists.loss).push_back(y.eff);
    out.crn[r] = e.mean;
    lists.before[r] = e.mean;
    out.sd[r] = e.scale;
    out.se[r] = e.err;
  }
  // The generator starts from its seeds on every call, so the same data
  // always give the same limits.
  if (!years_boot.empty()) boot_years(years_boot, samples, s.type, boot, out.lo, out.hi);
  return lists;
}

}  // namespace

WeightsSummary robsum(const MeanSeries& out, float big_mean, float rbar, char kind, const Tsi1& tsi1,
                      const ICommands& ic, const Commands& cmds, Units& units, BootWork& boot) {
  const char stored = cmds.in_code_view()[0];
  const bool raw_code = stored == 'n';
  const YearSettings s{.type = ic.mean_type(),
                       .level = ic.printout(),
                       .raw_code = raw_code,
                       .limits = ic.bootstrap_limits() == 1,
                       .unit = bar_unit(raw_code, big_mean)};

  // Standard errors and limits of an earlier chronology must not survive in
  // years without series.
  std::fill(out.se, out.se + kMaxYears, 0.0f);
  std::fill(out.lo, out.lo + kMaxYears, 0.0f);
  std::fill(out.hi, out.hi + kMaxYears, 0.0f);

  announce(units.console(), s.type, kind);
  const MeanSpan span = span_of(tsi1, kind);
  const int n = span.n;
  if (s.level > 2) robsum_head(units, s.type, kind, stored, big_mean);
  Biweights weights(ic, tsi1.nc);
  YearLists lists = take_years(out, span, s, tsi1, weights, units, boot);

  // Raw-data chronologies keep their variance.
  bool stabilized = false;
  if (!raw_code && ic.stabilize() != 0 && n >= 1)
    stabilized = stabcrn({.chron = counted(out.crn, n),
                          .count = counted(out.depth, n),
                          .first = span.first,
                          .rbar = rbar,
                          .code = ic.stabilize(),
                          .listing = s.level},
                         counted(out.sample, n), counted(out.work, n), units);

  WeightsSummary summary = weights.finish(kind, n, span.first, tsi1, ic, cmds, units);

  // The limits stay around a stabilized mean.
  if (s.limits && stabilized)
    bootshift(counted(lists.before.data(), n), counted(out.crn, n), counted(out.lo, n), counted(out.hi, n));

  robsum_tail({.type = s.type,
               .kind = kind,
               .stored = stored,
               .first = span.first,
               .last = span.last,
               .crn = counted(out.crn, n),
               .count = counted(out.depth, n),
               .sd = counted(out.sd, n),
               .gain = lists.gain,
               .loss = lists.loss,
               .work = counted(out.tail, tsi1.nc),
               .f = counted(out.values, n),
               .b = counted(out.sample, n)},
              tsi1, units);
  return summary;
}

}  // namespace tovrin
