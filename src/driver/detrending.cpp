// The detrending stage: one or two detrending passes over every series.
#include "driver/detrending.h"

#include <algorithm>

#include "detrend/detrend.h"
#include "driver/pending.h"
#include "driver/stages.h"
#include "series/fmt.h"

namespace tovrin {

void detrending_stage(Run& run) {
  static const Format kHeading{
      "(/t2,'|================== detrended data ','curve fits and statistics ==================|')"};
  static const Format kFirst{
      "(/t2,'|------------------------ results ','of first detrending -------------------------|')"};
  static const Format kSecond{
      "(/t2,'|------------------------ results ','of second detrending ------------------------|')"};
  Units& units = run.units;
  Tsi1& t = run.tsi1;

  run.icom.pass = 0;
  if (run.snap.curve_option(1) == 0) return;
  units.write(kReportUnit, kHeading, {});
  if (run.snap.curve_option(1) == -2) {
    stage_pending(run, "regional curve standardization");
    return;
  }

  for (int32_t pass = 1; pass <= 2; ++pass) {
    const int32_t method = run.snap(pass == 1 ? 4 : 5, 1);
    units.write(kReportUnit, pass == 1 ? kFirst : kSecond, {});
    run.cmd.header = run.header_copy;
    run.icom.pass = pass;
    const DetrendWork work{.curve = run.curve.data(),
                           .measured = run.work1.data(),
                           .fit = run.work3.data(),
                           .start_curve = run.work4.data(),
                           .plot_curve = run.work5.data(),
                           .record = run.record.data(),
                           .ints = run.iwork2.data()};
    detrend(work, run.stats, t, run.icom, run.cmd, units);

    // the detail file gives the series their first years back
    if (method == -1) run.first_differenced = true;

    // First differences: the pass moved the span's first year up when no
    // series keeps it; the span and the raw chronology follow.
    if (method == -1 && t.nc > 0 && t.d(t.nc + 1, ify) > run.first_year) {
      run.first_year += 1;
      run.nyears -= 1;
      t.d(t.nc + 1, ify) = run.first_year;
      float* raw = run.tsi2.column(4);
      std::copy(raw + 1, raw + 1 + std::max(run.nyears, 0), raw);
    }

    // PLACEHOLDER: the plot of the indices comes with the plot routines.
    if ((run.snap.summary_plots() == 1 || run.snap.summary_plots() == 3) && run.snap.mean_type() == 0)
      stage_pending(run, "detrended-index plot");
    series_save(run, pass == 1 ? kSaveInd1 : kSaveInd2);
    if (pass == 1 && run.snap.curve_option(2) == 0) break;
  }
  // PLACEHOLDER: the detrended-data group statistics come with rbar and the common period analysis.
  if (t.nc > 1) stage_pending(run, "detrended-data group statistics (rbar, common period analysis, running rbar)");
}

}  // namespace tovrin
