/*
 * Turns the running sums of one family of correlations into its mean, deviation, error, skewness
 * and kurtosis, and prints them as fixed-format report rows. corr_stats fills the statistics in
 * the order of the count each needs, and stops at the first threshold that is not met, so the
 * remaining ones stay undefined. The writers take a CorrSums together with its CorrStats, and
 * write_corr_extremes uses the 1-based series numbers recorded in the sums as indexes into idents.
 */
#include "chronology/corrstats.h"

#include <algorithm>
#include <cmath>

#include "series/stats.h"

namespace tovrin {

CorrStats corr_stats(const CorrSums& s, Centre centre) {
  // Every field starts undefined, and each early return below leaves the later fields that way.
  CorrStats st{kUndefined, kUndefined, kUndefined, kUndefined, kUndefined};
  if (s.n <= 0) return st;
  const double n = s.n;
  const double mean = s.s1 / n;
  st.rbar = float(mean);
  // With rounded centring the deviation is centred on the 32-bit rbar: a mean of 0.1 becomes
  // 0.100000001490116 before it is squared.
  const double m = centre == Centre::rounded ? double(st.rbar) : mean;
  // This test comes before the N >= 2 test, so under rounded centring a single correlation of
  // exactly 1 still gets sdev = serr = 0.
  if (centre == Centre::rounded && st.rbar == 1.0f) {
    st.sdev = st.serr = 0.0f;
    return st;
  }
  if (s.n < 2) return st;
  // The clamp at 0 keeps rounding from producing a square root of a small negative value when all
  // correlations are nearly equal.
  const double sd = std::sqrt(std::max(s.s2 - n * m * m, 0.0) / (n - 1.0));
  st.sdev = float(sd);
  st.serr = float(sd / std::sqrt(n));
  if (s.n < 3 || !(sd > 0.0)) return st;
  const double sd3 = sd * sd * sd;
  // Skewness and kurtosis use the raw sums rather than the centre m, so the centring choice
  // affects only sdev and serr.
  st.skew = float((n * s.s3 - 3.0 * s.s1 * s.s2 + 2.0 * s.s1 * s.s1 * s.s1 / n) / (sd3 * (n - 1.0) * (n - 2.0)));
  if (s.n < 4) return st;
  const double num = (n - 1.0) * (n * s.s4 - 4.0 * s.s1 * s.s3 + 6.0 * s.s1 * s.s1 * s.s2 / n -
                                  3.0 * s.s1 * s.s1 * s.s1 * s.s1 / (n * n));
  st.kurt = float(num / (sd3 * sd * (n - 1.0) * (n - 2.0) * (n - 3.0)));
  return st;
}

void write_corr_columns(Units& units, int unit) {
  static const Format kColumns(
      "(/t4,'total    mean   standard   standard  skewess   kurtosis   ','minimum   maximum'"
      "/t4,'corrs    rbar   deviation    ','error    coeff      coeff      corr      corr')");
  units.write(unit, kColumns, {});
}

void write_corr_row(Units& units, int unit, const CorrSums& s, const CorrStats& st) {
  static const Format kRow("(i7,f9.3,f10.3,f11.3,f9.3,f11.3,2f10.3)");
  static const Format kWideRow("(i8,f8.3,f10.3,f11.3,f9.3,f11.3,2f10.3)");
  // without correlations the extremes are undefined as well
  const float rmin = s.n > 0 ? s.rmin : kUndefined;
  const float rmax = s.n > 0 ? s.rmax : kUndefined;
  // The i7,f9.3 and i8,f8.3 layouts are both 16 columns wide, so a four-digit count still lines up
  // with the heading.
  units.write(unit, s.n < 1000 ? kRow : kWideRow, {s.n, st.rbar, st.sdev, st.serr, st.skew, st.kurt, rmin, rmax});
}

void write_corr_extremes(Units& units, int unit, const CorrSums& s, const Ident* idents) {
  static const Format kMin("(/t4,'minimum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')");
  static const Format kMax("(t4,'maximum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')");
  if (s.n <= 0) return;  // no pair to name
  // The stored series numbers are 1-based, which is why 1 is subtracted before indexing idents.
  units.write(unit, kMin, {s.rmin, idents[s.imin - 1], idents[s.jmin - 1], s.ymin});
  units.write(unit, kMax, {s.rmax, idents[s.imax - 1], idents[s.jmax - 1], s.ymax});
}

}  // namespace tovrin
