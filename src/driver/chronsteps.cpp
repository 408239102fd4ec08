// The raw and standard chronology steps with their bootstrap and write
// sub-steps.
#include "driver/chronsteps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "chronology/robsum.h"
#include "detrend/spline.h"
#include "detrend/trnfrm.h"
#include "driver/pending.h"
#include "options/wlf.h"
#include "plots/crnplt3.h"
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
  int column;                   // its year column
  std::string_view label;       // 8 characters, into columns 78-85 of the data title
  std::string_view stab_label;  // 13 characters, into columns 73-85 when stabilized
  std::string_view tag;         // header tag, columns 81-85 of each header line
  std::string_view word;        // kind word
  int crn_unit;                 // run-wide chronology file
  int err_unit;                 // run-wide error series file
  std::string_view suffix;      // bootstrap limits file
  std::string_view limits_head; // its header line
};

const KindInfo& info(CrnKind kind) {
  static const KindInfo kInfo[4] = {
      {'n', 4, " raw crn", " raw crn", "  raw", "raw", kRunWideFirst, kRunWideFirst + 5, "_raw_95%cl.txt",
       "  year    nc     raw    2.5%   97.5%     spl    2.5%   97.5%"},
      {'s', 5, " std crn", " stab std crn", "  std", "std", kRunWideFirst + 1, kRunWideFirst + 6,
       "_std_95%cl.txt", "  year    nc     std    2.5%   97.5%     spl    2.5%   97.5%"},
      {'r', 6, " res crn", " stab res crn", "  res", "res", kRunWideFirst + 2, kRunWideFirst + 7,
       "_res_95%cl.txt", "  year    nc     res    2.5%   97.5%     spl    2.5%   97.5%"},
      {' ', 7, " tov crn", " stab tov crn", "  tov", "tov", kRunWideFirst + 3, kRunWideFirst + 8,
       "_tov_95%cl.txt", "  year    nc     tov    2.5%   97.5%     spl    2.5%   97.5%"},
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
  const MeanSeries out{.depth = run.depth.data(),
                       .seg = run.tsi2.column(2),
                       .age = run.tsi2.column(3),
                       .crn = run.tsi2.column(k.column),
                       .sd = run.work4.data(),
                       .se = run.se.data(),
                       .lo = run.lo.data(),
                       .hi = run.hi.data(),
                       .values = run.work1.data(),
                       .tail = run.work3.data(),
                       .sample = run.work5.data(),
                       .work = run.work6.data()};
  robsum(out, run.largest_mean, run.rbar, k.code, run.tsi1, run.icom, run.cmd, run.units, run.boot);
}

// The bootstrap band over its splined version, drawn when plot_bootstrap() is above 0;
// true when it was drawn.
// PLACEHOLDER: the plot routines come later; until then no plot is drawn, and
// so the spline dialogue is not asked.
bool boot_plot(Run& run) {
  if (run.snap.plot_bootstrap() > 0) stage_pending(run, "bootstrap plot");
  return false;
}

// The splines of the mean curve into work series 1 and of the limits of the
// years k0+1 .. k0+np into work series 3 and 4; the years without limits take
// the splined chronology as splined limits and the chronology as limits.
void boot_splines(Run& run, int32_t stiffness) {
  Console& con = run.units.console();
  const int32_t n = run.nyears;
  float p = 0.0f;
  spline(n, run.tsi1.mean_curve.data(), run.work1.data(), p, stiffness, con);
  // the raw chronology's span of limits, kept within this chronology's years
  // (first differences make the later chronologies shorter)
  const int32_t k0 = run.k0;
  const int32_t np = std::min(run.np, n - k0);
  if (np > 0) {
    spline(np, run.lo.data() + k0, run.work3.data() + k0, p, stiffness, con);
    spline(np, run.hi.data() + k0, run.work4.data() + k0, p, stiffness, con);
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!run.no_limit[std::size_t(i)]) continue;
    run.work3[std::size_t(i)] = run.work4[std::size_t(i)] = run.work1[std::size_t(i)];
    run.lo[std::size_t(i)] = run.hi[std::size_t(i)] = run.tsi1.mean_curve[std::size_t(i)];
  }
}


