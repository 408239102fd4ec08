// Autoregressive filters: prewhitening (a series into its residuals) and the
// inverse filter (residuals back into a series with the model's persistence),
// both started from backcasts of the same model.
//
// A model is its coefficients a[0..p-1], a[k-1] belonging to lag k (the
// order p is their count). Every filter works in a work array w of L values
// that holds the p backcasts followed by the n deviations of the series x
// (n values) from its level, so L must be at least n + p; a shorter one stops
// the program (message, wait for RETURN). Callers pass a work array of
// kFilterWork values.
#pragma once

#include <cstdint>
#include <span>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Highest order of a model the program fits, and the work length that lets
// every series of the span capacity be filtered with such a model.
inline constexpr int kMaxArOrder = 10;
inline constexpr int kFilterWork = kMaxYears + kMaxArOrder;

// bckcst: the values a model gives for the years before a series starts.
// Backcasts: the n values w[0..n-1] move up to w[b..b+n-1] and the b places
// before them are filled backwards, w(i) = a(1) w(i+1) + ... + a(p) w(i+p) for
// i = b, b-1, ..., 1 (1-based). p = 0 does nothing.
void bckcst(std::span<float> w, int n, std::span<const float> a, int b, Console& con);

// Prewhitening: x(t) := e(t) + mean, e(t) = w(t+p) - (a(1) w(t+p-1) + ... +
// a(p) w(t)) over the deviations w from the mean and their backcasts.
// albino: a series turned into its residuals from the model (its persistence removed).
void albino(std::span<float> x, std::span<float> w, std::span<const float> a, Console& con);
// albino1: albino of a series with gaps: the mean is taken over the years
// whose mask is above 0, the other years count as deviations of 0 and get 1.0.
void albino1(std::span<float> x, std::span<const int32_t> mask, std::span<float> w, std::span<const float> a,
             Console& con);

// Inverse filter: u(t) = w(t) + a(1) u(t-1) + ... + a(p) u(t-p) over the
// deviations from the level, the backcasts standing in for u before the
// start; x(t) := u(t) + level.
// commie: residuals turned back into a series with the model's persistence added.
void commie(std::span<float> x, std::span<float> w, std::span<const float> a, Console& con);
// commie1: commie over the years whose mask is above 0 (1.0 elsewhere, where u is 0).
void commie1(std::span<float> x, std::span<const int32_t> mask, std::span<float> w, std::span<const float> a,
             Console& con);
// commie2: the response of the model to x about 1.0: x - 1 filtered into y
// (L values, also its work array) and 1 added; y[0..n-1] is the result, x is
// not changed.
void commie2(std::span<const float> x, std::span<float> y, std::span<const float> a, Console& con);
// commie3: commie over the years whose mask is above 5 (0.0 elsewhere).
void commie3(std::span<float> x, std::span<const int32_t> mask, std::span<float> w, std::span<const float> a,
             Console& con);

}  // namespace tovrin
