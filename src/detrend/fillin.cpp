// Gap filling from each series' growth trend and the site's robust chronology.
#include "detrend/fillin.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chronology/stabilize.h"
#include "numerics/biwgt.h"
#include "numerics/spl2w.h"
#include "series/ask.h"
#include "series/compact.h"
#include "series/stats.h"

namespace tovrin {

namespace {

constexpr int32_t kTrendStiffness = 20;  // years; the prompt names it as the default
constexpr int32_t kLongGap = 20;         // runs of more missing years are bridged by a line
constexpr int32_t kBridgeYears = 10;     // present years on each side that the line goes through
constexpr float kGapWeight = 999.0f;     // weight (as a standard deviation) of a missing year
constexpr int32_t kStabilizeStiffness = 50;

// One series in the matrix: its values from its first year on.
struct Series {
  float* x;
  int32_t n;
  int32_t first;
};

Series series_of(Tsi1& t, int32_t j) {
  const int32_t span_first = t.d(t.nc + 1, ify);
  return {t.series(j) + (t.d(j, ify) - span_first), t.d(j, ily) - t.d(j, ify) + 1, t.d(j, ify)};
}

// Mark the missing values of s with -9.99 (count 0, weight 999, year listed);
// the copy y takes every value, present ones with count 1 and weight 1.
void mark(Series s, bool zero_missing, int32_t* count, float* y, float* weight, std::vector<int32_t>& gaps) {
  gaps.clear();
  for (int32_t i = 0; i < s.n; ++i) {
    const bool missing = zero_missing ? s.x[i] <= 0.0f : s.x[i] < 0.0f;
    count[i] = missing ? 0 : 1;
    weight[i] = missing ? kGapWeight : 1.0f;
    if (missing) {
      s.x[i] = kMissing;
      gaps.push_back(s.first + i);
    }
    y[i] = s.x[i];
  }
}

// The stiffness question after a trend was shown: true with a new stiffness,
// false when the user accepts the trend. An answer that is not a positive
// integer asks again; "/" or end of input ends the program.
bool ask_stiffness(Console& con, int32_t& stiffness) {
  static const Format kPrompt(
      "(/1x,'the default setting is a 20 year'/1x,'spline for the low-frequency gap filling'"
      "/1x,'part. hit <ret> to accept and continue or'/1x,'enter in your new spline value',t45,'==> ',$)");
  for (;;) {
    con.write(kPrompt, {});
    Field<8> f;
    f.set(answer_line_stop(con));
    if (f.view().find_first_not_of(' ') == std::string_view::npos) return false;
    int32_t v = 0;
    if (read_answer_number(f.span(), v) && v >= 1) {
      stiffness = v;
      return true;
    }
  }
}

// The work series of the first pass (kMaxYears values each) and how it reads
// the series.
struct TrendWork {
  int32_t* count;     // 1 present, 0 missing; then work of the rounding
  float* y;           // the series marked and bridged
  float* trend;       // its trend
  float* weight;      // the weights of its spline
  bool zero_missing;  // a value at or below 0 is missing (transformed data)
  bool dialogue;      // the stiffness dialogue
};

// First pass over series j: mark, bridge, fit the trend (with the
// stiffness dialogue, each trend shown first, when asked for) and keep it,
// rounded as a compact record stores it.
void trend_of(Tsi1& t, int32_t j, const TrendWork& w, std::vector<int32_t>& gaps, float* kept,
              const std::function<void(const GapSeries&)>& show, Units& units) {
  Console& con = units.console();
  int32_t* count = w.count;
  float* y = w.y;
  float* trend = w.trend;
  float* weight = w.weight;
  const Series s = series_of(t, j);
  gaps.clear();
  if (s.n < 1) return;  // an empty series has no trend
  mark(s, w.zero_missing, count, y, weight, gaps);
  if (!gaps.empty()) bridge_long_gaps(y, weight, s.n, s.first, gaps);
  int32_t stiffness = kTrendStiffness;
  float p = 0.0f;
  spl2w(kMaxYears, s.n, y, weight, p, trend, stiffness, con);
  while (w.dialogue && !gaps.empty()) {
    show({t.ident(j), y, trend, s.n, s.first, gaps});
    if (!ask_stiffness(con, stiffness)) break;
    for (int32_t i = 0; i < s.n; ++i) weight[i] = std::sqrt(weight[i]);
    spl2w(kMaxYears, s.n, y, weight, p, trend, stiffness, con);
  }
  std::copy_n(trend, s.n, kept);
  compact_round(kept, count, s.n);
  std::fill_n(count, s.n, 1);
}

// The chronology of the second pass into chron (N years of the span): the
// biweight mean M of the series present each year, its ratio to a spline of
// N/3 years (1.0 without a mean), variance-stabilized with a 50-year spline.
// count receives the series per year; trend, weights are consumed.
void gap_chronology(const Tsi1& t, int32_t N, int32_t* count, float* chron, float* trend, float* weights,
                    Console& con) {
  std::vector<float> values(std::size_t(std::max(t.nc, 1))), wts(values.size());
  for (int32_t r = 1; r <= N; ++r) {
    int32_t k = 0;
    for (int32_t j = 1; j <= t.nc; ++j) {
      const float v = t.at(r, j);
      if (v != kMissing) values[std::size_t(k++)] = v;
    }
    count[r - 1] = k;
    chron[r - 1] = kMissing;
    if (k == 0) continue;
    const std::size_t sk = std::size_t(k);
    chron[r - 1] = biwgt({values.data(), sk}, {wts.data(), sk}, kBiweightMean, con).mean;
  }
  for (int32_t i = 0; i < N; ++i) weights[i] = count[i] > 0 ? 1.0f : kGapWeight;
  float p = 0.0f;
  spl2w(kMaxYears, N, chron, weights, p, trend, N / 3, con);
  for (int32_t i = 0; i < N; ++i) trend[i] = count[i] > 0 ? chron[i] / trend[i] : 1.0f;
  // a stabilization that fails leaves the ratios as they are
  std::copy_n(trend, N, chron);
  int32_t stiffness = kStabilizeStiffness;
  stabit(trend, weights, chron, count, N, stiffness, con);
}

// Second pass over one series: its missing years from the chronology in the
// spread and mean of its own ratios to the trend, everything times the
// trend. Returns the number of filled values raised to kSmallestWidth.
int32_t fill_series(Series s, const float* trend, const float* chron, int32_t* mask) {
  for (int32_t i = 0; i < s.n; ++i) mask[i] = chron[i] != kMissing ? 1 : 0;
  const Moments cm = moment1(counted(chron, s.n), counted(mask, s.n));
  const float cmean = cm.ave, csd = cm.sdev;
  int32_t ratios = 0;  // present values with a finite ratio to the trend
  // a present value whose ratio to the trend is not a number (a trend of 0
  // through a zero ring) keeps its value and has no part in the ratios
  std::vector<std::pair<int32_t, float>> as_is;
  for (int32_t i = 0; i < s.n; ++i) {
    mask[i] = s.x[i] != kMissing ? 1 : 0;
    if (!mask[i]) continue;
    const float r = s.x[i] / trend[i];
    if (!std::isfinite(r)) {
      as_is.emplace_back(i, s.x[i]);
      mask[i] = 0;
      s.x[i] = kMissing;
      continue;
    }
    s.x[i] = r, ++ratios;
  }
  const Moments rm = moment1(counted(s.x, s.n), counted(mask, s.n));
  for (const auto& [i, v] : as_is) mask[i] = 1;  // no gap: the value comes back below
  const float rmean = rm.ave, rsd = rm.sdev > 0.0f ? rm.sdev : 0.0f;
  int32_t raised = 0;
  for (int32_t i = 0; i < s.n; ++i) {
    const bool gap = mask[i] == 0;
    // without a ratio there is no mean and spread to fill from: the gap stays
    if (gap && chron[i] != kMissing && ratios > 0)
      s.x[i] = (csd > 0.0f ? (chron[i] - cmean) / csd : 0.0f) * rsd + rmean;
    if (s.x[i] == kMissing) continue;
    s.x[i] = s.x[i] * trend[i];
    if (gap && !(s.x[i] > 0.0f)) s.x[i] = kSmallestWidth, ++raised;
  }
  for (const auto& [i, v] : as_is) s.x[i] = v;
  return raised;
}

}  // namespace

// y = a + b year by least squares (pearsn1) over the present years among up
// to 10 on each side of a run of more than 20 missing years.
void bridge_long_gaps(float* y, float* weight, int32_t n, int32_t first, const std::vector<int32_t>& gaps) {
  const Series s{y, n, first};
  float px[2 * kBridgeYears], py[2 * kBridgeYears];
  int32_t pmask[2 * kBridgeYears];
  for (std::size_t g = 0; g < gaps.size();) {
    std::size_t e = g;
    while (e + 1 < gaps.size() && gaps[e + 1] == gaps[e] + 1) ++e;
    const int32_t start = gaps[g], end = gaps[e];
    g = e + 1;
    if (end - start + 1 <= kLongGap) continue;
    const int32_t before = std::min(kBridgeYears, start - s.first);
    const int32_t after = std::min(kBridgeYears, s.first + s.n - 1 - end);
    int32_t k = 0, present = 0;
    float sum = 0.0f;
    auto point = [&](int32_t year) {
      const float v = y[year - s.first];
      px[k] = float(year);
      py[k] = v;
      pmask[k] = v != kMissing ? 1 : 0;
      if (v != kMissing) sum += v, ++present;
      ++k;
    };
    for (int32_t yr = start - std::max(before, 0); yr < start; ++yr) point(yr);
    for (int32_t yr = end + 1; yr <= end + std::max(after, 0); ++yr) point(yr);
    if (present == 0) continue;
    float r = 0.0f, a = sum, b = 0.0f;
    if (present >= 2) pearsn1(px, py, pmask, k, r, a, b);
    for (int32_t yr = start; yr <= end; ++yr) {
      y[yr - s.first] = a + b * float(yr);
      weight[yr - s.first] = 1.0f;
    }
  }
}

// Pass 1 per series: mark, bridge runs > 20 years, trend T = weighted
// spline (20 years). Pass 2: M(t) biweight of the series present, S = spline
// of M (N/3 years), R = M / S, C = stabit(R, 50); per series the missing
// years get ((C - mean C) / sd C) sd r + mean r, r = x / T over the present
// years; then every value is multiplied by T.
int32_t fillin(Tsi1& t, int32_t* counts, float* w1, float* w2, float* w3, const ICommands& ic, Units& units,
               const GapPlotFn& plot) {
  Console& con = units.console();
  const int32_t nc = t.nc;
  const bool zero_missing = ic.transform() > 0;
  const bool dialogue = ic.interactive_detrend() == 1 || ic.interactive_detrend() == 3;
  const int32_t N = t.d(nc + 1, ily) - t.d(nc + 1, ify) + 1;

  // the trends of every series, in series order
  std::vector<std::size_t> at(std::size_t(nc) + 1, 0);
  for (int32_t j = 1; j <= nc; ++j) at[std::size_t(j)] = at[std::size_t(j - 1)] + std::size_t(series_of(t, j).n);
  std::vector<float> trends(std::max<std::size_t>(at[std::size_t(nc)], 1));
  std::vector<std::vector<int32_t>> gaps(static_cast<std::size_t>(nc));

  int32_t plot_on = ic.plot_gaps();
  auto show = [&](const GapSeries& s) {
    if (plot) plot(s, plot_on);
  };
  const TrendWork work{counts, w1, w2, w3, zero_missing, dialogue};
  for (int32_t j = 1; j <= nc; ++j)
    trend_of(t, j, work, gaps[std::size_t(j - 1)], trends.data() + at[std::size_t(j - 1)], show, units);

  gap_chronology(t, N, counts, w1, w2, w3, con);

  int32_t raised = 0;
  const int32_t span_first = t.d(nc + 1, ify);
  for (int32_t j = 1; j <= nc; ++j) {
    const Series s = series_of(t, j);
    const float* trend = trends.data() + at[std::size_t(j - 1)];
    raised += fill_series(s, trend, w1 + (s.first - span_first), counts);
    if (gaps[std::size_t(j - 1)].empty()) continue;
    if (dialogue && plot_on == 0) plot_on = 1;
    if (plot_on == 1 && plot) plot({t.ident(j), s.x, trend, s.n, s.first, gaps[std::size_t(j - 1)]}, plot_on);
  }
  return raised;
}

}  // namespace tovrin
