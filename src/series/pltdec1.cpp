// The block-mean text plot of a series with its growth curve and indices.
#include "series/pltdec1.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace tovrin {

namespace {

// Mean of the N values of block k (1-based) of x.
float block_mean(const float* x, int32_t k, int32_t N) {
  float s = 0.0f;
  for (int32_t i = (k - 1) * N; i < k * N; ++i) s += x[i];
  return s / float(N);
}

// Position of v on a strip that starts at `start` with scale s; the strip's
// start when the scale is 0 (all block means equal), and never outside the strip.
int32_t strip_position(float v, float lo, float s, float offset, int32_t start, int32_t end) {
  if (!(s > 0.0f)) return start;
  const float p = (v - lo) / s + offset;
  if (!(p >= float(start))) return start;
  if (p >= float(end + 1)) return end;
  return int32_t(p);
}

}  // namespace

void pltdec1(const float* y, const float* curve, const float* index, int32_t n,
             int32_t first_year, int32_t N, Units& units, int32_t unit, int32_t mode,
             int32_t flag) {
  static const Format kHead1{
      "(/t10,'***',i3,'-year means of ','measurements, curve fit (x), and indices ***')"};
  static const Format kHead2{"(/t9,'msmt curve',t55,'index')"};
  static const Format kHead3{"('  year',2(' means'),t55,'means'/)"};
  static const Format kRow{"(t2,i5,2f6.2,t54,f6.2,t21,33a1,t62,21a1)"};

  int32_t out;
  if (mode < 5)
    out = unit;
  else if (flag == 2)
    out = kConsoleUnit;
  else
    return;

  units.write(out, kHead1, {N});
  units.write(out, kHead2, {});
  units.write(out, kHead3, {});

  const int32_t y0 = (first_year / N) * N;
  int32_t blocks = (n + first_year - y0) / N;
  if ((n + first_year - y0) % N == 0) --blocks;
  if ((first_year + n - 1) % 10 == 0) --blocks;
  // a block that would reach past n ends the list
  if (blocks > n / N) blocks = n / N;
  if (blocks < 0) blocks = 0;

  float ymax = -999999.0f, ymin = 999999.0f, imax = -999999.0f, imin = 999999.0f;
  for (int32_t k = 1; k <= blocks; ++k) {
    const float ym = block_mean(y, k, N);
    const float cm = block_mean(curve, k, N);
    const float im = block_mean(index, k, N);
    ymax = std::max({ymax, ym, cm});
    ymin = std::min({ymin, ym, cm});
    imax = std::max(imax, im);
    imin = std::min(imin, im);
  }
  const float sy = (ymax - ymin) * 0.03125f;
  const float si = (imax - imin) / 20.0f;

  std::array<char, 54> line;
  std::array<std::string_view, 54> cells;
  for (std::size_t p = 0; p < 54; ++p) cells[p] = std::string_view(&line[p], 1);
  for (int32_t k = 1; k <= blocks; ++k) {
    const float ym = block_mean(y, k, N);
    const float cm = block_mean(curve, k, N);
    const float im = block_mean(index, k, N);
    const int32_t label = y0 + (k - 1) * N;
    const int32_t tens = (label / 10) % 10;
    const char digit = tens >= 0 ? char('0' + tens) : '*';  // a year before 0 has no digit
    line.fill(' ');
    // the index value 1.0, left out when it lies off the index strip
    if (si > 0.0f) {
      const float p = (1.0f - imin) / si + 34.5f;
      if (p >= 34.0f && p < 55.0f) line[std::size_t(p) - 1] = '|';
    }
    line[std::size_t(strip_position(im, imin, si, 34.5f, 34, 54)) - 1] = digit;
    const int32_t py = strip_position(ym, ymin, sy, 1.5f, 1, 33);
    line[std::size_t(py) - 1] = digit;
    const int32_t pc = strip_position(cm, ymin, sy, 1.5f, 1, 33);
    if (pc != py) line[std::size_t(pc) - 1] = 'x';
    const std::span<const std::string_view> left(cells.data(), 33), right(cells.data() + 33, 21);
    units.write(out, kRow, {label, ym, cm, im, left, right});
  }
}

}  // namespace tovrin
