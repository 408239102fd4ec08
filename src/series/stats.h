// Descriptive statistics of series: 32-bit sums in index order.
// -99 is the undefined statistic.
#pragma once

#include <cstdint>

namespace tovrin {

inline constexpr float kUndefined = -99.0f;

// Mean, mean absolute deviation, standard deviation, variance (divisor n-1),
// skewness, kurtosis, mean sensitivity and lag-1 autocorrelation of x[0..n-1].
// n = 0: all -99; n = 1: all but the mean -99; variance 0: sdev, skew, curt
// and ac1 -99. The lag-1 autocorrelation is sum z(i-1) z(i) / n over the
// standardized values z = (x - mean) / population sd. x is not written.
void moment(const float* x, int n, float& ave, float& adev, float& sdev, float& var,
            float& skew, float& curt, float& sens, float& ac1);
// The same over the elements whose mask is above 0; the sensitivity and the
// autocorrelation run over adjacent pairs both masked and are divided by the
// number of such pairs (-99 when there is none). No element masked: all -99.
void moment1(const float* x, const int32_t* mask, int n, float& ave, float& adev,
             float& sdev, float& var, float& skew, float& curt, float& sens, float& ac1);

// Median, upper hinge, lower hinge, hinge spread, minimum, maximum; x is sorted.
// n must be at least 1 (mfs1: at least one weight above 0).
void mfs(float* x, int n, float& med, float& uhinge, float& lhinge, float& spread,
         float& xmin, float& xmax);
// The same over the elements whose weight is above 0, sorted into work.
void mfs1(const float* x, float* work, const float* weight, int n, float& med,
          float& uhinge, float& lhinge, float& spread, float& xmin, float& xmax);

// Ascending sort in place.
void qcksrt(int n, float* x);

// Pearson correlation r and the least-squares line y = a + b x. Fewer than two
// pairs or a constant series: r = 0, b = 0 and a = mean of y (0 without pairs).
void pearsn(const float* x, const float* y, int n, float& r, float& a, float& b);
void pearsn1(const float* x, const float* y, const int32_t* mask, int n, float& r,
             float& a, float& b);

}  // namespace tovrin
