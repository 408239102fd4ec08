// The raw, standard, residual and tov chronology steps with their bootstrap
// and write sub-steps.
#include "driver/chronsteps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "chronology/limits.h"
#include "chronology/robsum.h"
#include "detrend/trnfrm.h"
#include "driver/stages.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "plots/crnplt7.h"
#include "series/ask.h"
#include "series/crnwrite.h"
#include "series/fmt.h"
#include "series/stats.h"
#include "series/text.h"
#include "series/trrw.h"
#include "timeseries/acf.h"
#include "timeseries/filters.h"
#include "timeseries/memcof.h"

namespace tovrin {

namespace {

// What sets one chronology kind apart from the others.
struct KindInfo {
  char code;                    // chronology kind code handed to robsum
  YearColumn column;            // its year column
  std::string_view label;       // 8 characters, into columns 78-85 of the data title
  std::string_view stab_label;  // 13 characters, into columns 73-85 when stabilized
  std::string_view tag;         // header tag, columns 81-85 of each header line
  std::string_view word;        // kind word
  int crn_unit;                 // run-wide chronology file
  int err_unit;                 // run-wide error series file
  std::string_view suffix;      // bootstrap limits file
  std::string_view limits_head; // its header line
  std::string_view boot_upper;  // titles of the bootstrap plot
  std::string_view boot_lower;
  std::string_view boot_ylabel; // its axis labels
  std::string_view boot_zlabel;
  int32_t boot_variant;         // its plot variant
};

const KindInfo& info(CrnKind kind) {
  static const KindInfo kInfo[4] = {
      {'n', kRawColumn, " raw crn", " raw crn", "  raw", "raw", kRunWideFirst, kRunWideFirst + 5, "_raw_95%cl.txt",
       "  year    nc     raw    2.5%   97.5%     spl    2.5%   97.5%", " raw ring width bootstrap",
       " splined raw bootstrap", "measurements (y)", "measurements (z)", 1},
      {'s', kStdColumn, " std crn", " stab std crn", "  std", "std", kRunWideFirst + 1, kRunWideFirst + 6,
       "_std_95%cl.txt", "  year    nc     std    2.5%   97.5%     spl    2.5%   97.5%", " std ring width bootstrap",
       " splined std bootstrap", "indices (y)", "indices (z)", 2},
      {'r', kResColumn, " res crn", " stab res crn", "  res", "res", kRunWideFirst + 2, kRunWideFirst + 7,
       "_res_95%cl.txt", "  year    nc     res    2.5%   97.5%     spl    2.5%   97.5%",
       " res ring width bootstrap, before rewhitening", " splined res bootstrap, before rewhitening", "indices (y)",
       "indices (z)", 2},
      {' ', kTovColumn, " tov crn", " stab tov crn", "  tov", "tov", kRunWideFirst + 3, kRunWideFirst + 8,
       "_tov_95%cl.txt", "  year    nc     tov    2.5%   97.5%     spl    2.5%   97.5%", " tov ring width bootstrap",
       " splined tov bootstrap", "indices (y)", "indices (z)", 2},
  };
  return kInfo[static_cast<int>(kind)];
}

// Start of a chronology step: the stored kind code, the header lines as the
// raw-data stage left them, the heading, and the mean of the series into the
// kind's year column with the depth, segment lengths and ages.
void build(Run& run, CrnKind kind, const Format& heading) {
  const KindInfo& k = info(kind);
  const char code[2] = {k.code, ' '};
  run.cmd.set_in_code(std::string_view(code, 2));
  run.cmd.header = run.header_copy;
  run.units.write(kReportUnit, heading, {});
  // the scale per year (not kept) and the work of the mean: one year's
  // values, the report's tail, the biweight's sample and its work
  std::vector<float> scale(kMaxYears), values(kMaxYears), tail(kMaxYears), sample(kMaxYears), work(kMaxYears);
  const MeanSeries out{.depth = run.depth.data(),
                       .seg = run.tsi2.column(kSegmentColumn),
                       .age = run.tsi2.column(kAgeColumn),
                       .crn = run.tsi2.column(k.column),
                       .sd = scale.data(),
                       .se = run.se.data(),
                       .lo = run.lo.data(),
                       .hi = run.hi.data(),
                       .values = values.data(),
                       .tail = tail.data(),
                       .sample = sample.data(),
                       .work = work.data()};
  weights_plot(robsum(out, run.largest_mean, run.rbar, k.code, run.tsi1, run.snap, run.cmd, run.units, run.boot),
               run.cmd.name_view(), run.units);
}

// The splines of a chronology's bootstrap band (kMaxYears values each): of
// the chronology and of its lower and upper limits.
struct SplinedBand {
  std::vector<float> crn = std::vector<float>(kMaxYears, 0.0f);
  std::vector<float> lo = std::vector<float>(kMaxYears, 0.0f);
  std::vector<float> hi = std::vector<float>(kMaxYears, 0.0f);
};

// The bootstrap band over its splined version, over the years with limits,
// drawn when (12,2) is above 0; true when it was drawn.
bool boot_plot(Run& run, const KindInfo& k, const SplinedBand& splined) {
  const int32_t k0 = run.k0;
  const int32_t np = std::min(run.np, run.nyears - k0);
  if (run.snap.plot_bootstrap() <= 0 || np < 1) return false;
  const float* mean = run.tsi1.mean_curve.data() + k0;
  const float* spline = splined.crn.data() + k0;
  YearPlot p;
  p.y1 = mean;
  p.y2 = run.lo.data() + k0;
  p.y3 = run.hi.data() + k0;
  p.z1 = spline;
  p.z2 = splined.lo.data() + k0;
  p.z3 = splined.hi.data() + k0;
  p.counts = run.depth.data() + k0;
  p.n = np;
  p.first_year = run.first_plotted;
  p.variant = k.boot_variant;
  p.kind = 9;
  p.name = run.cmd.name_view();
  p.upper_title = k.boot_upper;
  p.lower_title = k.boot_lower;
  p.upper_xlabel = "years";
  p.ylabel = k.boot_ylabel;
  p.lower_xlabel = "years";
  p.zlabel = k.boot_zlabel;
  p.record = &run.record;
  int32_t method = 0;  // no curve on this plot
  crnplt1(p, run.plot_on, method, run.units);
  return true;
}

// The chronology in the mean curve, its limits and their splines, over the span.
LimitBand band(Run& run, SplinedBand& splined) {
  return LimitBand{run.first_year,    run.nyears,    run.tsi2.column(kDepthColumn), run.tsi1.mean_curve.data(),
                   run.lo.data(),     run.hi.data(), splined.crn.data(),            splined.lo.data(),
                   splined.hi.data()};
}

// The spline of the mean curve and those of the limits of the years k0+1 ..
// k0+np; the years without limits take the splined chronology as splined
// limits and the chronology as limits.
void boot_splines(Run& run, SplinedBand& splined, int32_t stiffness) {
  LimitBand b = band(run, splined);
  limit_splines(b, run.k0, run.np, run.no_limit.data(), stiffness, run.units);
}


// A year without series takes 1.0 in the chronology's column and in the mean
// curve; the other years copy the chronology into the mean curve.
void fill_mean_curve(Run& run, YearColumn column) {
  for (int32_t i = 1; i <= run.nyears; ++i) {
    const std::size_t r = std::size_t(i - 1);
    if (run.depth[r] == 0) run.tsi2.at(i, column) = 1.0f;
    run.tsi1.mean_curve[r] = run.tsi2.at(i, column);
  }
}

// Autoregressive fit of a chronology over the years with series (memcof1).
ArFit fit_chronology(Run& run, YearColumn column, OrderRule order) {
  const std::size_t n = std::size_t(std::max(run.nyears, 0));
  std::vector<float> forward(n), backward(n);  // the fit's prediction errors
  return memcof1({run.tsi2.column(column), n}, {run.depth.data(), n}, order, {forward, backward});
}

// The autocorrelation table of a chronology: title, lag heads, then acf,
// pacf and bounds of lags 1 to 10.
void acf_table(Run& run, YearColumn column, const Format& title, const Format& lags) {
  static const Format kAcf("(t2,'acf',t12,10f7.3)");
  static const Format kPacf("(t2,'pacf',t12,10f7.3)");
  static const Format kBounds("(t2,'95% c.l.',t12,10f7.3)");
  float ac[11], pac[11], bnd[11];
  acf1(run.tsi2.column(column), run.depth.data(), run.nyears, 10, ac, pac, bnd);
  Units& u = run.units;
  u.write(kReportUnit, title, {});
  u.write(kReportUnit, lags, {});
  u.write(kReportUnit, kAcf, {std::span<const float>(ac, 10)});
  u.write(kReportUnit, kPacf, {std::span<const float>(pac, 10)});
  u.write(kReportUnit, kBounds, {std::span<const float>(bnd, 10)});
}

// The model table of a chronology: title, heads, one line of order,
// r-squared and coefficients.
void model_table(Run& run, const ArFit& cm, const Format& title) {
  static const Format kHeads(
      "(/t2,'ord    rsq    t-1    t-2    t-3    ','t-4    t-5    t-6    t-7    t-8    t-9   t-10')");
  static const Format kLine("(t2,i2,1x,11f7.3)");
  Units& u = run.units;
  u.write(kReportUnit, title, {});
  u.write(kReportUnit, kHeads, {});
  u.write(kReportUnit, kLine, {cm.order, cm.rsq, std::span<const float>(cm.coef)});
}

}  // namespace

void weights_plot(const WeightsSummary& w, std::string_view name, Units& units) {
  // the title, the x axis (the regional curve runs along cambial age) and the
  // weight kind of each chronology kind
  struct Kind {
    char code;
    std::string_view title;
    int32_t plot_kind;
    std::string_view x_label;
  };
  static const Kind kKinds[4] = {
      {'n', " raw biweights (median,lower-hinge,maximum)", 1, "years"},
      {'s', " index biweights (median,lower-hinge,maximum)", 2, "years"},
      {'r', " residual biweights (median,lower-hinge,maximum)", 3, "years"},
      {'b', " rcs biweights (median,lower-hinge,maximum)", 4, "cambial age"},
  };
  if (!w.wanted) return;
  for (const Kind& k : kKinds) {
    if (k.code != w.kind) continue;
    const std::string base = base_name(name);
    crnplt7({w.median.data(), w.lower.data(), w.top.data(), w.n, w.first, base, k.title, k.x_label, "weights",
             k.plot_kind},
            units);
  }
}

bool spline_dialogue(Console& con, int32_t& stiffness) {
  static const Format kChange{"(/1x,'change the spline? y/<n>',t45,'==> ',$)"};
  static const Format kNew{"(1x,'enter the new spline smoothing in years',t45,'==> ',$)"};
  static const Format kTooStiff{"(/1x,'--> spline cutoff must be .ge. 5 years'/)"};
  if (!ask_yes(con, kChange)) return false;
  for (;;) {
    const int32_t v = ask_int(con, &kNew);
    if (v < 5) {
      con.write(kTooStiff, {});
      continue;
    }
    stiffness = v;
    return true;
  }
}

void boot_substep(Run& run, CrnKind kind) {
  static const Format kNoStiffness{
      "(/1x,'--> bootstrap spline stiffness of',i6,' years is not above 0: 20 years used')"};
  const KindInfo& k = info(kind);
  Units& units = run.units;
  Console& con = units.console();
  const int32_t n = run.nyears;

  // A stiffness that is no period in years (a log file may hold one) would
  // make every spline fail: take the usual 20 years and say so.
  if (run.snap.bootstrap_stiffness() <= 0) {
    con.write(kNoStiffness, {run.snap.bootstrap_stiffness()});
    units.write(kReportUnit, kNoStiffness, {run.snap.bootstrap_stiffness()});
    run.snap.bootstrap_stiffness() = 20;
  }
  int32_t stiffness = run.snap.bootstrap_stiffness();

  // The raw chronology fixes the years with limits: without the leading and
  // trailing years whose lower limit is 0 (no limit).
  if (kind == CrnKind::raw) {
    limit_run(run.lo.data(), n, run.k0, run.np);
    run.first_plotted = run.first_year + run.k0;
  }
  // The residual chronology as its bootstrap saw it: the tov limits are
  // moved from it, whatever the rewhitening does to the residual column.
  if (kind == CrnKind::residual) std::copy_n(run.tsi1.mean_curve.begin(), n, run.res_band_centre.begin());
  // The tov limits: the residual limits moved onto the tov chronology and
  // widened by f, lo := tov - f (res - lo), hi := tov + f (hi - res), in
  // every year of the span. A year the residual bootstrap left without
  // limits (its limits on its line) has none here either: both limits are
  // the tov value.
  if (kind == CrnKind::tov) {
    const float f = run.tov_factor;
    for (int32_t i = 0; i < n; ++i) {
      const std::size_t r = std::size_t(i);
      const float res = run.res_band_centre[r], tov = run.tsi1.mean_curve[r];
      run.lo[r] = tov - f * (res - run.lo[r]);
      run.hi[r] = tov + f * (run.hi[r] - res);
    }
  }
  // the years without limits, taken before the splines fill them in, so that
  // a redraw with another stiffness treats the same years
  for (int32_t i = 0; i < n; ++i) run.no_limit[std::size_t(i)] = run.lo[std::size_t(i)] == 0.0f;

  SplinedBand splined;
  for (;;) {
    boot_splines(run, splined, stiffness);
    const bool drawn = boot_plot(run, k, splined);
    if (kind != CrnKind::raw || !drawn) break;
    if (!spline_dialogue(con, stiffness)) break;
    run.snap.bootstrap_stiffness() = stiffness;  // the regional curve's band and the later ones use it
  }

  const std::string name = base_name(run.cmd.name_view()) + std::string(k.suffix);
  if (!write_limits(band(run, splined), k.limits_head, stiffness, name, units)) con.stop(" *** cannot create the file " + name);
}

void write_substep(Run& run, CrnKind kind) {
  static const Format kLine{"(a)"};
  const KindInfo& k = info(kind);
  Units& units = run.units;
  Commands& cmd = run.cmd;

  if (kind == CrnKind::raw) {
    const std::string base = base_name(cmd.name_view());
    run.crn_ident.set(std::string_view(base).substr(0, std::min<std::size_t>(6, base.size())));
  }
  if (kind != CrnKind::raw && run.snap.stabilize() != 0)
    put_at(run.data_title.span(), 73, k.stab_label);
  else
    put_at(run.data_title.span(), 78, k.label);

  if (kind == CrnKind::tov) {
    // the depths of the depth column; errors scaled as the limits were widened
    const float scale = std::sqrt(run.pooled.vif);
    for (int32_t i = 0; i < run.nyears; ++i) {
      run.depth[std::size_t(i)] = int32_t(run.tsi2.at(i + 1, kDepthColumn));
      run.se[std::size_t(i)] *= scale;
    }
  }
  CrnWrite c;
  c.ident = run.crn_ident;
  c.first = run.first_year;
  c.n = run.nyears;
  c.values = run.tsi2.column(k.column);
  c.se = run.se.data();
  c.depth = run.depth.data();
  c.tag = k.tag;
  c.word = kind == CrnKind::raw && run.transformed ? std::string_view("trn") : k.word;
  c.crn_unit = k.crn_unit;
  c.err_unit = k.err_unit;
  write_chronology(c, cmd.header, cmd.out_code_view(), units);
}

void adjust_symmetry(Run& run, YearColumn column) {
  // the transformed copy, the level and spread lists and the best copy
  std::vector<float> trial(kMaxYears), levels(kMaxYears), spreads(kMaxYears), best(kMaxYears);
  symmetry(run.tsi2.column(column), trial.data(), levels.data(), spreads.data(), best.data(), run.nyears,
           run.depth.data());
}

void final_adjusted(Run& run, YearColumn column, int32_t wide_from) {
  static const Format kHeading{
      "(/t2,'|-------------------- final adjusted ','chronology statistics --------------------|')"};
  static const Format kHeads{
      "(/t3,'first    last    total    mean    stdrd    skew    ','kurtosis    mean    serial'"
      "/t4,'year    year    years   index     dev     coeff     ','coeff     sens     corr')"};
  static const Format kLine{"(i7,i8,i8,1x,2f8.3,f9.3,f11.3,f9.3,f9.3)"};
  static const Format kWideLine{"(i7,i8,i9,2f8.3,f9.3,f11.3,f9.3,f9.3)"};
  const int32_t n = run.nyears;
  float* chron = run.tsi2.column(column);
  adjust_symmetry(run, column);
  const Moments mo = moment1(counted(chron, n), counted(run.depth.data(), n));
  run.units.write(kReportUnit, kHeading, {});
  run.units.write(kReportUnit, kHeads, {});
  run.units.write(kReportUnit, n < wide_from ? kLine : kWideLine,
                  {run.first_year, run.last_year, n, mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
}

void raw_chronology(Run& run) {
  static const Format kHeading{
      "(/t2,'|======================== raw data ','chronology statistics ======================|')"};
  build(run, CrnKind::raw, kHeading);
  for (int32_t i = 1; i <= run.nyears; ++i) {
    run.tsi2.at(i, kDepthColumn) = float(run.depth[std::size_t(i - 1)]);
    run.tsi1.mean_curve[std::size_t(i - 1)] = run.tsi2.at(i, kRawColumn);
  }
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::raw);
  series_plot_with_mean(run, run.transformed ? kPlotTrnMean : kPlotRawMean);
  write_substep(run, CrnKind::raw);
}

void standard_chronology(Run& run) {
  static const Format kHeading{
      "(/t2,'|======================== standard ','chronology statistics ======================|')"};
  build(run, CrnKind::standard, kHeading);
  for (int32_t i = 1; i <= run.nyears; ++i) run.tsi2.at(i, kDepthColumn) = float(run.depth[std::size_t(i - 1)]);
  fill_mean_curve(run, kStdColumn);
  if (run.snap.transform() == 4) final_adjusted(run, kStdColumn, 1000);
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::standard);
  series_plot_with_mean(run, kPlotIndMean);
  write_substep(run, CrnKind::standard);
}

void residual_chronology(Run& run) {
  static const Format kHeading{
      "(/t2,'|======================== residual ','chronology statistics ======================|')"};
  static const Format kAcfTitle{
      "(/t2,'|---------- rewhitened chronology ','auto and partial autocorrelations -----------|')"};
  static const Format kLags{
      "(/t2,'lag',t16,'t-1    t-2    t-3    ','t-4    t-5    t-6    t-7    t-8    t-9   t-10')"};
  static const Format kModelTitle{
      "(/t2,'|----------------- rewhitened ','chronology autoregressive model -----------------|')"};
  build(run, CrnKind::residual, kHeading);
  fill_mean_curve(run, kResColumn);
  if (run.snap.transform() == 4) final_adjusted(run, kResColumn, 2000);
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::residual);

