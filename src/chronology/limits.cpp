// Splines and table of the bootstrap confidence limits of a chronology.
#include "chronology/limits.h"

#include <algorithm>

#include "numerics/spline.h"
#include "series/fmt.h"

namespace tovrin {

// Counts zero lower limits from the front, then from the back over the rows that remain; an
// all-zero column gives k0 = n and np = 0.
void limit_run(const float* lo, int32_t n, int32_t& k0, int32_t& np) {
  int32_t lead = 0, trail = 0;
  while (lead < n && lo[lead] == 0.0f) ++lead;
  while (trail < n - lead && lo[n - 1 - trail] == 0.0f) ++trail;
  k0 = lead;
  np = n - lead - trail;
}

void limit_splines(LimitBand& b, int32_t k0, int32_t np, const uint8_t* no_limit, int32_t period,
                   Units& units) {
  static const Format kTooFew{
      "(/1x,'--> fewer than 4 years for a bootstrap spline: ','the splined columns hold the values unsplined')"};
  static const Format kNoSpline{
      "(/1x,'--> no bootstrap spline could be fitted: ','the splined columns hold the values unsplined')"};
  Console& con = units.console();
  const int32_t n = b.n;
  // These are zeroed first so that rows outside the limit run keep splines of 0.
  std::fill_n(b.s_lo, n, 0.0f);
  std::fill_n(b.s_hi, n, 0.0f);
  SplineFit worst = spline_or_values(n, b.mean, b.s_mean, period, con);
  // The clamp keeps the limit rows from running past row n.
  np = std::min(np, n - k0);
  if (np > 0) {
    // worst keeps the greatest SplineFit of the three fits, so a single message covers the whole
    // band.
    worst = std::max(worst, spline_or_values(np, b.lo + k0, b.s_lo + k0, period, con));
    worst = std::max(worst, spline_or_values(np, b.hi + k0, b.s_hi + k0, period, con));
  }
  if (worst != SplineFit::fitted) {
    const Format& line = worst == SplineFit::too_few_years ? kTooFew : kNoSpline;
    con.write(line, {});
    units.write(kReportUnit, line, {});
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!no_limit[i]) continue;
    // Flagged rows are overwritten only after fitting, so their original limits have already
    // entered the limit splines.
    b.s_lo[i] = b.s_hi[i] = b.s_mean[i];
    b.lo[i] = b.hi[i] = b.mean[i];
  }
}

bool write_limits(const LimitBand& b, std::string_view head, int32_t period, const std::string& name,
                  Units& units) {
  static const Format kPeriod{"(i5)"};
  static const Format kHead{"(a60)"};
  static const Format kRow{"(2i6,6f8.3)"};
  Field<60> h;
  h.set(head);
  const std::string s = kPeriod.write({period});
  // The formatted period overwrites h[37] to h[41] of the header.
  for (std::size_t i = 0; i < 5 && i < s.size(); ++i) h[37 + i] = s[i];
  // If the file cannot be created, nothing is written.
  if (!units.create_output(kWorkUnit, name)) return false;
  units.write(kWorkUnit, kHead, {h});
  for (int32_t i = 0; i < b.n; ++i) {
    units.write(kWorkUnit, kRow,
                {b.first + i, int32_t(b.count[i]), b.mean[i], b.lo[i], b.hi[i], b.s_mean[i], b.s_lo[i], b.s_hi[i]});
  }
  units.close(kWorkUnit, true);
  return true;
}

}  // namespace tovrin