// A year without series takes 1.0 in the chronology's column and in the mean
// curve; the other years copy the chronology into the mean curve.
void fill_mean_curve(Run& run, int column) {
  for (int32_t i = 1; i <= run.nyears; ++i) {
    const std::size_t r = std::size_t(i - 1);
    if (run.depth[r] == 0) run.tsi2.at(i, column) = 1.0f;
    run.tsi1.mean_curve[r] = run.tsi2.at(i, column);
  }
}

// Autoregressive fit of a chronology over the years with series (memcof1
// with highest order m and order-choice flag).
struct CrnModel {
  int32_t order = 0;
  float rsq = 0.0f;
  float coef[kMaxArOrder + 1]{};
};
CrnModel fit_chronology(Run& run, int column, int32_t m, int32_t flag) {
  CrnModel cm;
  float prev[kMaxArOrder + 1];
  memcof1(run.tsi2.column(column), run.depth.data(), run.nyears, m, cm.order, cm.rsq, cm.coef, flag,
          run.work1.data(), run.work3.data(), prev);
  return cm;
}

// The autocorrelation table of a chronology: title, lag heads, then acf,
// pacf and bounds of lags 1 to 10.
void acf_table(Run& run, int column, const Format& title, const Format& lags) {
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
void model_table(Run& run, const CrnModel& cm, const Format& title) {
  static const Format kHeads(
      "(/t2,'ord    rsq    t-1    t-2    t-3    ','t-4    t-5    t-6    t-7    t-8    t-9   t-10')");
  static const Format kLine("(t2,i2,1x,11f7.3)");
  Units& u = run.units;
  u.write(kReportUnit, title, {});
  u.write(kReportUnit, kHeads, {});
  u.write(kReportUnit, kLine, {cm.order, cm.rsq, std::span<const float>(cm.coef, std::size_t(cm.order))});
}

}  // namespace

