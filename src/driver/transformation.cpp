// The transformation stage: every series transformed, saved, and measured
// as a group.
#include <algorithm>
#include <string>
#include <vector>

#include "detrend/trnfrm.h"
#include "driver/groupstats.h"
#include "driver/stages.h"
#include "numerics/spline.h"
#include "plots/crnplt1.h"
#include "plots/power1.h"
#include "series/fmt.h"
#include "series/text.h"

namespace tovrin {

namespace {

// The lower title of the transformation plot, by option 3: the power
// transforms name their power.
std::string lower_title(int32_t option, float p) {
  static const Format kPower("(f5.2)");
  switch (option) {
    case 1: return " transformed series, ln(rt)";
    case 2: return " transformed series, ln(rt+1/6)";
    case 3: return " transformed series, inverse hypersine";
    case 4:
    case 5: {
      std::string power = kPower.write({p});
      if (!power.empty() && power.back() == '\n') power.pop_back();
      return " transformed series, p =" + power;
    }
    default: return "";
  }
}

// A smoothing spline of a tenth of the series' length (at least a year) for
// the plot; a series too short for one is shown as it stands.
void plot_spline(int32_t n, const float* y, float* smooth, Console& con) {
  spline_or_values(n, y, smooth, std::max(n / 10, 1), con);
}

}  // namespace

void transformation_plot(const TransformedSeries& s, int32_t& plot_on, Units& units) {
  const int32_t n = s.n;
  float* measured_spline = s.measured_spline;
  float* transformed_spline = s.transformed_spline;
  plot_spline(n, s.old, measured_spline, units.console());
  plot_spline(n, s.x, transformed_spline, units.console());
  const std::string name = without_blanks(s.id.view());
  const std::string lower = lower_title(s.option, s.p);
  YearPlot plot;
  plot.y1 = s.old;
  plot.y2 = measured_spline;
  plot.z1 = s.x;
  plot.z2 = transformed_spline;
  plot.n = n;
  plot.first_year = s.first;
  plot.kind = 2;
  plot.name = name;
  plot.upper_title = " original series";
  plot.lower_title = lower;
  plot.upper_xlabel = "years";
  plot.ylabel = "measurement (y)";
  plot.lower_xlabel = "years";
  plot.zlabel = "measurement (z)";
  int32_t method = 0;
  crnplt1(plot, plot_on, method, units);
}

void transform_charts(const Tsi2& t2, int32_t nc, const ICommands& ic, Units& units) {
  if (ic.plot_transform() == 1 || ic.summary_plots() == 2 || ic.summary_plots() == 3) power1(t2, nc, units);
}

void transformation_stage(Run& run) {
  static const Format kHeading{
      "(/t2,'|==================== transformed ','data statistical analyses ===================|')"};
  run.units.write(kReportUnit, kHeading, {});
  Units& units = run.units;
  // a series' sorted values, the work of its spread-versus-level test, and
  // the series as measured; the plot draws its splines into the first two
  std::vector<float> sorted(kMaxYears), spread_work(kMaxYears), measured(kMaxYears);
  trnfrm(run.tsi1, run.tsi2, sorted.data(), spread_work.data(), measured.data(), run.stats, run.snap, run.cmd,
         units, [&units](const TransformedSeries& s, int32_t& plot_on) { transformation_plot(s, plot_on, units); });
  transform_charts(run.tsi2, run.tsi1.nc, run.snap, units);
  run.transformed = true;
  series_save(run, kSaveTrn);
  series_plot(run, kPlotTrn);
  group_statistics(run, GroupStage::transformed);
}

}  // namespace tovrin
