// Transformations of the measurement series and the power adjustment of a
// chronology towards zero skewness.
#include "detrend/trnfrm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "series/stats.h"
#include "series/transform_columns.h"
#include "series/summary.h"

namespace tovrin {

namespace {

// Shared body of mndf (mask == nullptr) and mndf1.
void pairs(const float* x, const int32_t* mask, int32_t n, int32_t& m, float* level, float* spread,
           int32_t mode) {
  m = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (mask != nullptr && (mask[i] <= 0 || mask[i + 1] <= 0)) continue;
    const float l = mode == 2 ? x[i + 1] : (x[i] + x[i + 1]) * 0.5f;
    const float s = std::fabs(x[i + 1] - x[i]);
    if (!(l > 0.0f) || !(s > 0.0f)) continue;
    level[m] = std::log(l);
    spread[m] = std::log(s);
    ++m;
  }
}

// The slope b of ln(spread) on ln(level) over the pairs of x (and their
// correlation r); levels into level, spreads into spread.
void spread_level(const float* x, const int32_t* mask, int32_t n, int32_t mode, float* level, float* spread,
                  int32_t& m, float& r, float& b) {
  pairs(x, mask, n, m, level, spread, mode);
  float a = 0.0f;
  pearsn(level, spread, m, r, a, b);
}

// Rescale x[0..n-1] onto [lo, lo + range] from its own range [lo', hi'] held
// in the sorted copy: x := ((x - lo') range) / (hi' - lo') + lo. Transformed
// values without any spread all become lo.
void rescale(float* x, int32_t n, const float* sorted, float lo, float range) {
  if (n < 1) return;
  const float lo1 = sorted[0];
  const float range1 = sorted[n - 1] - lo1;
  for (int32_t i = 0; i < n; ++i) x[i] = range1 != 0.0f ? ((x[i] - lo1) * range) / range1 + lo : lo;
}

const Format kConsoleHead{"(/1x,'transform the individual tree-ring series'/)"};
const Format kConsoleSeries{"(1x,i6,2x,a8)"};
const Format kHeading{
    "(/t2,'|------------------ statistics of ','transformed tree-ring data ------------------|'"
    "//t61,'spread vs level tests')"};
const Format kTitles{
    "(t2,'series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power')"};
const Format kTitlesAgain{
    "(/t2,'series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power')"};
const Format kRow{"(t2,i5,2x,a8,2f7.3,f8.3,2f7.3,2f7.3,f8.3,f7.3)"};
const Format kSummaryHeading{
    "(/t2,'|------------- summary of transformed ','tree-ring series statistics -------------|'"
    "//t61,'spread vs level tests')"};
const Format kSummaryTitles{
    "(t16,'   mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2   power')"};
const Format kSummaryRow{"(t2,a,t16,2f7.3,f8.3,2f7.3,2f7.3,2f8.3)"};
constexpr const char* kSummaryLabels[8] = {"arith mean",    "std deviation", "median",      "interquartile",
                                           "minimum value", "lower hinge",   "upper hinge", "maximum value"};

}  // namespace

void mndf(const float* x, int32_t n, int32_t& m, float* level, float* spread, int32_t mode) {
  pairs(x, nullptr, n, m, level, spread, mode);
}

void mndf1(const float* x, const int32_t* mask, int32_t n, int32_t& m, float* level, float* spread,
           int32_t mode) {
  pairs(x, mask, n, m, level, spread, mode);
}

// code 1: ln x (x <= 0: ln 0.01); 2: ln(x + 1/6) (at least ln 0.01: a value
// below -1/6, a missing one, has no logarithm); 3: ln(x + sqrt(x x + 1));
// 4 or more: max(x, 0.01)^p, or for p = 0 ln x (x <= 0: ln 0.05).
float transform_value(float x, int32_t code, float p) {
  if (code <= 0) return x;
  if (code == 1) return x > 0.0f ? std::log(x) : -4.6051702f;
  if (code == 2) return std::log(std::max(x + 0.16666667f, 0.01f));
  if (code == 3) return std::log(x + std::sqrt(x * x + 1.0f));
  if (p > 0.0f) return std::pow(std::max(x, 0.01f), p);
  return x > 0.0f ? std::log(x) : -2.9957323f;
}

float spread_level_power(float b) {
  float p = 1.0f - b;
  if (p < 0.05f) p = 0.0f;
  if (p > 1.0f) p = 1.0f;
  return p;
}

int32_t transform_code(int32_t option, float p) {
  return option <= 3 ? option : std::max(4, int32_t(1000.0f * p));
}

