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
  const RobustMean m = biwgt({sample, sk}, {w.work, sk}, {bw, sk}, mean_type, con);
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

WeightsSummary robsum(const MeanSeries& out, float big_mean, float rbar, char kind, const Tsi1& tsi1,
                      const ICommands& ic, const Commands& cmds, Units& units, BootWork& boot) {
  int32_t* count = out.depth;
  float *seg = out.seg, *age = out.age, *crn = out.crn, *sd = out.sd, *se = out.se, *lo = out.lo, *hi = out.hi;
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
  static const Format kYear{"(t5,'year: ',i6)"};

  Console& con = units.console();
  const int32_t type = ic.mean_type();
  const int32_t level = ic.printout();
  const char stored = cmds.in_code_view()[0];
  const bool raw_code = stored == 'n';
  const bool limits = ic.bootstrap_limits() == 1;
  const int32_t stab = ic.stabilize();

  // The generator starts from its seeds on every call, so the same data
  // always give the same limits. Standard errors and limits of an earlier
  // chronology must not survive in years without series.
  Rand rnd;
  std::fill(se, se + kMaxYears, 0.0f);
  std::fill(lo, lo + kMaxYears, 0.0f);
  std::fill(hi, hi + kMaxYears, 0.0f);

  int ki = -1;
  switch (kind) {
    case 'n': ki = 0; break;
    case 's': ki = 1; break;
    case 'r': ki = 2; break;
    case 'b': ki = 3; break;
    default: break;
  }
  if (ki >= 0) {
    if (type == kArithmeticMean)
      con.write(kCalcGauss[ki], {});
    else if (type == kBiweightMean)
      con.write(kCalcRobust[ki], {});
    else if (is_quantile(type))
      con.write(kCalcQuantile[ki], {});
  }

  // The span: the chronology's years, or the cambial ages of the regional curve.
  const int span_row = tsi1.nc + (kind == 'b' ? 2 : 1);
  const int32_t first = tsi1.d(span_row, ify);
  const int32_t last = tsi1.d(span_row, ily);
  const int n = last - first + 1;

  if (level > 2) robsum_head(units, type, kind, stored, big_mean);
  const float unit = bar_unit(raw_code, big_mean);

  // Storage of this call: the weight row of the year, the weights handed to
  // the mean, the year means before stabilization, and the efficiency-gain
  // and -loss lists.
  const std::size_t nc = std::size_t(std::max(tsi1.nc, 1));
  std::vector<float> weight_row(nc), bw(nc);
  std::vector<float> before(std::size_t(std::max(n, 1)));
  std::vector<float> gain(std::size_t(std::max(n, 1))), loss(std::size_t(std::max(n, 1)));
  int ngain = 0, nloss = 0;
  Biweights weights(ic, tsi1.nc);

  // the rows of the span taken kRowBlock at a time, year by year (a series'
  // rows of a block lie together)
  constexpr int kRowBlock = 16;
  std::vector<float> rows(std::size_t(kRowBlock) * nc);
  const int step = n < 101 ? 10 : n <= 1000 ? 100 : n <= 2000 ? 200 : 500;
  std::array<char, 32> bar;
  for (int i = 1; i <= n; ++i) {
    const int32_t year = first + i - 1;
    if (i == 1 || i == n || year % step == 0) con.write(kYear, {year});
    bar.fill(' ');

    const int in_block = (i - 1) % kRowBlock;
    if (in_block == 0) {
      const int count = std::min(kRowBlock, n - i + 1);
      for (int j = 1; j <= tsi1.nc; ++j) {
        const float* x = tsi1.series(j) + (i - 1);
        for (int r = 0; r < count; ++r) rows[std::size_t(r) * nc + std::size_t(j - 1)] = x[r];
      }
    }
    const YearMean y = robyear(tsi1, rows.data() + std::size_t(in_block) * nc, year,
                               {out.values, out.sample, out.work, bw.data(), weight_row.data()}, type, con);
    count[i - 1] = y.k;
    weights.keep(i, weight_row.data(), y.k);

    float mean = 0.0f, scale = 0.0f, err = 0.0f;
    if (y.k == 0) {
      // No series: the neutral value of the chronology, no spread.
      mean = raw_code ? 0.0f : 1.0f;
      seg[i - 1] = 0.0f;
      age[i - 1] = 0.0f;
    } else {
      seg[i - 1] = y.seg;
      age[i - 1] = y.age;
      mean = y.mean;
      scale = y.scale;
      err = y.se;
      // The limits belong to the mean as the year's values gave it, before
      // a negative mean is cut to 0.
      if (limits) {
        const BootLimits l = bootcl({out.values, std::size_t(y.k)}, mean, type, rnd, boot);
        lo[i - 1] = l.lower;
        hi[i - 1] = l.upper;
      }
      if (mean < 0.0f) mean = 0.0f;
    }

    if (level > 2) {
      text_bar(mean, year, unit, raw_code, bar);
      robsum_line(units, year, y.k, mean, scale, err, y.eff, y.iter, bar);
    }
    // A year without series has no mean of its own and joins neither list.
    if (y.k > 0) {
      if (y.eff > 1.0f)
        gain[std::size_t(ngain++)] = y.eff;
      else
        loss[std::size_t(nloss++)] = y.eff;
    }

    crn[i - 1] = mean;
    before[std::size_t(i - 1)] = mean;
    sd[i - 1] = scale;
    se[i - 1] = err;
  }

  // Raw-data chronologies keep their variance.
  bool stabilized = false;
  if (!raw_code && stab != 0 && n >= 1)
    stabilized = stabcrn(crn, count, n, first, rbar, stab, level, out.sample, out.work, units, con);

  WeightsSummary summary = weights.finish(kind, n, first, tsi1, ic, cmds, units);

  // The limits stay around a stabilized mean.
  if (limits && stabilized) bootshift(before.data(), crn, n, lo, hi);

  robsum_tail({.type = type,
               .kind = kind,
               .stored = stored,
               .first = first,
               .last = last,
               .crn = counted(crn, n),
               .count = counted(count, n),
               .sd = counted(sd, n),
               .gain = counted(gain.data(), ngain),
               .loss = counted(loss.data(), nloss),
               .work = counted(out.tail, tsi1.nc),
               .f = counted(out.values, n),
               .b = counted(out.sample, n)},
              tsi1, units);
  return summary;
}

}  // namespace tovrin
