// Pooled autoregression: pooled autocovariances of all centred series,
// Yule-Walker estimates by the Durbin-Levinson recursion, order by Akaike's
// information criterion, r-squared, variance inflation and the impulse
// response (psi) weights.
#include "timeseries/pool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "series/stats.h"

namespace tovrin {

namespace {

constexpr int kLags = 10;

// Row range [first, last] (0-based) of series j on the span.
struct Rows {
  int32_t first, last;
};
Rows rows_of(const Tsi1& t, int32_t nc, int32_t j) {
  const int32_t y0 = t.d(nc + 1, ify);
  return {t.d(j, ify) - y0, t.d(j, ily) - y0};
}

// Everything pool derives from the sums: autocorrelations r(0..10), the
// coefficients phi(q, 1..q) of every order, the prediction-error sums and
// the AIC of orders 0 to 10 (defined only when every sum is positive).
struct Fit {
  float r[kLags + 1]{};
  float phi[kLags + 1][kLags + 1]{};  // phi[q][j], j = 1..q
  float sigma2[kLags + 1]{};
  float aic[kLags + 1]{};
  bool defined = true;
};

// Durbin-Levinson on c(0..10), 32-bit:
// phi(q,q) = [c(q) - sum_j phi(q-1,j) c(q-j)] / [c(0) - sum_j phi(q-1,j) c(j)],
// phi(q,j) = phi(q-1,j) - phi(q,q) phi(q-1,q-j);
// sigma2(m) = c(0) - sum_j phi(m,j) c(j), AIC(m) = N ln sigma2(m) + 2(m+1).
Fit yule_walker(const float c[kLags + 1], int32_t n) {
  Fit f;
  const float fn = float(n);
  f.r[0] = 1.0f;
  f.defined = c[0] > 0.0f;
  if (!f.defined) return f;
  for (int k = 1; k <= kLags; ++k) f.r[k] = c[k] / c[0];
  f.phi[1][1] = f.r[1];
  for (int q = 2; q <= kLags; ++q) {
    float num = 0.0f, den = 0.0f;
    for (int j = 1; j < q; ++j) num += f.phi[q - 1][j] * c[q - j];
    for (int j = 1; j < q; ++j) den += f.phi[q - 1][j] * c[j];
    num = c[q] - num;
    den = c[0] - den;
    f.phi[q][q] = den != 0.0f ? num / den : 0.0f;
    for (int j = 1; j < q; ++j) f.phi[q][j] = f.phi[q - 1][j] - f.phi[q][q] * f.phi[q - 1][q - j];
  }
  f.sigma2[0] = c[0];
  f.aic[0] = fn * std::log(c[0]) + 2.0f;
  for (int m = 1; m <= kLags; ++m) {
    float s = 0.0f;
    for (int j = 1; j <= m; ++j) s += f.phi[m][j] * c[j];
    f.sigma2[m] = c[0] - s;
    if (!(f.sigma2[m] > 0.0f)) {
      f.defined = false;
      f.aic[m] = kUndefined;
      continue;
    }
    f.aic[m] = fn * std::log(f.sigma2[m]) + 2.0f * float(m + 1);
  }
  return f;
}

// Centre series j on the mean of its own years (32-bit sum in year order).
void centre(float* x, Rows r) {
  float sum = 0.0f;
  for (int32_t i = r.first; i <= r.last; ++i) sum += x[i];
  const float mean = sum / float(r.last - r.first + 1);
  for (int32_t i = r.first; i <= r.last; ++i) x[i] -= mean;
}

void report(const Fit& f, const ArModel& m, int32_t ipp, Units& units) {
  static const Format kAcHead("(/t2,'pooled autocorrelations:'/)");
  static const Format kLagRow("(t2,'lag   ',10('  t=',i3))");
  static const Format kAc("(t8,10f7.3)");
  static const Format kYwHead("(/t2,'yule-walker estimates of ','autoregression:'/)");
  static const Format kOrderRow("(t2,'order ',10('  t=',i3))");
  static const Format kYw("(t2,i4,2x,10f7.3)");
  static const Format kLast(
      "(/t2,'last term in each row above equals the ','partial autocorrelation coefficient')");
  static const Format kAicHead("(/t2,'akaike information criterion:')");
  static const Format kAic1("(/t3,6('    ar(',i2,')  ')/t1,6f12.2)");
  static const Format kAic2("(/t3,5('    ar(',i2,')  ')/t1,5f12.2)");
  static const Format kSelected("(/t2,'selected autoregression order:',i4)");
  static const Format kFirstMin(
      "(/t2,'ar order selection criterion: ipp=0  ','first-minimum aic selection')");
  static const Format kFullMin("(/t2,'ar order selection criterion: ipp<0  ','full-minimum aic selection')");
  static const Format kFixed(
      "(/t2,'ar order selection criterion: ipp>0  ','constrained ar order selection = ipp')");
  static const Format kCheck(
      "(/t2,'the aic trace should be checked to see if ','ar order selection criterion <ipp>'/t2,'is ',"
      "'adequate. e.g. if ar-orders of the first-minimum ','and the full-minimum aic'/t2,'are close, an ',"
      "'tovrin run with full-minimum aic order selection ','might be tried')");
  static const Format kCoefHead("(/t2,'autoregression coefficients:'/)");
  static const Format kCoefLags("(t3,10('t=',i3,'   '))");
  static const Format kCoef("(f7.3,9f8.3)");
  static const Format kRsq("(/t2,'r-squared due to pooled autoregression:',f8.2,' pct')");
  static const Format kVif("(t2,'variance inflation from autoregression:',f8.2,' pct')");
  static const Format kPsiHead(
      "(/t2,'impulse response function weights ','for this ar (',i2,') process out to order 50:'/)");
  static const Format kPsi("((t3,f6.4,9f8.3))");
  static const Format kSelectedCon("(/1x,'selected autoregression order:',i4)");
  static const Format kRsqCon("(1x,'r-squared due to pooled autoregression:',f8.2,' pct')");
  static const Format kVifCon("(1x,'variance inflation from autoregression:',f8.2,' pct')");
  const int rep = kReportUnit;
  Console& con = units.console();

  int32_t lags[kLags];
  for (int k = 0; k < kLags; ++k) lags[k] = -(k + 1);
  const std::span<const int32_t> lag_span(lags, kLags);
  units.write(rep, kAcHead, {});
  units.write(rep, kLagRow, {lag_span});
  units.write(rep, kAc, {std::span<const float>(f.r + 1, kLags)});
  units.write(rep, kYwHead, {});
  units.write(rep, kOrderRow, {lag_span});
  for (int q = 1; q <= kLags; ++q) units.write(rep, kYw, {q, std::span<const float>(&f.phi[q][1], std::size_t(q))});
  units.write(rep, kLast, {});
  units.write(rep, kAicHead, {});
  units.write(rep, kAic1, {0, 1, 2, 3, 4, 5, std::span<const float>(f.aic, 6)});
  units.write(rep, kAic2, {6, 7, 8, 9, 10, std::span<const float>(f.aic + 6, 5)});
  units.write(rep, kSelected, {m.order});
  con.write(kSelectedCon, {m.order});
  units.write(rep, ipp == 0 ? kFirstMin : ipp < 0 ? kFullMin : kFixed, {});
  units.write(rep, kCheck, {});
  if (m.order < 1) return;

  units.write(rep, kCoefHead, {});
  units.write(rep, kCoefLags, {lag_span});
  units.write(rep, kCoef, {std::span<const float>(m.coef.data(), std::size_t(m.order))});
  const float rsq = 100.0f * m.rsq, vif = 100.0f * m.vif;
  units.write(rep, kRsq, {rsq});
  units.write(rep, kVif, {vif});
  con.write(kRsqCon, {rsq});
  con.write(kVifCon, {vif});

  float psi[101];
  impulse_response(m, psi);
  units.write(rep, kPsiHead, {m.order});
  units.write(rep, kPsi, {std::span<const float>(psi, 50)});
}

}  // namespace

std::array<double, 11> pooled_sums(const Tsi1& t, int32_t nc, std::span<const int32_t> take) {
  std::array<double, 11> c{};
  // a[k][r]: sum of x(i, r+k) over the series i covering rows r..r+k;
  // b[k][r]: sum of x(j, r) over the flagged series j covering them.
  int32_t rows = 0;
  for (int32_t j = 1; j <= nc; ++j)
    if (take[j - 1] >= 1) rows = std::max(rows, rows_of(t, nc, j).last + 1);
  const std::size_t span = std::size_t(std::clamp(rows, 0, kMaxYears));
  std::vector<double> a(span * (kLags + 1), 0.0), b(span * (kLags + 1), 0.0);
  for (int32_t j = 1; j <= nc; ++j) {
    if (take[j - 1] < 1) continue;
    const Rows r = rows_of(t, nc, j);
    const float* x = t.series(j);
    const int32_t last = std::min<int32_t>(r.last, int32_t(span) - 1);
    for (int k = 0; k <= kLags; ++k) {
      double* ak = a.data() + std::size_t(k) * span;
      double* bk = b.data() + std::size_t(k) * span;
      for (int32_t i = std::max(r.first, 0); i + k <= last; ++i) ak[i] += double(x[i + k]);
      if (take[j - 1] < 2) continue;
      for (int32_t i = std::max(r.first, 0); i + k <= last; ++i) bk[i] += double(x[i]);
    }
  }
  for (int k = 0; k <= kLags; ++k) {
    const double* ak = a.data() + std::size_t(k) * span;
    const double* bk = b.data() + std::size_t(k) * span;
    double s = 0.0;
    for (std::size_t i = 0; i < span; ++i) s += ak[i] * bk[i];
    c[std::size_t(k)] = s;
  }
  return c;
}

void impulse_response(const ArModel& m, std::span<float> psi) {
  const int count = int(psi.size());
  if (count < 1) return;
  psi[0] = 1.0f;
  for (int t = 1; t < count; ++t) {
    float s = 0.0f;
    for (int i = 1; i <= std::min(m.order, t); ++i) s += m.coef[std::size_t(i - 1)] * psi[t - i];
    psi[t] = s;
  }
}

int32_t pooled_order(const float aic[11], int32_t ipp) {
  int32_t p = 0;
  float best = aic[0];
  for (int m = 1; m <= kLags; ++m) {
    if (ipp == 0 && p >= 1 && aic[m] > best) break;
    if (ipp > 0 && m == ipp) return m;
    if (aic[m] <= best) p = m, best = aic[m];
  }
  return p;
}

PooledFit pool(Tsi1& t, int32_t nc, int32_t n, std::span<const int32_t> flags, const ICommands& ic, Units& units) {
  static const Format kComputing("(/1x,'computing pooled autoregression')");
  static const Format kSkip("(1x,'error in pool: iskp = ',i4)");
  Console& con = units.console();
  con.write(kComputing, {});

  // take: 0 left out, 1 a partner i only, 2 flagged (centred, also a j)
  std::vector<int32_t> take(std::size_t(std::max(nc, 0)), 0);
  for (int32_t j = 1; j <= nc; ++j) {
    const Rows r = rows_of(t, nc, j);
    if (r.first < 0) {
      // a series before the span has no rows of its own: left out
      con.write(kSkip, {r.first});
      con.pause("");
      continue;
    }
    // a series with a value that is not a finite number has no part in the
    // model (armod names it)
    const float* x = t.series(j) + r.first;
    if (!std::all_of(x, x + std::max(r.last - r.first + 1, 0), [](float v) { return std::isfinite(v); })) continue;
    take[std::size_t(j - 1)] = flags[j - 1] == 1 ? 2 : 1;
    if (take[std::size_t(j - 1)] == 2) centre(t.series(j), r);
  }

  const std::array<double, kLags + 1> sums = pooled_sums(t, nc, take);
  float c[kLags + 1];
  for (int k = 0; k <= kLags; ++k) c[k] = float(sums[std::size_t(k)]);
  const Fit f = yule_walker(c, n);

  PooledFit fit;
  ArModel& m = fit.model;
  const int32_t ipp = ic.pooled_ar_order();
  m.order = f.defined ? pooled_order(f.aic, ipp) : 0;
  float rsq = 0.0f;
  for (int j = 1; j <= m.order; ++j) {
    m.coef[std::size_t(j - 1)] = f.phi[m.order][j];
    rsq += f.phi[m.order][j] * f.r[j];
  }
  m.rsq = rsq;
  m.vif = 1.0f / (1.0f - rsq);
  report(f, m, ipp, units);

  float psi[11];
  impulse_response(m, psi);
  for (int k = 0; k <= kLags; ++k) {
    auto& row = fit.chart[std::size_t(k)];
    row[0] = f.r[k];
    row[1] = k == 0 ? 1.0f : f.phi[k][k];
    row[2] = k == 0 ? 1.0f : (k <= m.order ? m.coef[std::size_t(k - 1)] : 0.0f);
    row[3] = psi[k];
  }
  return fit;
}

}  // namespace tovrin
