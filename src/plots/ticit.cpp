// Axis ticks and nice scales.
#include "plots/ticit.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tovrin {

namespace {

// Major step and minor count for ranges up to a width.
struct TickRule {
  int32_t width;
  float major;
  int32_t minor;
};

constexpr std::array<TickRule, 6> kXRules{{{50, 10, 10}, {100, 20, 5}, {200, 20, 10}, {500, 50, 5},
                                           {1000, 100, 10}, {2000, 250, 5}}};
constexpr std::array<TickRule, 6> kYRules{{{2, 0.5f, 4}, {4, 1, 4}, {10, 2, 4}, {50, 5, 5}, {100, 10, 2},
                                           {500, 100, 5}}};

// One axis: the rule of its width, or a nice scale of 10 intervals that
// also sets its limits when the width is beyond the rules.
template <std::size_t N>
void ticks(const std::array<TickRule, N>& rules, float& lo, float& hi, float& major, int32_t& minor) {
  // a width that is not a number or beyond 32 bits is beyond every rule
  const float width = hi - lo;
  const int32_t d = std::fabs(width) < 2147483648.0f ? int32_t(width) : INT32_MAX;
  for (const TickRule& r : rules) {
    if (d <= r.width) {
      major = r.major;
      minor = r.minor;
      return;
    }
  }
  const Scale s = scale(lo, hi, 10);
  lo = s.min;
  hi = s.max;
  major = s.step;
  minor = 5;
}

// The maximum of a vertical axis rounded up: r = max mod u (truncating), u
// = 1 below 10, 10 below 100, 100 beyond; max + (u - r) when r > u/2, else
// max + (u/2 - r). 7.3 gives 7.5, 7.6 gives 8, 7.0 gives 7.5, 43 gives 45.
float round_up(float max) {
  const float u = max < 10.0f ? 1.0f : (max < 100.0f ? 10.0f : 100.0f);
  const float r = std::fmod(max, u);
  return r > u / 2.0f ? max + (u - r) : max + (u / 2.0f - r);
}

}  // namespace

Scale scale(float min, float max, int32_t n) {
  static constexpr std::array<float, 11> kUnit{1.0f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
  constexpr float kTolerance = 5.0e-6f;
  constexpr float kBias = 1.0e-4f;
  Scale s;
  // a limit that is not a finite number, or a range beyond the 32-bit reals,
  // has no scale
  if (max < min || n < 2 || !std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min)) {
    s.fault = 1;
    return s;
  }
  const float x = max == 0.0f ? 1.0f : std::fabs(max);
  if ((max - min) / x <= kTolerance) {
    if (max < 0.0f)
      max = 0.0f;
    else if (max == 0.0f)
      max = 1.0f;
    else
      min = 0.0f;
  }
  const float raw = (max - min) / float(n - 1);
  float t = raw;
  while (t < 1.0f) t *= 10.0f;
  while (t >= 10.0f) t /= 10.0f;
  float u = kUnit.back();
  for (float c : kUnit) {
    if (t - kBias <= c) {
      u = c;
      break;
    }
  }
  s.step = raw * u / t;
  const float w = s.step * float(n - 1);
  const float c = ((max + min - w) / s.step + 1.0f) * 0.5f;
  if (!(std::fabs(c) < 2.0e9f)) {  // steps beyond the 32-bit reals
    s = Scale{};
    s.fault = 1;
    return s;
  }
  int32_t i = int32_t(c - kBias);
  if (c < 0.0f) i -= 1;
  s.min = float(i) * s.step;
  if (min >= 0.0f && w >= max) s.min = 0.0f;
  s.max = s.min + w;
  if (max <= 0.0f && w >= -min) {
    s.min = -w;
    s.max = 0.0f;
  }
  return s;
}

void ticit(Axes& a) {
  ticks(kXRules, a.xmin, a.xmax, a.major_x, a.minor_x);
  a.ymax = round_up(a.ymax);
  ticks(kYRules, a.ymin, a.ymax, a.major_y, a.minor_y);
  a.zmax = round_up(a.zmax);
  ticks(kYRules, a.zmin, a.zmax, a.major_z, a.minor_z);
}

}  // namespace tovrin