bool spline_dialogue(Console& con, int32_t& stiffness) {
  static const Format kChange{"(/1x,'change the spline? y/<n>',t45,'==> ',$)"};
  static const Format kNew{"(1x,'enter the new spline smoothing in years',t45,'==> ',$)"};
  static const Format kTooStiff{"(/1x,'--> spline cutoff must be .ge. 5 years'/)"};
  std::string line;
  for (;;) {
    con.write(kChange, {});
    if (!con.get_line(line)) con.stop("", 0);  // end of input: as "/"
    const char c = line.empty() ? ' ' : line[0];
    if (c == ' ' || c == 'n' || c == 'N') return false;
    if (c == 'y' || c == 'Y') break;
  }
  for (;;) {
    con.write(kNew, {});
    if (!con.get_line(line)) con.stop("", 0);
    int32_t v = 0;
    if (read_ints(line, std::span<int32_t>(&v, 1)) != ReadOutcome::done) continue;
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
  static const Format kStiffness{"(i5)"};
  static const Format kHead{"(a60)"};
  static const Format kRow{"(2i6,6f8.3)"};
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
    run.icom.bootstrap_stiffness() = 20;
  }
  int32_t stiffness = run.snap.bootstrap_stiffness();

  // The raw chronology fixes the years with limits: without the leading and
  // trailing years whose lower limit is 0 (no limit).
  if (kind == CrnKind::raw) {
    int32_t lead = 0, trail = 0;
    while (lead < n && run.lo[std::size_t(lead)] == 0.0f) ++lead;
    while (trail < n && run.lo[std::size_t(n - 1 - trail)] == 0.0f) ++trail;
    run.k0 = lead;
    run.np = n - lead - trail;
    run.first_plotted = run.first_year + lead;
  }
  // The tov limits: the residual limits moved onto the tov chronology and
  // widened by f, lo := tov - f (res - lo), hi := tov + f (hi - res).
  if (kind == CrnKind::tov) {
    const float f = run.tov_factor;
    for (int32_t i = run.k0; i < n; ++i) {
      const std::size_t r = std::size_t(i);
      const float res = run.tsi2.at(i + 1, 6), tov = run.tsi1.mean_curve[r];
      run.lo[r] = tov - f * (res - run.lo[r]);
      run.hi[r] = tov + f * (run.hi[r] - res);
    }
  }
  // the years without limits, taken before the splines fill them in, so that
  // a redraw with another stiffness treats the same years
  for (int32_t i = 0; i < n; ++i) run.no_limit[std::size_t(i)] = run.lo[std::size_t(i)] == 0.0f;
  std::fill_n(run.work3.begin(), n, 0.0f);
  std::fill_n(run.work4.begin(), n, 0.0f);

  for (;;) {
    boot_splines(run, stiffness);
    if (kind != CrnKind::raw || !boot_plot(run)) break;
    if (!spline_dialogue(con, stiffness)) break;
    run.snap.bootstrap_stiffness() = stiffness;
    run.icom.bootstrap_stiffness() = stiffness;
  }

  Field<60> head;
  head.set(k.limits_head);
  const std::string s = kStiffness.write({stiffness});
  put_at(head.span(), 37, std::string_view(s).substr(0, 5));
  const std::string name = base_name(run.cmd.name_view()) + std::string(k.suffix);
  if (!units.create_output(kWorkUnit, name)) con.stop(" *** cannot create the file " + name);
  units.write(kWorkUnit, kHead, {head});
  for (int32_t i = 0; i < n; ++i) {
    const std::size_t r = std::size_t(i);
    units.write(kWorkUnit, kRow,
                {run.first_year + i, int32_t(run.tsi2.at(i + 1, 1)), run.tsi1.mean_curve[r], run.lo[r], run.hi[r],
                 run.work1[r], run.work3[r], run.work4[r]});
  }
  units.close(kWorkUnit, true);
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

  const std::string_view out_code = cmd.out_code_view();
  if (out_code != "cr") {
    for (auto& h : cmd.header) {
      put_at(h.span(), 81, k.tag);
      for (int u : {kCrnsUnit, kErrsUnit, k.crn_unit, k.err_unit}) units.write(u, kLine, {h});
    }
  }
  const std::string_view word = kind == CrnKind::raw && run.transformed ? std::string_view("trn") : k.word;
  if (kind == CrnKind::tov) {
    // the depths of year column 1; errors scaled as the limits were widened
    const float scale = std::sqrt(run.pooled.vif);
    for (int32_t i = 0; i < run.nyears; ++i) {
      run.depth[std::size_t(i)] = int32_t(run.tsi2.at(i + 1, 1));
      run.se[std::size_t(i)] *= scale;
    }
  }

  // one series each to the per-file and the run-wide file
  auto put = [&](float* values, std::string_view kw, int file_unit, int run_unit) {
    for (int u : {file_unit, run_unit}) {
      Ident id = run.crn_ident;
      int32_t first = run.first_year, count = run.nyears, counter = 0;
      Field<85> work;
      trrw(id, first, count, values, run.depth.data(), counter, units, u, 0, out_code, work.span(), kw,
           kMaxYears, cmd.header);
    }
  };
  put(run.tsi2.column(k.column), word, kCrnsUnit, k.crn_unit);
  put(run.se.data(), "err", kErrsUnit, k.err_unit);
}

void adjust_symmetry(Run& run, int column) {
  symmetry(run.tsi2.column(column), run.work1.data(), run.work3.data(), run.work4.data(), run.work5.data(),
           run.nyears, run.depth.data());
}

void final_adjusted(Run& run, int column, int32_t wide_from) {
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
  float ave, adev, sdev, var, skew, curt, sens, ac1;
  moment1(chron, run.depth.data(), n, ave, adev, sdev, var, skew, curt, sens, ac1);
  run.units.write(kReportUnit, kHeading, {});
  run.units.write(kReportUnit, kHeads, {});
  run.units.write(kReportUnit, n < wide_from ? kLine : kWideLine,
                  {run.first_year, run.last_year, n, ave, sdev, skew, curt, sens, ac1});
}

