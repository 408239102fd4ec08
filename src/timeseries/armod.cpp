// Per-series autoregressive modelling and the statistics of the prewhitened
// series.
#include "timeseries/armod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "series/stats.h"
#include "series/summary.h"

namespace tovrin {

namespace {

constexpr std::array<std::string_view, 8> kSummaryLabels = {
    "arithmetic mean", "standard deviation", "median",      "interquartile range",
    "minimum value",   "lower hinge",        "upper hinge", "maximum value"};

// The eight summary statistics of v[0..n-1] (sorted on return): mean,
// standard deviation (0 when undefined), median, hinge spread, minimum,
// lower hinge, upper hinge, maximum.
std::array<float, 8> summary8(float* v, int n) {
  const Moments mo = moment(counted(v, n));
  const float sdev = mo.sdev < 0.0f ? 0.0f : mo.sdev;
  float med, uh, lh, spread, lo, hi;
  mfs(v, n, med, uh, lh, spread, lo, hi);
  return {mo.ave, sdev, med, spread, lo, lh, uh, hi};
}

// Model table: a header before series 1 and every twentieth series, then
// the order, r-squared and coefficients (five a line) of each series.
void model_table(const ArmodData& d, Units& units) {
  static const Format kHead(
      "(/t6,'series    ident    order     rsq     ','t-1     t-2     t-3   .....    t-ip')");
  static const Format kLine("(t6,i5,3x,a8,i6,2x,6f8.3)");
  static const Format kMore("(37x,5f8.3)");
  for (int32_t j = 1; j <= d.tsi1.nc; ++j) {
    if (j == 1 || j % 20 == 0) units.write(kReportUnit, kHead, {});
    const float* row = d.table.row(j);
    const int32_t p = int32_t(row[11]);
    units.write(kReportUnit, kLine,
                {j, d.tsi1.ident(j), p, row[10], std::span<const float>(row, std::size_t(std::min(p, 5)))});
    if (p > 5) units.write(kReportUnit, kMore, {std::span<const float>(row + 5, std::size_t(p - 5))});
  }
}

// Coefficient summary: order and r-squared (orders by AICc), or order,
// r-squared and the coefficients 1 to P of the largest order P.
void coefficient_summary(const ArmodData& d, int32_t option, int32_t largest, bool robust, Units& units) {
  static const Format kTitle(
      "(/t2,'|------------- summary statistics for ','autoregressive coefficients -------------|'/)");
  static const Format kRobustTitle(
      "(/t2,'|---------- summary statistics for ','robust autoregressive coefficients ---------|'/)");
  static const Format kAiccHead("(t25,'order     rsq')");
  static const Format kAiccRow("(t4,a,t25,i3,2x,f8.3)");
  static const Format kHead("(t25,'order     rsq     t-1     t-2     ','t-3   .....    t-ip')");
  static const Format kRow("(t4,a,t25,i3,2x,6f8.3)");
  static const Format kMore("(t39,5f8.3)");
  const int32_t nc = d.tsi1.nc;
  units.write(kReportUnit, robust ? kRobustTitle : kTitle, {});
  if (nc < 1) return;
  std::vector<float> w(static_cast<std::size_t>(nc));
  // the quantities in their statistics columns: coefficients 1..P (not for
  // AICc orders), then r-squared (value 11), then the order (value 12)
  const int32_t ncoef = option < 0 ? 0 : largest;
  std::array<std::array<float, 8>, 12> s{};
  for (int32_t q = 0; q < ncoef + 2; ++q) {
    const int value = q < ncoef ? q : (q == ncoef ? 10 : 11);
    for (int32_t j = 1; j <= nc; ++j) w[std::size_t(j - 1)] = d.table.row(j)[value];
    s[std::size_t(q)] = summary8(w.data(), nc);
    for (int r = 0; r < 8; ++r) d.stats.at(r + 1, q + 1) = s[std::size_t(q)][std::size_t(r)];
  }
  const auto& rsq = s[std::size_t(ncoef)];
  const auto& order = s[std::size_t(ncoef + 1)];
  units.write(kReportUnit, option < 0 ? kAiccHead : kHead, {});
  for (std::size_t r = 0; r < 8; ++r) {
    if (option < 0) {
      // the order as an integer: the mean rounded, the others cut
      const int32_t o = r == 0 ? int32_t(std::lround(order[r])) : int32_t(order[r]);
      units.write(kReportUnit, kAiccRow, {kSummaryLabels[r], o, rsq[r]});
      continue;
    }
    float coefs[10];
    for (int32_t q = 0; q < ncoef; ++q) coefs[q] = s[std::size_t(q)][r];
    units.write(kReportUnit, kRow,
                {kSummaryLabels[r], int32_t(order[r]), rsq[r],
                 std::span<const float>(coefs, std::size_t(std::min(ncoef, 5)))});
    if (ncoef > 5) units.write(kReportUnit, kMore, {std::span<const float>(coefs + 5, std::size_t(ncoef - 5))});
  }
}

// Residual + 1 (below 0 set to 0) in every series' years, with its
// statistics in columns 1-7 of the statistics table, listed (option 17
// above 1) and summarized.
void prewhitened_statistics(ArmodData& d, const std::vector<uint8_t>& left_out, bool listing, Units& units) {
  static const Format kTitle(
      "(/t2,'|------------------- statistics of ','prewhitened tree-ring data -----------------|')");
  static const Format kHead(
      "(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Format kLine("(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  static const Format kSummaryTitle(
      "(/t2,'|------------- summary of prewhitened ','tree-ring series statistics -------------|'/)");
  Tsi1& t = d.tsi1;
  const int32_t y0 = t.d(t.nc + 1, ify);
  if (listing) units.write(kReportUnit, kTitle, {});
  for (int32_t j = 1; j <= t.nc; ++j) {
    const int32_t ny = t.d(j, ily) - t.d(j, ify) + 1;
    float* x = t.series(j) + (t.d(j, ify) - y0);
    Moments mo;  // a series left out of the modelling has no residuals and no statistics
    if (!left_out[std::size_t(j - 1)]) {
      for (int32_t i = 0; i < ny; ++i) x[i] = std::max(x[i] + 1.0f, 0.0f);
      mo = moment(counted(x, ny));
    }
    const float row[7] = {float(ny), mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1};
    for (int k = 0; k < 7; ++k) d.stats.at(j, k + 1) = row[k];
    if (!listing) continue;
    if (j == 1 || j % 20 == 0) units.write(kReportUnit, kHead, {});
    units.write(kReportUnit, kLine,
                {j, t.ident(j), t.d(j, ify), t.d(j, ily), ny, mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
  }
  units.write(kReportUnit, kSummaryTitle, {});
  std::vector<float> work(2 * std::size_t(kMaxSeries));
  std::vector<int32_t> mask(kMaxSeries);
  summarize(d.stats, t.nc, work.data(), mask.data());
  summary_rows(d.stats, units, kReportUnit);
}


// A value as a record in "(10f9.4)" would keep it: four decimals.
float four_decimals(float v) { return float(std::nearbyint(double(v) * 1.0e4) / 1.0e4); }

// What the robust methods keep of every series while the loop runs: its
// residuals and its classified ratios, four decimals each, one after the other.
struct Kept {
  std::vector<float> residuals, ratios;
  std::vector<std::size_t> start;
};

// After the series loop of a robust method: the ratio series into the series
// matrix (no mean curve) for the caller's step, the residuals back, and the
// fractions of outliers per year.
void outlier_series(ArmodData& d, const Kept& kept, const std::vector<uint8_t>& left_out, const ArmodSteps& steps) {
  Tsi1& t = d.tsi1;
  const int32_t y0 = t.d(t.nc + 1, ify);
  std::vector<int32_t> present(std::size_t(std::max(d.nyears, 0)), 0);
  auto put = [&](const std::vector<float>& v) {
    for (int32_t j = 1; j <= t.nc; ++j) {
      const int32_t ny = t.d(j, ily) - t.d(j, ify) + 1, k0 = t.d(j, ify) - y0;
      std::copy_n(v.begin() + std::ptrdiff_t(kept.start[std::size_t(j - 1)]), ny, t.series(j) + k0);
      std::fill_n(t.series(j), k0, kMissing);
    }
  };
  put(kept.ratios);
  t.mean_curve[0] = kMissing;
  if (steps.ratios_held) steps.ratios_held();
  put(kept.residuals);

  for (int32_t j = 1; j <= t.nc; ++j) {
    if (left_out[std::size_t(j - 1)]) continue;
    for (int32_t r = t.d(j, ify) - y0; r <= t.d(j, ily) - y0 && r < d.nyears; ++r) ++present[std::size_t(r)];
  }
  const std::size_t years = present.size();
  outlier_fractions({d.tsi2.column(kNegOutlierColumn), years}, {d.tsi2.column(kPosOutlierColumn), years}, present,
                    {d.tsi2.column(kNegOutlierPctColumn), years}, {d.tsi2.column(kPosOutlierPctColumn), years});
}

}  // namespace

void classify_outliers(std::span<float> rs, Tsi2& y, int32_t first_row) {
  float* r = rs.data();
  const int ny = int(rs.size());
  int beyond = 0;
  for (int t = 0; t < ny; ++t) beyond += std::abs(r[t] - 1.0f) > 0.1f ? 1 : 0;
  if (beyond == 0) std::fill_n(r, ny, 1.0f);
  float sum = 0.0f;
  for (int t = 0; t < ny; ++t) sum += r[t];
  const float mean = sum / float(ny);
  for (int t = 0; t < ny; ++t) {
    const float dev = r[t] - mean;
    if (dev < -0.2f)
      y.at(first_row + t, kNegOutlierColumn) -= 1.0f;
    else if (dev > 0.2f)
      y.at(first_row + t, kPosOutlierColumn) += 1.0f;
    else
      r[t] = 1.0f;
  }
}

void outlier_fractions(std::span<const float> nabs, std::span<const float> pabs, std::span<const int32_t> present,
                       std::span<float> npct, std::span<float> ppct) {
  for (std::size_t t = 0; t < present.size(); ++t) {
    const float count = float(present[t]);
    npct[t] = nabs[t] != 0.0f && present[t] > 0 ? nabs[t] / count : 0.0f;
    ppct[t] = pabs[t] > 0.0f && present[t] > 0 ? pabs[t] / count : 0.0f;
  }
}

OrderRule order_rule(int32_t option, int32_t pooled) {
  if (option == 0) return {pooled + 1, 1};
  if (option < 0) return {kMaxArOrder + 1, option};
  // a detail file may ask for more than the coefficients a model can hold
  return {std::min(option, kMaxArOrder) + 1, 1};
}

void armod(ArmodData d, int32_t pooled_order, const ICommands& ic, const Commands& cmd, Units& units,
           const ArmodSteps& steps) {
  static const Format kStart("(/1x,'calculate individual series autoregressions'/)");
  static const Format kTitle(
      "(/t2,'|---------------- individual series ','autoregressive coefficients ---------------|')");
  static const Format kRobustTitle(
      "(/t2,'|------------ individual series robust ','autoregressive coefficients ------------|')");
  static const Format kLeftOut(
      "(/1x,'*** series ',a8,' left out of the autoregressive modelling:',' a value is not a finite number')");
  Console& con = units.console();
  Tsi1& t = d.tsi1;
  const int32_t method = ic.ar_method();
  const bool robust = method >= 2;
  const bool listing = ic.printout() > 1;
  con.write(kStart, {});
  if (listing) units.write(kReportUnit, robust ? kRobustTitle : kTitle, {});

  for (int32_t i = 1; i <= d.nyears; ++i) d.tsi2.at(i, kNegOutlierColumn) = d.tsi2.at(i, kPosOutlierColumn) = 0.0f;

  const int32_t y0 = t.d(t.nc + 1, ify);
  RobarWork w;
  Kept kept;
  int32_t plot_on = ic.plot_ar_outliers();
  int32_t largest = 0;
  std::vector<uint8_t> left_out(std::size_t(std::max(t.nc, 0)), 0);
  for (int32_t j = 1; j <= t.nc; ++j) {
    const int32_t option = cmd.batch() ? t.d(j, ips) : ic.series_ar_order();
    const OrderRule rule = order_rule(option, pooled_order);
    const int32_t ny = t.d(j, ily) - t.d(j, ify) + 1;
    float* x = t.series(j) + (t.d(j, ify) - y0);
    float* row = d.table.row(j);
    std::fill_n(row, 12, 0.0f);
    t.d(j, ips) = option;
    if (!std::all_of(x, x + std::max(ny, 0), [](float v) { return std::isfinite(v); })) {
      // no model and no residuals: the series is missing from here on
      con.write(kLeftOut, {t.ident(j)});
      units.write(kReportUnit, kLeftOut, {t.ident(j)});
      left_out[std::size_t(j - 1)] = 1;
      std::fill_n(x, std::max(ny, 0), kMissing);
      if (robust) {
        kept.start.push_back(kept.ratios.size());
        kept.ratios.insert(kept.ratios.end(), std::size_t(std::max(ny, 0)), 1.0f);
        kept.residuals.insert(kept.residuals.end(), std::size_t(std::max(ny, 0)), kMissing);
      }
      continue;
    }
    const RobarFit fit = robar({x, std::size_t(std::max(ny, 0))}, w, rule, {row, 12}, method, con);
    if (robust) {
      float* ratio = w.r[2].data();
      if (std::none_of(ratio, ratio + ny, [](float r) { return std::abs(r - 1.0f) > 0.1f; }))
        std::fill_n(ratio, ny, 1.0f);
      if (plot_on > 0 && steps.outliers) steps.outliers(w, ny, t.d(j, ify), t.ident(j), plot_on);
      classify_outliers({ratio, std::size_t(std::max(ny, 0))}, d.tsi2, t.d(j, ify) - y0 + 1);
      kept.start.push_back(kept.ratios.size());
      for (int32_t i = 0; i < ny; ++i) {
        kept.ratios.push_back(four_decimals(ratio[i]));
        kept.residuals.push_back(four_decimals(x[i]));
      }
    }
    row[10] = fit.rsq;
    row[11] = float(fit.order);
    largest = std::max(largest, fit.order);
  }
  if (robust) outlier_series(d, kept, left_out, steps);

  if (listing) model_table(d, units);
  coefficient_summary(d, ic.series_ar_order(), largest, robust, units);
  prewhitened_statistics(d, left_out, listing, units);
}

}  // namespace tovrin
