// Descriptive statistics of series: 32-bit sums in index order.
// -99 is the undefined statistic.
#pragma once

#include <cstdint>
#include <span>

#include "series/counted.h"

namespace tovrin {

inline constexpr float kUndefined = -99.0f;

// The moments of a series; kUndefined (-99) where a statistic is undefined.
struct Moments {
  float ave = kUndefined;   // mean
  float adev = kUndefined;  // mean absolute deviation
  float sdev = kUndefined;  // standard deviation
  float var = kUndefined;   // variance (divisor n-1)
  float skew = kUndefined;  // skewness
  float curt = kUndefined;  // kurtosis
  float sens = kUndefined;  // mean sensitivity
  float ac1 = kUndefined;   // lag-1 autocorrelation
};

// moment: the mean, spreads, skewness, kurtosis, mean sensitivity and lag-1
// autocorrelation of a series.
// n = 0: all -99; n = 1: all but the mean
// -99; variance 0: sdev, skew, curt and ac1 -99. The lag-1 autocorrelation is
// sum z(i-1) z(i) / n over the standardized values z = (x - mean) / population sd.
Moments moment(std::span<const float> x);
// moment1: the same over the elements whose mask is above 0 (mask holds at
// least as many elements as x); the sensitivity and the autocorrelation run
// over adjacent pairs both masked and are divided by the number of such pairs
// (-99 when there is none). No element masked: all -99.
Moments moment1(std::span<const float> x, std::span<const int32_t> mask);

// mfs: the five-number summary of a sample: median, upper hinge, lower hinge,
// hinge spread, minimum, maximum; x is sorted.
// n must be at least 1 (mfs1: at least one weight above 0).
void mfs(float* x, int n, float& med, float& uhinge, float& lhinge, float& spread,
         float& xmin, float& xmax);
// mfs1: the same over the elements whose weight is above 0, sorted into work.
void mfs1(const float* x, float* work, const float* weight, int n, float& med,
          float& uhinge, float& lhinge, float& spread, float& xmin, float& xmax);

// qcksrt: sorts a series ascending in place.
void qcksrt(int n, float* x);

// Sorts x[0..n-1] (n up to 4096) ascending by the bits of its values, eleven
// at a time, the fast form qcksrt takes for a year's sample. Returns false,
// leaving x as it was, for more values or when x holds a value that is not a
// number or a negative zero: every other sample has one ascending order with
// equal values of equal bits, so any sort gives it bit for bit; those two can
// come out in another order than the quicksort's.
bool sort_by_bits(int n, float* x);

// pearsn: the Pearson correlation r of two series and the least-squares
// line y = a + b x; pearsn1 the same over the pairs whose mask is above 0.
// Fewer than two pairs or a constant series: r = 0, b = 0 and a = mean of y
// (0 without pairs).
void pearsn(const float* x, const float* y, int n, float& r, float& a, float& b);
void pearsn1(const float* x, const float* y, const int32_t* mask, int n, float& r,
             float& a, float& b);
// pearsn_r: the r of pearsn1 (of pearsn when mask is null); false when it is
// undefined: fewer than two pairs or a series constant over them.
bool pearsn_r(const float* x, const float* y, const int32_t* mask, int n, float& r);

}  // namespace tovrin
