// The review of a fitted regional curve: truncation of the fit, a new
// growth-curve option, and the guard against a curve that reaches zero.
#pragma once

#include <cstdint>
#include <functional>

#include "series/io.h"

namespace tovrin {

// What the review works on: the fit of the regional curve.
struct RcsReviewState {
  int32_t option = 0;    // growth-curve option of the fit
  int32_t param = 0;     // its window (running median, lowess)
  int32_t C = 0;         // curve length (ages)
  int32_t F = 0;         // fit length: the first F ages are fitted
  bool negative = false; // the fit has a value of 0 or below
  int32_t opt7 = 0;      // interactive detrending: 2 reviews every fit
  int32_t plot_flag = 0; // series plot flag, 1 = review
  int32_t summary = 0;   // summary plots: 2 or 3 review
};

enum class ReviewEnd { accept, refit };

// Review one fit: its plot, the question to fit a shorter span of ages
// (truncate(L) fits the first L ages again and sets `negative`), and the
// question to change the growth-curve option. Ends with accept, or with
// refit and the new option and window in s. A curve that cannot make
// indices (a value of 0 or below, or not a finite number) must be changed:
// "y" at the termination question, or end of input, ends the run; such a
// curve is never accepted.
ReviewEnd rcs_review(RcsReviewState& s, const std::function<void()>& plot,
                     const std::function<void(int32_t)>& truncate, Units& units);

}  // namespace tovrin
