// Data-adaptive smoothers used as growth curves: robust lowess, the iterated
// running median and Friedman's variable-span super smoother, with the sorts
// beneath them. Every series holds n equally spaced values without gaps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "series/io.h"

namespace tovrin {

// Fixed constants of the super smoother.
struct SupsmuConsts {
  float search_start = 1.0e20f;  // start of the search for the smallest residual
  float ratio_floor = 1.0e-7f;   // lower bound of a residual ratio
  float scale_tolerance = 1.0e-3f;  // relative size of the smallest abscissa variance
};
struct SupsmuSpans {
  float tweeter = 0.05f;
  float midrange = 0.2f;
  float woofer = 0.5f;
};
inline constexpr SupsmuConsts kSupsmuConsts{};
inline constexpr SupsmuSpans kSupsmuSpans{};

// lowess: Cleveland's robust locally weighted regression of y[0..n-1] on
// 1..n with tricube weights: three fits, the last two with bisquare
// robustness weights. f is the fraction of the points in each local fit (at
// least 2 points, at most n). n must not exceed kMaxYears.
void lowess(const float* y, float* smoothed, int32_t n, float f);

// lowest: the value at abscissa xs of one local weighted line of lowess
// over the points x, y (equally long) of the window left..right (1-based
// positions). weights receives the local weights (x.size() values), times
// the robustness weights rw unless rw is null. No value when every weight is
// zero.
std::optional<float> lowest(std::span<const float> x, std::span<const float> y, float xs, int32_t left,
                            int32_t right, float* weights, const float* rw);

// msmoor: running medians of an odd width repeated until the series no
// longer changes (at most 10 passes). y is overwritten by the passes; work
// holds at least width values. An even width is made odd in the caller's variable. err: 0
// none, 1-3 bad arguments (smoothed not written), 11-13 the same from a
// pass, 20 no convergence after 10 passes (the 10th pass stands).
void msmoor(float* y, float* smoothed, float* work, int32_t n, int32_t& width, int32_t& passes,
            int32_t& err, int32_t capacity, Console& con);

// msmoo: one running-median pass of an odd width; the ends take the nearest
// full-window median. passes is not read.
void msmoo(const float* y, float* smoothed, float* work, int32_t n, int32_t width,
           int32_t& passes, int32_t& err, int32_t capacity, Console& con);

// supsmu: Friedman's super smoother of y on increasing abscissae x with
// weights w. periodicity 1 plain, 2 periodic on [0, 1]; span > 0 one running-lines smooth
// of that span, otherwise spans chosen by cross-validation with bass control
// alpha (0 < alpha <= 10). scratch holds n * 7 values (column k at
// scratch + (k-1)*n). Fewer than 4 values, or too few for the first window of
// a smooth, give the weighted mean.
void supsmu(int32_t n, const float* x, const float* y, const float* w, int32_t periodicity,
            float span, float alpha, float* smoothed, float* scratch);

// smooth: one running-lines smooth of span (a fraction of n), running sums
// in double precision. periodicity > 0 also gives the cross-validation residuals in
// residuals; its absolute value 2 wraps around [0, 1]. var_floor is the
// smallest abscissa variance that gives a slope.
void smooth(int32_t n, const float* x, const float* y, const float* w, float span,
            int32_t periodicity, float var_floor, float* smoothed, float* residuals);

// sort: heapsort of a[0..n-1] into ascending order, in place.
void sort(int32_t n, float* a);

// rank: selection sort of a[0..n-1] into descending order, in place.
void rank(float* a, int32_t n);

}  // namespace tovrin
