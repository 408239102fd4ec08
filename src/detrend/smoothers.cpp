// Robust lowess, the iterated running median and the super smoother.
#include "detrend/smoothers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "series/blocks.h"

namespace tovrin {

// ------------------------------------------------------------------ lowess

std::optional<float> lowest(std::span<const float> x, std::span<const float> y, float xs, int32_t left,
                            int32_t right, float* w, const float* rw) {
  // 1-based positions over 0-based arrays
  const int32_t n = int32_t(x.size());
  // Spread of all abscissae; a weighted spread of x below a thousandth of it gives a local mean
  // instead of a line.
  const float range = x[n - 1] - x[0];
  // Bandwidth h is the distance from xs to the farther end of the window, e.g. xs = 5 on the
  // window 2..8 of x = 1..n gives 3.
  const float h = std::max(xs - x[left - 1], x[right - 1] - xs);
  // Points within 0.001 h of xs get weight 1, points beyond 0.999 h get 0.
  const float h9 = 0.999f * h;
  const float h1 = 0.001f * h;
  float a = 0.0f;  // sum of the weights
  int32_t j = left;
  // The scan starts at left and may run past right while points stay within 0.999 h; it stops at
  // the first point right of xs beyond that, and points before xs that are too far keep weight 0.
  while (j <= n) {
    w[j - 1] = 0.0f;
    const float r = std::fabs(x[j - 1] - xs);
    if (r <= h9) {
      if (r <= h1) {
        w[j - 1] = 1.0f;
      } else {
        float q = r / h;
        // Tricube weight: r = 1.5 and h = 3 give q = 0.5, then 1 - 0.125 = 0.875 and a weight of
        // about 0.67.
        q = 1.0f - q * q * q;
        w[j - 1] = q * q * q;
      }
      if (rw != nullptr) w[j - 1] = rw[j - 1] * w[j - 1];
      a += w[j - 1];
    } else if (x[j - 1] > xs) {
      break;
    }
    ++j;
  }
  const int32_t last = j - 1;  // the last point of the local fit
  // With every weight zero the caller keeps the point's own value.
  if (a <= 0.0f) return std::nullopt;
  // The weights now sum to 1.
  for (j = left; j <= last; ++j) w[j - 1] /= a;
  if (h > 0.0f) {
    // a local straight line instead of a local mean, when the points spread
    a = 0.0f;
    // a becomes the weighted mean of x, b the offset of xs from it, and c the weighted variance of
    // x.
    for (j = left; j <= last; ++j) a += w[j - 1] * x[j - 1];
    float b = xs - a;
    float c = 0.0f;
    for (j = left; j <= last; ++j) {
      const float d = x[j - 1] - a;
      c += w[j - 1] * (d * d);
    }
    if (std::sqrt(c) > 0.001f * range) {
      b /= c;
      // Folding the slope into the weights makes the weighted sum of y below equal the fitted line
      // at xs.
      for (j = left; j <= last; ++j) w[j - 1] = w[j - 1] * (b * (x[j - 1] - a) + 1.0f);
    }
  }
  float s = 0.0f;
  for (j = left; j <= last; ++j) s += w[j - 1] * y[j - 1];
  return s;
}

void lowess(const float* y, float* smoothed, int32_t n, float f) {
  if (n < 1) return;
  if (n < 2) {
    smoothed[0] = y[0];
    return;
  }
  // abscissae, residuals (also the local weights of each fit), robustness weights
  std::array<float, kMaxYears> x, res, rw;
  for (int32_t i = 0; i < n; ++i) x[i] = float(i + 1);
  // Points per local fit, truncated and held to 2..n: f = 0.1 with n = 75 gives 7.
  int32_t m = int32_t(f * float(n));
  m = std::min(m, n);
  m = std::max(m, int32_t(2));

  for (int pass = 1; pass <= 3; ++pass) {
    // With m = 3, at i = 3 the window becomes 2..4, because x(3) - x(1) = 2 exceeds x(4) - x(3) =
    // 1.
    int32_t left = 1, right = m;
    for (int32_t i = 1; i <= n; ++i) {
      // move the window right while that makes it narrower around x(i)
      while (right < n && x[i - 1] - x[left - 1] > x[right] - x[i - 1]) {
        ++left;
        ++right;
      }
      // res serves as the weight buffer of each local fit; robustness weights enter only from the
      // second pass.
      const std::optional<float> local = lowest(std::span<const float>(x.data(), std::size_t(n)), {y, std::size_t(n)},
                                                x[i - 1], left, right, res.data(), pass > 1 ? rw.data() : nullptr);
      smoothed[i - 1] = local ? *local : y[i - 1];
    }
    // Overwrites the weights with the residuals once all local fits of the pass are done.
    for (int32_t i = 0; i < n; ++i) res[i] = y[i] - smoothed[i];
    if (pass == 3) break;

    // bisquare robustness weights from six times the median absolute residual
    for (int32_t i = 0; i < n; ++i) rw[i] = std::fabs(res[i]);
    sort(n, rw.data());
    // m1 and m2 are the middle positions of the sorted absolute residuals: n = 10 gives 6 and 5, n
    // = 9 gives 5 and 5; c is six times their mean.
    const int32_t m1 = n / 2 + 1;
    const int32_t m2 = n - m1 + 1;
    const float c = 3.0f * (rw[m1 - 1] + rw[m2 - 1]);
    const float c9 = 0.999f * c;
    const float c1 = 0.001f * c;
    for (int32_t i = 0; i < n; ++i) {
      const float r = std::fabs(res[i]);
      // Bisquare: tiny residuals get 1, and residuals from c on get 0.
      if (r <= c1) {
        rw[i] = 1.0f;
      } else if (r <= c9) {
        float q = r / c;
        q = 1.0f - q * q;
        rw[i] = q * q;
      } else {
        rw[i] = 0.0f;
      }
    }
  }
}

// ---------------------------------------------------------- running median

void msmoo(const float* y, float* smoothed, float* work, int32_t n, int32_t width,
           int32_t& /*passes*/, int32_t& err, int32_t capacity, Console& con) {
  static const Format kErr{"(/1x,'input error ',i1,' in msmoo.')"};
  err = 0;
  // Later checks overwrite earlier ones, so an even width reports 3 even when n is also too small.
  if (n < width || n > capacity) err = 1;
  if (width < 1 || width > capacity) err = 2;
  if (width % 2 != 1) err = 3;
  if (err != 0) {
    con.write(kErr, {err});
    con.pause(" ");
    return;
  }
  // A width of 1 is the series itself.
  if (width == 1) {
    std::copy(y, y + n, smoothed);
    return;
  }
  const int32_t h = (width - 1) / 2;
  // With width 5, h = 2: the first full window, for i = 3, takes y[0..4], and its median is
  // work[2].
  for (int32_t i = h + 1; i <= n - h; ++i) {
    std::copy(y + (i - h - 1), y + (i + h), work);
    sort(width, work);
    smoothed[i - 1] = work[h];
  }
  // the ends take the nearest full-window median
  for (int32_t i = 1; i <= h; ++i) smoothed[i - 1] = smoothed[h];
  for (int32_t i = n - h + 1; i <= n; ++i) smoothed[i - 1] = smoothed[n - h - 1];
}

void msmoor(float* y, float* smoothed, float* work, int32_t n, int32_t& width, int32_t& passes,
            int32_t& err, int32_t capacity, Console& con) {
  static const Format kErr{"(/1x,'input error ',i1,' in msmoor.')"};
  static const Format kMaxIter{"(/1x,'*** maximum iterations reached in ',a)"};
  err = 0;
  passes = 0;
  if (n < width || n > capacity) err = 1;
  if (width < 1 || width > capacity) err = 2;
  // An even width becomes odd in the caller's variable before the check, so error 3 arises only
  // from widths below 1.
  if (width % 2 == 0) width -= 1;
  if (width % 2 != 1) err = 3;
  if (err != 0) {
    con.write(kErr, {err});
    con.pause(" ");
    return;
  }
  for (passes = 1; passes <= 10; ++passes) {
    int32_t e = 0;
    // passes is handed along but not read by msmoo.
    msmoo(y, smoothed, work, n, width, passes, e, capacity, con);
    if (e != 0) {
      // Errors of a pass are reported as 11 to 13.
      err = e + 10;
      return;
    }
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i) s += std::fabs(y[i] - smoothed[i]);
    // Stops when the pass changed the series by less than 1e-6 in summed absolute difference;
    // otherwise the result is smoothed again.
    if (s < 1.0e-6f) return;
    std::copy(smoothed, smoothed + n, y);
  }
  // The loop leaves passes at 11; it is set back to the count of passes done.
  passes = 10;
  con.write(kMaxIter, {"msmoor ***"});
  err = 20;
}

