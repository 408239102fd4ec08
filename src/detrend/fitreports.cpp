// Series statistics after a detrending and the block-mean text plot.
#include "detrend/fitreports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "series/stats.h"
#include "series/summary.h"

namespace tovrin {

void sstat(const Tsi1& t, SeriesStats& stats, int32_t nc, Units& units, int32_t unit,
           int32_t printout) {
  static const Format kTitle{
      "(/t2,'|-------------------- statistics of ','single tree-ring series -------------------|')"};
  static const Format kHead{
      "(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')"};
  static const Format kRow{"(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)"};
  static const Format kSummary{
      "(/t2,'|---------------- summary of single ','tree-ring series statistics ---------------|'/)"};
  auto at = [&](int row, int col) -> float& { return stats.at(row, col); };

  if (printout > 1) units.write(unit, kTitle, {});
  const int32_t first = t.d(nc + 1, ify);
  for (int32_t j = 1; j <= nc; ++j) {
    const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    const float* x = t.series(j) + (t.d(j, ify) - first);
    const Moments mo = moment(counted(x, n));
    at(j, 1) = float(n);
    at(j, 2) = mo.ave;
    at(j, 3) = mo.sdev;
    at(j, 4) = mo.skew;
    at(j, 5) = mo.curt;
    at(j, 6) = mo.sens;
    at(j, 7) = mo.ac1;
    if (printout > 1) {
      if (j == 1 || j % 20 == 0) units.write(unit, kHead, {});
      units.write(unit, kRow,
                  {j, t.ident(j), t.d(j, ify), t.d(j, ily), n, mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
    }
  }
  if (nc <= 1) return;

  units.write(unit, kSummary, {});
  // each column's values in ascending order, for the rows below the summary
  std::vector<float> sorted(7 * std::size_t(nc));
  for (int k = 1; k <= 7; ++k) {
    float* s = sorted.data() + std::size_t(k - 1) * std::size_t(nc);
    std::copy_n(stats.column(k), nc, s);
    qcksrt(nc, s);
  }
  std::vector<float> work(2 * std::size_t(kMaxSeries));
  std::vector<int32_t> mask(kMaxSeries);
  summarize(stats, nc, work.data(), mask.data());
  for (int k = 1; k <= 7; ++k) {
    const float* s = sorted.data() + std::size_t(k - 1) * std::size_t(nc);
    for (int32_t i = 8; i < nc; ++i) stats.column(k)[i] = s[i];
  }
  summary_rows(stats, units, unit);
}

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
