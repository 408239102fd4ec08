// Lag-window spectrum of one series: autocovariances up to a maximum lag,
// their cosine transform and a Hamming smoothing across frequencies.
#pragma once

#include <cstdint>
#include <span>

namespace tovrin {

// What ftauto computes: code 1 the mean and the variance; code 2 the
// autocovariances about a mean the caller gives; code 3 both.
enum class AutoCode : int32_t { moments = 1, covariances_given_mean = 2, both = 3 };

// ftauto: the mean, variance and autocovariances of a series.
// Mean and variance (divisor n) of the n values x, and the autocovariances
//   c(k) = (1/n) sum over t = 1..n-k of (x(t+k) - mean)(x(t) - mean),  k = 1..L,
// into the L values of c. Sums in double precision, results rounded to 32
// bits. A code without the moments leaves var alone and reads mean.
void ftauto(std::span<const float> x, AutoCode code, float& mean, float& var, std::span<float> c);

// Completion codes of ftfreq.
inline constexpr int32_t kFtDone = 0;
inline constexpr int32_t kFtBadLength = 129;    // n < 4, m >= n or m < 3
inline constexpr int32_t kFtBadInterval = 130;  // sampling interval not above 0

// Where ftfreq puts its results: mean and variance c(0) of the series, the
// autocovariances c(1..m) (m values), the frequencies f(1..m+1) and the
// smoothed spectrum S'(1..m+1) (m + 1 values each).
struct FtOut {
  float& mean;
  float& var;
  float* c;
  float* f;
  float* s;
};

// ftfreq: the power spectrum of a series, how its variance spreads over
// frequencies.
// Spectrum of one series x (n values) sampled every `delta` years, from its
// autocovariances up to lag m (one series, mean removed, no prewhitening):
//   c(k) = lag-k sum of products about the mean / (n - k)
//   f(j) = (j - 1) / (2 m delta),  theta = pi (j - 1) / m,  j = 1..m+1
//   S(j) = (2 delta / pi) [c(0)/2 + sum k=1..m-1 c(k) cos(k theta) + c(m)/2 cos((j-1) pi)]
//   S'(1) = .54 S(1) + .46 S(2);  S'(j) = .23 S(j-1) + .54 S(j) + .23 S(j+1);
//   S'(m+1) = .46 S(m) + .54 S(m+1)
// (a lag-window estimate with the Hamming window). x is centred in place.
// Returns kFtDone, or a refusal code with every output left as it was.
int32_t ftfreq(std::span<float> x, int32_t m, float delta, const FtOut& out);

}  // namespace tovrin