// ----------------------------------------------------------- super smoother

namespace {

// Weighted mean of y, 0 when the weights sum to 0 or less.
float weighted_mean(int32_t n, const float* y, const float* w) {
  float sy = 0.0f, sw = 0.0f;
  for (int32_t j = 0; j < n; ++j) {
    sy += w[j] * y[j];
    sw += w[j];
  }
  return sw > 0.0f ? sy / sw : 0.0f;
}

}  // namespace

void smooth(int32_t n, const float* x, const float* y, const float* w, float span,
            int32_t periodicity, float var_floor, float* smo, float* acvr) {
  const int32_t jper = std::abs(periodicity);
  // Half-width of the window, rounded, at least 2: span 0.05 on n = 100 gives 3, a window of 7.
  int32_t ibw = int32_t(0.5f * span * float(n) + 0.5f);
  if (ibw < 2) ibw = 2;
  const int32_t it = 2 * ibw + 1;
  if (it > n) {
    // the first window does not fit the series: the weighted mean
    const float a = weighted_mean(n, y, w);
    for (int32_t j = 0; j < n; ++j) {
      smo[j] = a;
      if (periodicity > 0) acvr[j] = std::fabs(y[j] - a);
    }
    return;
  }

  // Running weighted means of x and y, the weighted sums of squares of x and of cross products
  // about those means, and the total weight.
  double xm = 0.0, ym = 0.0, var = 0.0, cvar = 0.0, fbw = 0.0;
  const double vfloor = var_floor;
  // Adds one point and updates the means and sums in one step; a point of zero weight leaves the
  // means unchanged.
  auto add = [&](double xt, double yt, double wt) {
    const double fbo = fbw;
    fbw += wt;
    if (fbw > 0.0) {
      xm = (fbo * xm + wt * xt) / fbw;
      ym = (fbo * ym + wt * yt) / fbw;
    }
    double tmp = 0.0;
    if (fbo > 0.0) tmp = fbw * wt * (xt - xm) / fbo;
    var += tmp * (xt - xm);
    cvar += tmp * (yt - ym);
  };
  // Inverse of add; when the remaining weight is not positive, the sums and means are left as they
  // were.
  auto remove = [&](double xt, double yt, double wt) {
    const double fbo = fbw;
    fbw -= wt;
    if (fbw > 0.0) {
      const double tmp = fbo * wt * (xt - xm) / fbw;
      var -= tmp * (xt - xm);
      cvar -= tmp * (yt - ym);
      xm = (fbo * xm - wt * xt) / fbw;
      ym = (fbo * ym - wt * yt) / fbw;
    }
  };

  // first window, 1-based positions
  for (int32_t i = 1; i <= it; ++i) {
    int32_t j = i;
    // Periodic data centre the first window on position 1; positions before 1 come from the end of
    // the series, shifted down by 1.
    if (jper == 2) j = i - ibw - 1;
    double xt;
    if (j < 1) {
      j = n + j;
      xt = double(x[j - 1]) - 1.0;
    } else {
      xt = x[j - 1];
    }
    add(xt, y[j - 1], w[j - 1]);
  }

  for (int32_t j = 1; j <= n; ++j) {
    int32_t out = j - ibw - 1;
    int32_t in = j + ibw;
    // Without wrap the window moves only when both ends stay inside, so the first and last ibw
    // points share the end windows.
    if (jper == 2 || (out >= 1 && in <= n)) {
      double xto, xti;
      if (out < 1) {
        out = n + out;
        xto = double(x[out - 1]) - 1.0;
      } else {
        xto = x[out - 1];
      }
      if (in > n) {
        in = in - n;
        xti = double(x[in - 1]) + 1.0;
      } else {
        xti = x[in - 1];
      }
      remove(xto, y[out - 1], w[out - 1]);
      add(xti, y[in - 1], w[in - 1]);
    }
    double a = 0.0;
    // Below the variance floor the fit is the local mean.
    if (var > vfloor) a = cvar / var;
    smo[j - 1] = float(a * (double(x[j - 1]) - xm) + ym);
    if (periodicity > 0) {
      double h = 0.0;
      // Leverage of the point in its window; dividing its residual by 1 - w*h gives the
      // leave-one-out residual, and a non-positive divisor repeats the previous residual.
      if (fbw > 0.0) h = 1.0 / fbw;
      if (var > vfloor) h += (double(x[j - 1]) - xm) * (double(x[j - 1]) - xm) / var;
      acvr[j - 1] = 0.0f;
      a = 1.0 - double(w[j - 1]) * h;
      if (a > 0.0)
        acvr[j - 1] = float(std::fabs(double(y[j - 1]) - double(smo[j - 1])) / a);
      else if (j > 1)
        acvr[j - 1] = acvr[j - 2];
    }
  }

  // runs of equal abscissae take their weighted mean
  int32_t j = 1;
  while (j <= n) {
    const int32_t j0 = j;
    double sy = double(smo[j - 1]) * w[j - 1];
    double sw = w[j - 1];
    // Extends the run while the next abscissa is not larger than the current one.
    while (j < n && x[j] <= x[j - 1]) {
      ++j;
      sy += double(w[j - 1]) * smo[j - 1];
      sw += w[j - 1];
    }
    if (j > j0) {
      const double a = sw > 0.0 ? sy / sw : 0.0;
      for (int32_t i = j0; i <= j; ++i) smo[i - 1] = float(a);
    }
    ++j;
  }
}