void trnfrm(Tsi1& t, Tsi2& t2, float* sorted, float* spread_work, float* measured, SeriesStats& stats,
            const ICommands& ic, const Commands& cmd, Units& units, const TransformPlot& plot) {
  Console& con = units.console();
  const int32_t nc = t.nc;
  const int32_t mode = ic.transform() == 4 ? 2 : 1;
  const bool listing = ic.printout() > 1;
  int32_t plot_on = ic.plot_transform();
  const int32_t first_year = t.d(nc + 1, ify);

  con.write(kConsoleHead, {});
  if (listing) units.write(kReportUnit, kHeading, {});
  for (int32_t j = 1; j <= nc; ++j) {
    con.write(kConsoleSeries, {j, t.ident(j)});
    const int32_t code = cmd.batch() ? t.d(j, itn) : ic.transform();
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    float* x = t.series(j) + (t.d(j, ify) - first_year);
    std::copy_n(x, n, sorted);
    std::copy_n(x, n, measured);

    t2.at(j, kSkewBeforeColumn) = moment(counted(sorted, n)).skew;
    qcksrt(n, sorted);
    const float lo = n > 0 ? sorted[0] : 0.0f;  // an empty series has no range
    const float range = n > 0 ? sorted[n - 1] - lo : 0.0f;

    int32_t m = 0;
    float r = 0.0f, b = 0.0f;
    spread_level(x, nullptr, n, mode, sorted, spread_work, m, r, b);
    stats.at(j, 7) = float(m);
    stats.at(j, 8) = r;
    t2.at(j, kSpreadLevelBeforeColumn) = r;
    const float p = spread_level_power(b);
    stats.at(j, 10) = p;
    t2.at(j, kPowerColumn) = p;

    for (int32_t i = 0; i < n; ++i) x[i] = sorted[i] = transform_value(x[i], code, p);
    qcksrt(n, sorted);
    rescale(x, n, sorted, lo, range);

    const Moments mo = moment(counted(x, n));
    const float after[6] = {mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1};
    for (int k = 1; k <= 6; ++k) stats.at(j, k) = after[k - 1];
    t2.at(j, kSkewAfterColumn) = mo.skew;
    spread_level(x, nullptr, n, mode, sorted, spread_work, m, r, b);
    stats.at(j, 9) = r;
    t2.at(j, kSpreadLevelAfterColumn) = r;
    t2.at(j, kPowerAfterColumn) = 1.0f - b;

    if (listing) {
      if (j == 1) units.write(kReportUnit, kTitles, {});
      if (j % 20 == 0) units.write(kReportUnit, kTitlesAgain, {});
      units.write(kReportUnit, kRow,
                  {j, t.ident(j), mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1, stats.at(j, 8),
                   stats.at(j, 9), p});
    }
    if (!cmd.batch()) t.d(j, itn) = transform_code(ic.transform(), p);
    if (plot_on == 1 && n >= 1 && plot)
      plot({t.ident(j), measured, x, sorted, spread_work, n, t.d(j, ify), ic.transform(), p}, plot_on);
  }

  units.write(kReportUnit, kSummaryHeading, {});
  std::vector<float> work(2 * std::size_t(kMaxSeries));
  std::vector<int32_t> mask(kMaxSeries);
  summarize(stats, nc, work.data(), mask.data(), 1, 10);
  units.write(kReportUnit, kSummaryTitles, {});
  for (int row = 1; row <= 8; ++row) {
    auto s = [&](int k) { return stats.at(row, k); };
    units.write(kReportUnit, kSummaryRow,
                {kSummaryLabels[row - 1], s(1), s(2), s(3), s(4), s(5), s(6), s(8), s(9), s(10)});
  }
}

// Pass k = 1..10 on the copy w1: q from the slope b of the masked pairs (mode
// 2) and the current skewness s: q = 1 - b when s and b have the same sign,
// 1 + b when opposite, unchanged when either is 0; every masked value
// becomes max(value, 0)^q. The copy of least |skewness| is kept in w4, then
// rescaled: (value - mean') / sd' * sd + mean over the masked years.
void symmetry(float* chron, float* w1, float* w2, float* w3, float* w4, int32_t n, const int32_t* mask) {
  std::copy_n(chron, n, w1);
  std::copy_n(chron, n, w4);
  const Moments m0 = moment1(counted(chron, n), counted(mask, n));
  const float mean0 = m0.ave, sd0 = m0.sdev;
  float s = m0.skew;
  float best = std::fabs(s);
  int best_pass = 0;
  float q = 1.0f;
  for (int k = 1; k <= 10; ++k) {
    int32_t m = 0;
    float r = 0.0f, b = 0.0f;
    spread_level(w1, mask, n, 2, w2, w3, m, r, b);
    if ((s < 0.0f && b < 0.0f) || (s > 0.0f && b > 0.0f)) q = 1.0f - b;
    if ((s < 0.0f && b > 0.0f) || (s > 0.0f && b < 0.0f)) q = 1.0f + b;
    // a power of 0 or below would zero the values or make them infinite
    if (!(q > 0.0f)) continue;
    for (int32_t i = 0; i < n; ++i)
      if (mask[i] > 0) w1[i] = std::pow(std::max(w1[i], 0.0f), q);
    s = moment1(counted(w1, n), counted(mask, n)).skew;
    if (std::fabs(s) < best) {
      best = std::fabs(s);
      best_pass = k;
      std::copy_n(w1, n, w4);
    }
  }
  if (best_pass == 0) return;
  const Moments best_m = moment1(counted(w4, n), counted(mask, n));
  const float ave = best_m.ave, sdev = best_m.sdev;
  if (!(sdev > 0.0f)) return;  // the best copy has no spread to rescale
  for (int32_t i = 0; i < n; ++i)
    if (mask[i] > 0) chron[i] = ((w4[i] - ave) / sdev) * sd0 + mean0;
}

}  // namespace tovrin
