/*
 * Formats the mean-chronology report of robsum into the main report unit. kind_index maps a kind
 * code to the row of the four-entry title tables. bar_unit and text_bar draw the 32-column bar
 * that robsum_line prints beside each year, under the scale header that robsum_head picks.
 * robsum_tail writes the closing sections in a fixed order: statistics, then efficiency and
 * gain/loss by mean type, then, except along cambial age, segment lengths, autocorrelations and
 * the autoregressive model.
 */
#include "chronology/robsum_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>

#include "numerics/biwgt.h"
#include "series/fmt.h"
#include "series/stats.h"
#include "timeseries/acf.h"
#include "timeseries/memcof.h"

namespace tovrin {

namespace {

// Fortran-style nearest integer: halves away from zero.
int nearest(float v) { return int(std::lround(v)); }

}  // namespace

// The index chooses one of the four titles in each table; -1 makes callers write no title.
int kind_index(char kind) {
  switch (kind) {
    case 'n': return 0;
    case 's': return 1;
    case 'r': return 2;
    case 'b': return 3;
    default: return -1;
  }
}

// Value of one bar column. For indices, 3/31 puts 1.0 at column 12, under the second ':' of the
// header. The raw thresholds match the header choice in robsum_head, so a bar always lines up with
// the printed scale.
float bar_unit(bool raw_code, float big_mean) {
  if (!raw_code) return 3.0f / 31.0f;
  if (big_mean <= 0.2f) return 0.3f / 31.0f;
  if (big_mean <= 0.5f) return 1.5f / 31.0f;
  if (big_mean <= 2.0f) return 3.0f / 31.0f;
  return 6.0f / 31.0f;
}

// The column is p = nearest(mean/unit + 1.5), clamped to 1..32. For example, mean 0.5 with unit
// 3/31 gives 5.17 + 1.5 = 6.67, so column 7. A mean of 0 gives nearest(1.5) = 2, which lies on the
// first ':'.
void text_bar(float mean, int32_t year, float unit, bool raw_code, std::array<char, 32>& bar) {
  bar.fill(' ');
  int p = nearest(mean / unit + 1.5f);
  if (p > 32) p = 32;
  if (p < 1) p = 1;
  // Raw bars grow rightwards from column 2. Index bars are drawn from the 1.0 mark at column 12
  // towards p, either side, between fixed ':' ticks at columns 2, 12 and 22.
  if (raw_code) {
    for (int c = 2; c <= p - 1; ++c) bar[c - 1] = '-';
    if (p >= 3) bar[1] = ':';
  } else {
    bar[1] = ':';
    bar[11] = ':';
    bar[21] = ':';
    if (p < 12)
      for (int c = p + 1; c <= 11; ++c) bar[c - 1] = '-';
    if (p > 12)
      for (int c = 13; c <= p - 1; ++c) bar[c - 1] = '-';
  }
  // The bar's end shows the year's last digit; abs keeps negative years to a digit, so year 1987
  // puts '7' at column p.
  bar[p - 1] = char('0' + std::abs(year % 10));
}

// The title depends on mean type and kind. A quantile title prints the absolute value of the type
// in its i3 field. The units line follows the kind, while the scale header follows the stored
// code.
void robsum_head(Units& units, int32_t type, char kind, char stored, float big_mean) {
  static const std::array<Format, 4> kGauss{
      Format{"(/t10,'gaussian mean raw data ','chronology')"},
      Format{"(/t10,'gaussian mean standard ','chronology')"},
      Format{"(/t10,'gaussian mean residual ','chronology')"},
      Format{"(/t10,'gaussian mean age-aligned ' 'chronology')"}};
  static const std::array<Format, 4> kRobust{
      Format{"(/t11,'robust mean raw data ','chronology')"},
      Format{"(/t11,'robust mean standard chronology')"},
      Format{"(/t11,'robust mean residual chronology')"},
      Format{"(/t11,'robust mean age-aligned chronology')"}};
  static const std::array<Format, 4> kQuantile{
      Format{"(/t11,i3,'th quantile raw data chronology')"},
      Format{"(/t11,i3,'th quantile standard chronology')"},
      Format{"(/t11,i3,'th quantile residual chronology')"},
      Format{"(/t11,i3,'th quantile age-aligned ','chronology')"}};
  static const Format kMeasured{"(t57,'    measurement units')"};
  static const Format kIndices{"(t57,'       indices')"};
  static const Format kHead02{
      "(t2,' year   cores   mean   std dev   ','std err    eff  iter  0-------0.1-------0.2--->')"};
  static const Format kHead05{
      "(t2,' year   cores   mean   std dev   ','std err    eff  iter  0----:---1/2---:----1--->')"};
  static const Format kHead2{
      "(t2,' year   cores   mean   std dev   ','std err    eff  iter  0----:----1----:----2--->')"};
  static const Format kHead4{
      "(t2,' year   cores   mean   std dev   ','std err    eff  iter  0----1----2----3----4--->')"};

  const int ki = kind_index(kind);
  if (ki >= 0) {
    if (type == kArithmeticMean)
      units.write(kReportUnit, kGauss[ki], {});
    else if (type == kBiweightMean)
      units.write(kReportUnit, kRobust[ki], {});
    else if (is_quantile(type))
      units.write(kReportUnit, kQuantile[ki], {std::abs(type)});
  }
  units.write(kReportUnit, (kind == 'n' || kind == 'b') ? kMeasured : kIndices, {});

  // Index chronologies always take the 0-to-2 scale, which matches bar_unit's 3/31 for a non-raw
  // code.
  const Format* head = &kHead2;
  if (stored == 'n') {
    if (big_mean <= 0.2f)
      head = &kHead02;
    else if (big_mean <= 0.5f)
      head = &kHead05;
    else if (big_mean <= 2.0f)
      head = &kHead2;
    else
      head = &kHead4;
  }
  units.write(kReportUnit, *head, {});
}

void robsum_line(Units& units, int32_t year, int32_t k, float mean, float sd, float se, float eff,
                 int32_t iter, const std::array<char, 32>& bar) {
  static const Format kLine{"(t2,i5,i7,f8.3,f9.3,f10.3,f8.3,i5,2x,32a1)"};
  std::array<std::string_view, 32> cols;
  // Each bar character becomes a one-character item so the 32a1 descriptor takes them in order.
  for (std::size_t c = 0; c < 32; ++c) cols[c] = std::string_view(&bar[c], 1);
  units.write(kReportUnit, kLine,
              {year, k, mean, sd, se, eff, iter, std::span<const std::string_view>(cols)});
}

namespace {

// The statistics of the finished chronology over the years with series.
void statistics_section(const ChronologyTail& c, Units& units) {
  static const std::array<Format, 4> kStatGauss{
      Format{"(/t2,'|---------------- gaussian mean raw ','data chronology statistics ----------------|')"},
      Format{"(/t2,'|---------------- gaussian mean standard ','chronology statistics ----------------|')"},
      Format{"(/t2,'|---------------- gaussian mean residual ','chronology statistics ----------------|')"},
      Format{"(/t2,'|-------------- gaussian mean age-','aligned chronology statistics ---------------|')"}};
  static const std::array<Format, 4> kStatRobust{
      Format{"(/t2,'|----------------- robust mean raw ','data chronology statistics -----------------|')"},
      Format{"(/t2,'|----------------- robust mean standard ','chronology statistics -----------------|')"},
      Format{"(/t2,'|----------------- robust mean residual ','chronology statistics -----------------|')"},
      Format{"(/t2,'|--------------- robust mean age-aligned ','chronology statistics ----------------|')"}};
  static const std::array<Format, 4> kStatQuantile{
      Format{"(/t2,'|--------------- ',i3,'th quantile ','raw data chronology statistics ----------------|')"},
      Format{"(/t2,'|--------------- ',i3,'th quantile ','standard chronology statistics ----------------|')"},
      Format{"(/t2,'|--------------- ',i3,'th quantile ','residual chronology statistics ----------------|')"},
      Format{"(/t2,'|--------------- ',i3,'th quantile ','age-aligned chronology statistics --------------|')"}};
  static const Format kStatHead{
      "(/t3,'first    last    total    mean    stdrd    skew    ','kurtosis    mean    serial'/t4,'year    year    years   index     dev     coeff     ','coeff     sens     corr')"};
  static const Format kStatRow{"(i7,i8,i8,1x,2f8.3,f9.3,f11.3,f9.3,f9.3)"};
  static const Format kStatRowLong{"(i7,i8,i9,2f8.3,f9.3,f11.3,f9.3,f9.3)"};

  // n is the whole span, years without series included; moment1 receives the counts with the
  // values.
  const int n = int(c.crn.size());
  const int ki = kind_index(c.kind);
  const Moments mo = moment1(c.crn, c.count);
  if (ki >= 0) {
    if (c.type == kArithmeticMean)
      units.write(kReportUnit, kStatGauss[ki], {});
    else if (c.type == kBiweightMean)
      units.write(kReportUnit, kStatRobust[ki], {});
    else if (is_quantile(c.type))
      units.write(kReportUnit, kStatQuantile[ki], {std::abs(c.type)});
  }
  units.write(kReportUnit, kStatHead, {});
  units.write(kReportUnit, n < 1000 ? kStatRow : kStatRowLong,
              {c.first, c.last, n, mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
}

// The efficiency of the mean: year means against their scales, with the
// numbers of years the robust mean improved and did not.
void efficiency_section(const ChronologyTail& c, int32_t nc, Units& units) {
  static const Format kEffHead{
      "(/t3,'mean indices vs their standard deviations','       robust mean efficiency results'/t2,'     correlation    slope    intercept',13x,'# improved    # unimproved')"};
  static const Format kEffRow{"(f13.3,f13.3,f11.3,i23,i15)"};
  float r = 0.0f, a = 0.0f, slope = 0.0f;
  // With fewer than two series, correlation, slope and intercept are reported as 0.
  if (nc >= 2) pearsn1(c.crn.data(), c.sd.data(), c.count.data(), int(c.crn.size()), r, a, slope);
  units.write(kReportUnit, kEffHead, {});
  // Improved counts the years whose efficiency ratio exceeded 1; unimproved counts the other years
  // with series.
  units.write(kReportUnit, kEffRow, {r, slope, a, int(c.gain.size()), int(c.loss.size())});
}

// The summary of the efficiency gains and losses of the robust mean (a blank
// line for an empty list).
void gain_loss_section(const ChronologyTail& c, Units& units) {
  static const Format kGainHead{
      "(/t2,'|---------------- robust mean efficiency gain and loss ','results ----------------|'//t4,'median      interquartile      minimum       lower       ','upper       maximum'/t4,' gain           range            gain        hinge       ','hinge         gain')"};
  static const Format kLossHead{
      "(/t4,'median      interquartile      minimum       lower       ','upper       maximum'/t4,' loss           range            loss        hinge       ','hinge         loss')"};
  static const Format kGainRow{"(f8.2,f16.2,f16.2,f13.2,f12.2,f13.2)"};
  float med, uh, lh, spread, mn, mx;
  units.write(kReportUnit, kGainHead, {});
  if (!c.gain.empty()) {
    mfs(c.gain.data(), int(c.gain.size()), med, uh, lh, spread, mn, mx);
    // Only the gain maximum is capped at 9999 on print; the loss row prints its maximum as it
    // comes.
    units.write(kReportUnit, kGainRow, {med, spread, mn, lh, uh, std::min(mx, 9999.0f)});
  } else {
    units.line(kReportUnit, "");
  }
  units.write(kReportUnit, kLossHead, {});
  if (!c.loss.empty()) {
    mfs(c.loss.data(), int(c.loss.size()), med, uh, lh, spread, mn, mx);
    units.write(kReportUnit, kGainRow, {med, spread, mn, lh, uh, mx});
  } else {
    units.line(kReportUnit, "");
  }
}

// The summary of the segment lengths of all series.
void segment_section(const Tsi1& tsi1, std::span<float> work, Units& units) {
  static const Format kSegHead{
      "(/t2,'|--------------------- segment length summary statistics ','----------------------|'//t4,'median      interquartile      minimum       lower       ','upper       maximum'/t4,'length          range           length       hinge       ','hinge        length')"};
  static const Format kSegRow{"(f9.0,f15.0,f16.0,f13.0,f12.0,f14.0)"};
  // Segment length is inclusive, so a series from 1900 to 1999 counts 100 years; work must hold nc
  // values.
  for (int j = 1; j <= tsi1.nc; ++j) work[std::size_t(j - 1)] = float(tsi1.d(j, ily) - tsi1.d(j, ify) + 1);
  float med, uh, lh, spread, mn, mx;
  mfs(work.data(), tsi1.nc, med, uh, lh, spread, mn, mx);
  units.write(kReportUnit, kSegHead, {});
  units.write(kReportUnit, kSegRow, {med, spread, mn, lh, uh, mx});
}

// The auto and partial autocorrelations, lags 1 to 10, with their 95% bounds.
void acf_section(const ChronologyTail& c, Units& units) {
  static const std::array<Format, 3> kAcfTitle{
      Format{"(/t2,'|----------- raw data chronology ','auto and partial autocorrelations ------------|')"},
      Format{"(/t2,'|----------- standard chronology ','auto and partial autocorrelations ------------|')"},
      Format{"(/t2,'|----------- residual chronology ','auto and partial autocorrelations ------------|')"}};
  static const Format kAcfHead{
      "(/t2,'lag',t16,'t-1    t-2    t-3    t-4    ','t-5    t-6    t-7    t-8    t-9   t-10')"};
  static const Format kAcfRow{"(t2,'acf',t12,10f7.3)"};
  static const Format kPacfRow{"(t2,'pacf',t12,10f7.3)"};
  static const Format kBoundRow{"(t2,'95% c.l.',t12,10f7.3)"};
  std::array<float, 11> ac{}, pac{}, bnd{};
  // The arrays have room for 11 values, but only lags 1 to 10 are printed.
  acf1(c.crn.data(), c.count.data(), int(c.crn.size()), 10, ac.data(), pac.data(), bnd.data());
  const int ki = kind_index(c.kind);
  // The age-aligned kind (index 3) has no title here; robsum_tail stops before this section for it
  // anyway.
  if (ki >= 0 && ki < 3) units.write(kReportUnit, kAcfTitle[ki], {});
  units.write(kReportUnit, kAcfHead, {});
  units.write(kReportUnit, kAcfRow, {std::span<const float>(ac.data(), 10)});
  units.write(kReportUnit, kPacfRow, {std::span<const float>(pac.data(), 10)});
  units.write(kReportUnit, kBoundRow, {std::span<const float>(bnd.data(), 10)});
}

// The autoregressive model, its order by the small-sample Akaike criterion.
void ar_section(const ChronologyTail& c, Units& units) {
  static const std::array<Format, 3> kArTitle{
      Format{"(/t2,'|------------------ raw data chronology ','autoregressive model ------------------|')"},
      Format{"(/t2,'|------------------ standard chronology ','autoregressive model ------------------|')"},
      Format{"(/t2,'|------------------ residual chronology ','autoregressive model ------------------|')"}};
  static const Format kArHead{
      "(/t2,'ord    rsq    t-1    t-2    t-3    t-4    ','t-5    t-6    t-7    t-8    t-9   t-10')"};
  static const Format kArRow{"(t2,i2,1x,11f7.3)"};
  // c.f and c.b serve as scratch for the fit. The printed row then holds the chosen order, the
  // r-squared and exactly p coefficients.
  const ArFit fit = memcof1(c.crn, c.count, {11, 0}, {c.f, c.b});
  const int32_t p = fit.order;
  const float rsq = fit.rsq;
  const std::vector<float>& coef = fit.coef;
  const int si = kind_index(c.stored);
  // The title follows the stored kind code, not the chronology's kind.
  if (si >= 0 && si < 3) units.write(kReportUnit, kArTitle[si], {});
  units.write(kReportUnit, kArHead, {});
  units.write(kReportUnit, kArRow, {p, rsq, std::span<const float>(coef.data(), std::size_t(p))});
}

}  // namespace

// The sections follow a fixed order. Efficiency is written only for arithmetic and biweight means,
// and gain/loss only for the biweight. A regional curve stops after these. Segment lengths need a
// stored 'n' code and at least one series.
void robsum_tail(const ChronologyTail& c, const Tsi1& tsi1, Units& units) {
  statistics_section(c, units);
  if (c.type == kArithmeticMean || c.type == kBiweightMean) efficiency_section(c, tsi1.nc, units);
  if (c.type == kBiweightMean) gain_loss_section(c, units);
  // The regional curve runs along cambial age: no segments, no time series.
  if (c.kind == 'b') return;
  if (c.stored == 'n' && tsi1.nc > 0) segment_section(tsi1, c.work, units);
  acf_section(c, units);
  ar_section(c, units);
}

}  // namespace tovrin
