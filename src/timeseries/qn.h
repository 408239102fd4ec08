// The Qn robust scale of Rousseeuw and Croux (1993): a multiple of the k-th
// smallest pairwise distance |x(i) - x(j)|, i < j, k = h(h-1)/2 with
// h = n/2 + 1, found in O(n log n) by the time-efficient algorithm of Croux
// and Rousseeuw (1992), which narrows the candidate distances with weighted
// high medians.
#pragma once

#include <cstdint>
#include <span>

namespace tovrin {

// qn: a robust measure of the spread of a sample.
// Qn of the n values of x (n of 2 or more): dn x 2.2219 x the k-th smallest
// distance, with the small-sample factors dn of the 1992 algorithm (n = 2 to
// 9 from its table, then n/(n + 1.4) for odd and n/(n + 3.8) for even n).
// Fewer than 2 values have no distance: 0; so has a sample in which no pair
// can be measured (values that are not numbers).
float qn(std::span<const float> x);

// sortq: a sorted copy of a sample.
// y := x sorted ascending (non-recursive quicksort on the copy; y as long as x).
void sortq(std::span<const float> x, std::span<float> y);

// whimed: the weighted high median of a sample.
// Weighted high median of the values a with weights iw (as many): the smallest value t
// such that twice the weight of the values at or below t exceeds the total
// (0 for n < 1). a and iw are overwritten with the candidates.
float whimed(std::span<float> a, std::span<int32_t> iw);

// pull: the k-th smallest value of a sample.
// The k-th smallest (1-based) of the n values a by Hoare's selection; a is
// not changed. 0 when there is no k-th value (k outside 1..n).
float pull(std::span<const float> a, int k);

}  // namespace tovrin