  // rewhitening by the chronology's own model of the pooled order
  const int32_t m = run.pooled.order + 1;
  const ArFit own = fit_chronology(run, kResColumn, {m, 1});
  if (own.order > 0) {
    const std::size_t n = std::size_t(std::max(run.nyears, 0));
    std::vector<float> filter_work(kFilterWork);
    albino1({run.tsi2.column(kResColumn), n}, {run.depth.data(), n}, filter_work, own.coef, run.units.console());
    fill_mean_curve(run, kResColumn);
    const int32_t plots = run.snap.summary_plots();
    if (plots == 1 || plots == 3)
      crnplt3("tree ring residuals with mean", "years", "indices (y)", kResidualSeries, run.tsi1, run.snap, run.cmd,
              run.units);
    acf_table(run, kResColumn, kAcfTitle, kLags);
    model_table(run, fit_chronology(run, kResColumn, {m, 1}), kModelTitle);
  }
  write_substep(run, CrnKind::residual);
}

void tov_chronology(Run& run) {
  static const Format kHeading{
      "(/t2,'|========================= tovrin ','chronology statistics =======================|')"};
  static const Format kGaussian{
      "(/t2,'|---------------- gaussian mean tovrin chronology ','statistics ------------------|')"};
  static const Format kRobust{
      "(/t2,'|----------------- robust mean tovrin chronology ','statistics -------------------|')"};
  static const Format kHeads{
      "(//t3,'first    last    total    mean    stdrd    skew    ','kurtosis    mean    serial'/t4,'year    year  "
      "  years   index     dev     coeff     ','coeff     sens     corr')"};
  static const Format kLine{"(i7,i8,i9,2f8.3,f9.3,f11.3,f9.3,f9.3)"};
  static const Format kAcfTitle{
      "(/t2,'|------------ tovrin chronology ','auto and partial autocorrelations -------------|')"};
  static const Format kLags{
      "(/t2,'lag',t16,'t-1    t-2    t-3    t-4    ','t-5    t-6    t-7    t-8    t-9   t-10')"};
  static const Format kModelTitle{
      "(/t2,'|------------------- tovrin chronology ','autoregressive model -------------------|')"};
  const int32_t n = run.nyears;
  float* tov = run.tsi2.column(kTovColumn);
  std::copy_n(run.tsi2.column(kResColumn), n, tov);
  run.units.write(kReportUnit, kHeading, {});
  const ArModel& pm = run.pooled;
  const std::size_t years = std::size_t(std::max(n, 0));
  std::vector<float> filter_work(kFilterWork);
  commie1({tov, years}, {run.depth.data(), years}, filter_work, {pm.coef.data(), std::size_t(pm.order)},
          run.units.console());
  fill_mean_curve(run, kTovColumn);
  if (run.snap.transform() == 4) adjust_symmetry(run, kTovColumn);
  run.tov_factor = 1.0f + std::sqrt(pm.vif - 1.0f);
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::tov);

  const Moments mo = moment1(counted(tov, n), counted(run.depth.data(), n));
  run.units.write(kReportUnit, run.snap.mean_type() == 1 ? kGaussian : kRobust, {});
  run.units.write(kReportUnit, kHeads, {});
  run.units.write(kReportUnit, kLine,
                  {run.first_year, run.first_year + n - 1, n, mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1});
  acf_table(run, kTovColumn, kAcfTitle, kLags);
  model_table(run, fit_chronology(run, kTovColumn, {11, 0}), kModelTitle);
  write_substep(run, CrnKind::tov);
}

}  // namespace tovrin
