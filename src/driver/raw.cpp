// The raw-data stage: every series of the data file read, aligned on the
// first year of the chronology span and saved; gaps filled; growth releases
// looked for.
#include <algorithm>
#include <string>
#include <vector>

#include "detrend/fillin.h"
#include "driver/groupstats.h"
#include "driver/stages.h"
#include "plots/crnplt11.h"
#include "plots/crnplt5.h"
#include "series/ask.h"
#include "series/text.h"
#include "series/trread.h"
#include "timeseries/nowacki.h"

namespace tovrin {

namespace {

bool blank6(std::string_view s) { return s.substr(0, 6).find_first_not_of(' ') == std::string_view::npos; }

// A number question asked until the answer is an integer from lo to hi. An
// empty answer (or one starting with a blank) has no default here, and "/"
// is no exit here: both ask again. End of input ends the program.
int32_t ask_number(Console& con, const Format& prompt, int32_t lo, int32_t hi) {
  for (;;) {
    con.write(prompt, {});
    const std::string a = answer_line(con);
    if (a.empty() || a[0] == ' ') continue;
    Field<10> f;
    f.set(a);
    int32_t v = 0;
    if (read_answer_number(f.span(), v) && v >= lo && v <= hi) return v;
  }
}

// Growth-release detection of every series, with the settings dialogue after
// each one while release plots are shown.
void release_detection(Run& run) {
  static const Format kChange("(/1x,'change release detection settings? y/<n>',t45,'==> ',$)");
  Tsi1& t = run.tsi1;
  Console& con = run.units.console();
  // the series as searched, its window means, their standard errors and the
  // relative changes between windows
  std::vector<float> searched(kMaxYears), means(kMaxYears), errors(kMaxYears), changes(kMaxYears);
  run.release_plot = run.snap.plot_stand_dynamics();
  for (int32_t j = 1; j <= t.nc; ++j) {
    ReleaseSettings s{run.snap.release_window(), run.snap.release_percent(), run.snap.release_se(), 'N'};
    for (;;) {
      // the whole series afresh for every run, never one shortened by a prefilter
      int32_t first = t.d(j, ify);
      int32_t n = t.d(j, ily) - first + 1;
      const int32_t offset = first - run.first_year;
      std::copy_n(t.series(j) + offset, std::max(n, 0), searched.data());
      const RunningMeans r = nowacki(searched.data(), t.ident(j), first, n, s, means.data(), errors.data(),
                                     changes.data(), run.units);
      release_plot(r, s, run.snap.stand_dynamics(), t.ident(j), run.release_plot, run.units);
      if (run.release_plot <= 0) break;
      con.write(kChange, {});
      if (!answer_yes(con)) break;
      release_settings(con, s.window, s.percent, s.se_limit, s.prefilter);
    }
  }
}

}  // namespace

void gap_plot(const GapSeries& s, int32_t& plot_on, Units& units) {
  const std::string name = without_blanks(s.id.view());
  const GapPlot p{s.y, s.trend, s.n, s.first, name, s.gaps};
  crnplt5(p, plot_on, units);
}

void release_plot(const RunningMeans& r, const ReleaseSettings& s, int32_t method, const Ident& id, int32_t& plot_on,
                  Units& units) {
  if (r.windows < 1 || plot_on <= 0) return;
  const int32_t w = s.window;
  const ReleasePlotData d{r.x, r.m, r.se, r.m + w, r.se + w, r.g, r.first, r.n, r.changes, s, method, id};
  crnplt11(d, plot_on, units);
}

void release_settings(Console& con, int32_t& window, int32_t& percent, int32_t& se_limit, char& prefilter) {
  static const Format kWindow("(1x,'running mean window width (5-50)',t45,'==> ',$)");
  static const Format kPercent("(1x,'percent growth change threshold (5-200)',t45,'==> ',$)");
  static const Format kSe("(1x,'standard error threshold (0-5)',t45,'==> ',$)");
  static const Format kPrefilter("(1x,'prefilter with 3-point binomial? y/<n>',t45,'==> ',$)");
  const int32_t w = ask_number(con, kWindow, 5, 50);
  const int32_t p = ask_number(con, kPercent, 5, 200);
  const int32_t s = ask_number(con, kSe, 0, 5);
  char f = ' ';
  while (f == ' ') {
    con.write(kPrefilter, {});
    const std::string a = answer_line(con);
    const char c = a.empty() ? ' ' : a[0];
    if (c == ' ' || c == 'n' || c == 'N') f = 'N';
    if (c == 'y' || c == 'Y') f = 'Y';
  }
  window = w, percent = p, se_limit = s, prefilter = f;
}

void clear_year_columns(Run& run) {
  const int32_t rows = std::min(run.nyears, kMaxYears);
  for (int k = kDepthColumn; k <= kRcsCurveColumn && rows >= 1; ++k) std::fill_n(run.tsi2.column(k), rows, kMissing);
}

void raw_stage(Run& run) {
  static const Format kHeading(
      "(/t2,'|======================== raw data ','statistical analyses =======================|')");
  static const Format kFillNow("(/1x,'fill in missing data gaps now')");
  static const Format kRaised(
      "(/t2,'gap filling: ',i5,' filled values at or below 0 raised to the smallest ring width',f6.3)");
  Units& units = run.units;
  Tsi1& t = run.tsi1;

  units.write(kReportUnit, kHeading, {});
  run.first_differenced = false;
  run.transformed = false;
  run.runr_windows = 0;
  run.runr_counts.fill(0);
  run.rbar = 0.0f;
  // the scratch the data file is read through: one series' values and its
  // per-year integers (depths, then the gap mask)
  std::vector<float> read_values(kMaxYears);
  std::vector<int32_t> read_ints(kMaxYears);
  const DataFileRead read =
      trread(t, run.stats, run.data_title.span(), {read_values, read_ints}, units, run.snap, run.cmd);
  run.largest_mean = read.largest_mean;
  run.gap_series = read.gap_series;
  const int32_t nc = t.nc;
  for (int32_t j = 1; j <= nc; ++j) run.first_read[std::size_t(j - 1)] = t.d(j, ify);

  // the chronology span, and the year columns cleared over it
  run.first_year = t.d(nc + 1, ify);
  run.last_year = t.d(nc + 1, ily);
  run.nyears = run.last_year - run.first_year + 1;
  clear_year_columns(run);

  // every series moved so that row 1 is the first year of the span; from the
  // last value backwards, so that nothing is overwritten before it moved
  for (int32_t j = 1; j <= nc; ++j) {
    float* x = t.series(j);
    const int32_t length = t.d(j, ily) - t.d(j, ify) + 1;
    const int32_t offset = std::clamp(t.d(j, ify) - run.first_year, 0, kMaxYears);
    for (int32_t i = length; i >= 1; --i) x[offset + i - 1] = x[i - 1];
    std::fill_n(x, offset, kMissing);
  }

  const std::string base = base_name(run.cmd.name_view());
  run.crn_ident.set(std::string_view(base).substr(0, 6));

  // a title and three header lines for every file written later
  Field<85>& title = run.data_title;
  auto& h = run.cmd.header;
  if (blank6(title.view())) title.set(base + " -- no data title -- ");
  if (blank6(h[0].view())) {
    h[0].set(title.view().substr(0, 80));
    put_at(h[0].span(), 59, "1st itrdb line missing");
  }
  if (blank6(h[1].view())) {
    h[1].set(h[0].view().substr(0, 58));
    put_at(h[1].span(), 59, "2nd itrdb line missing");
  }
  if (blank6(h[2].view())) {
    h[2].set(h[0].view().substr(0, 58));
    put_at(h[2].span(), 59, "3rd itrdb line missing");
  }
  run.header_copy = h;

  series_save(run, kSaveRaw);

  if (run.gap_series > 0) {
    units.console().write(kFillNow, {});
    // the gap filling's work: per-year counts (a series' gap mask, then the
    // series per year), values, trend and spline weights
    std::vector<int32_t> gap_counts(kMaxYears);
    std::vector<float> gap_values(kMaxYears), gap_trend(kMaxYears), gap_weights(kMaxYears);
    const int32_t raised =
        fillin(t, gap_counts.data(), gap_values.data(), gap_trend.data(), gap_weights.data(), run.snap, units,
               [&units](const GapSeries& s, int32_t& plot_on) { gap_plot(s, plot_on, units); });
    if (raised > 0) units.write(kReportUnit, kRaised, {raised, kSmallestWidth});
    series_save(run, kSaveGap);
  }

  if (run.snap.stand_dynamics() > 1 && nc >= 1) release_detection(run);

  // the raw series plot and the raw-data group statistics
  series_plot(run, kPlotRaw);
  group_statistics(run, GroupStage::raw);
}

}  // namespace tovrin