void raw_chronology(Run& run) {
  static const Format kHeading{
      "(/t2,'|======================== raw data ','chronology statistics ======================|')"};
  build(run, CrnKind::raw, kHeading);
  for (int32_t i = 1; i <= run.nyears; ++i) {
    run.tsi2.at(i, 1) = float(run.depth[std::size_t(i - 1)]);
    run.tsi1.mean_curve[std::size_t(i - 1)] = run.tsi2.at(i, 4);
  }
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::raw);
  // PLACEHOLDER: the plot of the series with the chronology as mean comes with the plot routines.
  if (run.snap.summary_plots() == 1 || run.snap.summary_plots() == 3) stage_pending(run, "series plot with the raw chronology");
  write_substep(run, CrnKind::raw);
}

void standard_chronology(Run& run) {
  static const Format kHeading{
      "(/t2,'|======================== standard ','chronology statistics ======================|')"};
  build(run, CrnKind::standard, kHeading);
  for (int32_t i = 1; i <= run.nyears; ++i) run.tsi2.at(i, 1) = float(run.depth[std::size_t(i - 1)]);
  fill_mean_curve(run, 5);
  if (run.snap.transform() == 4) final_adjusted(run, 5, 1000);
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::standard);
  // PLACEHOLDER: the plot of the indices with the chronology as mean comes with the plot routines.
  if (run.snap.summary_plots() == 1 || run.snap.summary_plots() == 3) stage_pending(run, "index plot with the standard chronology");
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
  fill_mean_curve(run, 6);
  if (run.snap.transform() == 4) final_adjusted(run, 6, 2000);
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::residual);

  // rewhitening by the chronology's own model of the pooled order
  const int32_t m = run.pooled.order + 1;
  const CrnModel own = fit_chronology(run, 6, m, 1);
  if (own.order > 0) {
    albino1(run.tsi2.column(6), run.depth.data(), run.filter_work.data(), run.nyears, own.order, own.coef,
            kFilterWork, run.units.console());
    fill_mean_curve(run, 6);
    const int32_t plots = run.snap.summary_plots();
    if (plots == 1 || plots == 3)
      crnplt3("tree ring residuals with mean", "years", "indices (y)", kResidualSeries, run.tsi1, run.icom, run.cmd,
              run.units);
    acf_table(run, 6, kAcfTitle, kLags);
    model_table(run, fit_chronology(run, 6, m, 1), kModelTitle);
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
  float* tov = run.tsi2.column(7);
  std::copy_n(run.tsi2.column(6), n, tov);
  run.units.write(kReportUnit, kHeading, {});
  const ArModel& pm = run.pooled;
  commie1(tov, run.depth.data(), run.filter_work.data(), n, pm.coef.data(), pm.order, kFilterWork,
          run.units.console());
  fill_mean_curve(run, 7);
  if (run.snap.transform() == 4) adjust_symmetry(run, 7);
  run.tov_factor = 1.0f + std::sqrt(pm.vif - 1.0f);
  if (run.snap.bootstrap_limits() == 1) boot_substep(run, CrnKind::tov);

  float ave, adev, sdev, var, skew, curt, sens, ac1;
  moment1(tov, run.depth.data(), n, ave, adev, sdev, var, skew, curt, sens, ac1);
  run.units.write(kReportUnit, run.snap.mean_type() == 1 ? kGaussian : kRobust, {});
  run.units.write(kReportUnit, kHeads, {});
  run.units.write(kReportUnit, kLine, {run.first_year, run.first_year + n - 1, n, ave, sdev, skew, curt, sens, ac1});
  acf_table(run, 7, kAcfTitle, kLags);
  model_table(run, fit_chronology(run, 7, 11, 0), kModelTitle);
  write_substep(run, CrnKind::tov);
}

}  // namespace tovrin