void supsmu(int32_t n, const float* x, const float* y, const float* w, int32_t periodicity,
            float span, float alpha, float* smo, float* sc) {
  const SupsmuConsts& k = kSupsmuConsts;
  const SupsmuSpans& s = kSupsmuSpans;
  if (n < 1) return;
  if (n < 4 || x[n - 1] <= x[0]) {
    // too short for the scale, or no spread of the abscissae: the weighted mean
    const float a = weighted_mean(n, y, w);
    for (int32_t j = 0; j < n; ++j) smo[j] = a;
    return;
  }
  // Interquartile spread of x as the scale: n = 100 gives x[74] - x[24]; the positions widen until
  // the spread is positive.
  int32_t i = n / 4;
  int32_t j = 3 * i;
  float scale = x[j - 1] - x[i - 1];
  while (scale <= 0.0f) {
    if (j < n) ++j;
    if (i > 1) --i;
    scale = x[j - 1] - x[i - 1];
  }
  const float q = k.scale_tolerance * scale;
  // Squared thousandth of the scale, the variance floor passed to every smooth.
  const float vsmlsq = q * q;

  int32_t jper = periodicity;
  // Periodic smoothing only when all abscissae lie in [0, 1]; any other value counts as plain.
  if (periodicity == 2 && (x[0] < 0.0f || x[n - 1] > 1.0f)) jper = 1;
  if (jper < 1 || jper > 2) jper = 1;

  // Column c (1-based) of the n-by-7 scratch.
  auto col = [&](int c) { return sc + std::size_t(c - 1) * std::size_t(n); };
  if (span > 0.0f) {
    // A fixed span writes its residuals into column 1 and stops.
    smooth(n, x, y, w, span, jper, vsmlsq, smo, col(1));
    return;
  }

  const float spans[3] = {s.tweeter, s.midrange, s.woofer};
  for (int c = 1; c <= 3; ++c) {
    // For each fixed span the smooth goes to column 1, 3 or 5 with cross-validation residuals in
    // column 7, and those residuals, smoothed with the midrange span, go to column 2, 4 or 6.
    smooth(n, x, y, w, spans[c - 1], jper, vsmlsq, col(2 * c - 1), col(7));
    smooth(n, x, col(7), w, s.midrange, -jper, vsmlsq, col(2 * c), nullptr);
  }
  float* c2 = col(2);
  float* c4 = col(4);
  float* c6 = col(6);
  float* c7 = col(7);
  // Each point takes the span whose smoothed residual is smallest.
  for (int32_t p = 0; p < n; ++p) {
    float resmin = k.search_start;
    const float cv[3] = {c2[p], c4[p], c6[p]};
    for (int c = 0; c < 3; ++c) {
      if (cv[c] < resmin) {
        resmin = cv[c];
        c7[p] = spans[c];
      }
    }
    // Bass control pulls the span toward the woofer by the residual ratio to the power 10 - alpha:
    // alpha 10 gives exponent 0 and the woofer itself; a lower alpha pulls less.
    if (alpha > 0.0f && alpha <= 10.0f && resmin < c6[p] && resmin > 0.0f) {
      c7[p] = c7[p] + (s.woofer - c7[p]) *
                          std::pow(std::max(k.ratio_floor, resmin / c6[p]), 10.0f - alpha);
    }
  }
  // The chosen spans are smoothed before use.
  smooth(n, x, c7, w, s.midrange, -jper, vsmlsq, c2, nullptr);
  float* c1 = col(1);
  float* c3 = col(3);
  float* c5 = col(5);
  for (int32_t p = 0; p < n; ++p) {
    if (c2[p] <= s.tweeter) c2[p] = s.tweeter;
    if (c2[p] >= s.woofer) c2[p] = s.woofer;
    // Blend of the two neighbouring fixed-span smooths: a span of 0.35 gives f = 0.5, halfway
    // between columns 3 and 5.
    float f = c2[p] - s.midrange;
    if (f >= 0.0f) {
      f = f / (s.woofer - s.midrange);
      c4[p] = (1.0f - f) * c3[p] + f * c5[p];
    } else {
      f = -f / (s.midrange - s.tweeter);
      c4[p] = (1.0f - f) * c3[p] + f * c1[p];
    }
  }
  // A last tweeter-span smooth of the blend gives the result.
  smooth(n, x, c4, w, s.tweeter, -jper, vsmlsq, smo, nullptr);
}

// -------------------------------------------------------------------- sorts

void sort(int32_t n, float* ra) {
  if (n < 2) return;
  // heapsort, 1-based positions over the 0-based array
  int32_t l = n / 2 + 1;
  // l counts down while the heap is built; afterwards the top moves to position ir and ir shrinks
  // until one value remains.
  int32_t ir = n;
  for (;;) {
    float rra;
    if (l > 1) {
      --l;
      rra = ra[l - 1];
    } else {
      rra = ra[ir - 1];
      ra[ir - 1] = ra[0];
      --ir;
      if (ir == 1) {
        ra[0] = rra;
        return;
      }
    }
    int32_t i = l;
    int32_t j = l + l;
    while (j <= ir) {
      if (j < ir && ra[j - 1] < ra[j]) ++j;
      if (rra < ra[j - 1]) {
        ra[i - 1] = ra[j - 1];
        i = j;
        j = j + j;
      } else {
        j = ir + 1;
      }
    }
    ra[i - 1] = rra;
  }
}

// Each step moves the largest remaining value to position i.
void rank(float* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    int32_t big = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (a[j] > a[big]) big = j;
    std::swap(a[i], a[big]);
  }
}

}  // namespace tovrin
