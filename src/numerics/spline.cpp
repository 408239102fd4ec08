/*
 * Fits a cubic smoothing spline through second differences. It solves a pentadiagonal system of
 * order n-2 for x, built from the second differences of y. It then subtracts the second
 * differences of x from y. spline stores the band in the column layout BandMatrix describes,
 * factors it in place with ludapb, and solves in place with luelpb. spline_or_values wraps spline
 * so that any failure hands back y itself instead of a failure code.
 */
#include "numerics/spline.h"

#include <algorithm>
#include <cmath>

#include "numerics/spl2w.h"
#include "series/blocks.h"
#include "series/fmt.h"

namespace tovrin {

namespace {
// Band entries (second sub-diagonal, first sub-diagonal, diagonal) = c2 * p + c1.
constexpr double kC1[3] = {1.0, -4.0, 6.0};
// Worked example: period 4 gives c = 0 and pd = 3. The diagonal is then 6 + 4 = 10, the first
// sub-diagonal -4 + 1 = -3, and the second sub-diagonal 1.
constexpr double kC2[3] = {0.0, 0.33333333333333, 1.33333333333333};
constexpr double kPi = 3.1415926535897936;
}  // namespace

void spline(int32_t n, const float* y, float* smooth, float& p, int32_t period, Console& con) {
  static const Format kTooLong{
      "(/t2,'*** series too long for spline subroutine ***'/t2,' *** enlarge mxy parameter in subroutine ***'/)"};
  static const Format kNotPd{"('>> sbr spline: matrix not positive definite')"};
  static const Format kPeriod{"('>> sbr spline: period of',i6,' years is below 1, no spline')"};

  if (n < 4) {
    smooth[0] = kSplineTooShort;
    return;
  }
  if (n > kMaxYears) {
    con.write(kTooLong, {});
    con.stop("");
  }
  // A period below one year has no frequency response to give (a period of 0
  // would make the whole curve NaN): a failed fit.
  if (period < 1) {
    con.write(kPeriod, {period});
    smooth[0] = kSplineNoSolution;
    return;
  }

  constexpr int32_t ld = kMaxYears - 2;
  double band[3 * ld];
  double x[kMaxYears];

  const int32_t m = n - 2;
  const double w = 2.0 * kPi / double(period);
  const double c = std::cos(w);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  // p is set here, before the system is solved, so a failed decomposition still reports it.
  p = float(pd);

  for (int32_t i = 0; i < m; ++i) {
    // band[k * ld + i] is column k+1 of row i+1: k = 0, 1, 2 are the second sub-diagonal, the
    // first sub-diagonal and the diagonal.
    for (int k = 0; k < 3; ++k) band[std::size_t(k) * ld + i] = kC2[k] * pd + kC1[k];
    x[i] = double(y[i]) - 2.0 * double(y[i + 1]) + double(y[i + 2]);
  }
  // Row 1's two sub-diagonals and row 2's second sub-diagonal lie outside.
  band[0] = 0.0;
  band[ld] = 0.0;
  if (m >= 2) band[1] = 0.0;

  const BandMatrix a{band, ld, m, 2};
  // The factor overwrites band, so a (still pointing at band) already holds the decomposition when
  // luelpb reads it next. The solve must therefore come after this call.
  if (ludapb(a, band).ier != 0) {
    con.write(kNotPd, {});
    smooth[0] = kSplineNoSolution;
    return;
  }
  luelpb(a, x, x);

  // xs counts x as 0 outside 1..m, so the first two and the last two smoothed values sum fewer
  // terms.
  auto xs = [&](int32_t k) { return (k < 1 || k > m) ? 0.0 : x[k - 1]; };
  for (int32_t i = 1; i <= n; ++i) {
    const float q = float(xs(i - 2) - 2.0 * xs(i - 1) + xs(i));
    smooth[i - 1] = y[i - 1] - q;
  }
}

SplineFit spline_or_values(int32_t n, const float* y, float* smooth, int32_t period, Console& con) {
  if (n < 1) return SplineFit::fitted;
  float p = 0.0f;
  spline(n, y, smooth, p, period, con);
  // n < 4 is tested first because spline leaves the too-short code in that case. Otherwise, only
  // the no-solution code in smooth[0] counts as a failure.
  const SplineFit fit = n < 4                           ? SplineFit::too_few_years
                        : smooth[0] == kSplineNoSolution ? SplineFit::no_solution
                                                         : SplineFit::fitted;
  // On a failure, all n smoothed values become the input values, overwriting any failure code.
  if (fit != SplineFit::fitted) std::copy_n(y, n, smooth);
  return fit;
}

}  // namespace tovrin
