// The endogenous-outlier step: years in which a series departs from the
// residual chronology by more than 3.5 scales (standard deviations under the
// arithmetic mean, biweight scales under the robust one).
#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/stages.h"
#include "numerics/biwgt.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "timeseries/filters.h"

namespace tovrin {

namespace {

constexpr float kOutlierZ = 3.5f;

// Series j: deviations v = 1 + x - chronology in its years; a year whose
// z-score (v - mean) / scale exceeds 3.5 in size keeps v in the series
// matrix, every other year gets 1.0. The mean and the scale follow the mean
// type of the option table (arithmetic mean and standard deviation, or the
// biweight); a scale of 0, as a quantile mean gives, flags no year. While the
// release plots are on, the series' residuals with the chronology are drawn
// over its outliers and their response to the pooled model.
void mark_series(Run& run, int32_t j) {
  Tsi1& t = run.tsi1;
  const int32_t r0 = t.d(j, ify) - run.first_year;
  const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
  float* x = t.series(j) + r0;
  const std::size_t sn = std::size_t(std::max(n, 0));
  std::vector<float> outliers(sn, 1.0f);
  // the residuals as they were, and the deviations as the sample of the mean
  // with the mean's own work (the sample's weights)
  std::vector<float> residuals(sn), sample(sn), weights(sn);
  for (int32_t i = 0; i < n; ++i) {
    residuals[std::size_t(i)] = x[i];
    x[i] = 1.0f + x[i] - t.mean_curve[std::size_t(r0 + i)];
    sample[std::size_t(i)] = x[i];
  }
  const RobustMean m = biwgt(sample, weights, run.snap.mean_type(), run.units.console());
  const float mean = m.mean, scale = m.scale;
  for (int32_t i = 0; i < n; ++i) {
    const bool outlier = scale > 0.0f && std::abs((x[i] - mean) / scale) > kOutlierZ;
    if (outlier)
      outliers[std::size_t(i)] = x[i];
    else
      x[i] = 1.0f;
  }
  if (run.release_plot <= 0) return;
  const ArModel& pm = run.pooled;
  // the outliers' response to the pooled model (the filter's work beyond the years)
  std::vector<float> response(kFilterWork);
  commie2(outliers, response, {pm.coef.data(), std::size_t(pm.order)}, run.units.console());
  YearPlot yp;
  yp.y1 = residuals.data(), yp.y2 = t.mean_curve.data() + r0;
  yp.z1 = outliers.data(), yp.z2 = response.data();
  yp.counts = run.depth.data() + r0;
  yp.n = n, yp.first_year = t.d(j, ify), yp.variant = 2, yp.kind = 8;
  yp.name = t.ident(j).view();
  yp.upper_title = " residuals with mean", yp.lower_title = " endogenous outliers (>3.5 sd) with impulse response";
  yp.upper_xlabel = yp.lower_xlabel = "years", yp.ylabel = "indices (y)", yp.zlabel = "indices (z)";
  int32_t method = 0;
  crnplt1(yp, run.release_plot, method, run.units);
}

}  // namespace

void endogenous_outliers(Run& run) {
  static const Format kNoScale{"(/1x,'no scale under this mean type: no endogenous outliers flagged')"};
  Tsi1& t = run.tsi1;
  // a quantile mean has no scale to measure departures by
  if (run.snap.mean_type() < 0) {
    run.units.console().write(kNoScale, {});
    run.units.write(kReportUnit, kNoScale, {});
  }
  const int32_t plots = run.snap.plot_stand_dynamics();
  run.release_plot = plots;
  for (int32_t j = 1; j <= t.nc; ++j) mark_series(run, j);

  if (plots > 0) {
    // negative and positive outliers per year and their fractions of the
    // series present (0 in a year without series), for the plots
    const int32_t n = run.nyears;
    const std::size_t sn = std::size_t(std::max(n, 0));
    std::vector<int32_t> present(sn, 0);
    // minus the number of negative outliers, the number of positive ones, and their fractions
    std::vector<float> negative(sn, 0.0f), positive(sn, 0.0f), negative_fraction(sn), positive_fraction(sn);
    for (int32_t j = 1; j <= t.nc; ++j) {
      for (int32_t r = t.d(j, ify) - run.first_year; r <= t.d(j, ily) - run.first_year && r < n; ++r) {
        const float v = t.series(j)[r];
        ++present[std::size_t(r)];
        if (v > 1.0f) positive[std::size_t(r)] += 1.0f;
        if (v < 1.0f && v != kMissing) negative[std::size_t(r)] -= 1.0f;
      }
    }
    for (int32_t r = 0; r < n; ++r) {
      const float c = float(present[std::size_t(r)]);
      negative_fraction[std::size_t(r)] = c > 0.0f ? negative[std::size_t(r)] / c : 0.0f;
      positive_fraction[std::size_t(r)] = c > 0.0f ? positive[std::size_t(r)] / c : 0.0f;
    }
    t.mean_curve[0] = kMissing;
    crnplt3("endogenous outliers (>3.5 sd)", "years", "index units (y)", kEndogenousOutlierSeries, t, run.snap,
            run.cmd, run.units);
    YearPlot yp;
    yp.y1 = negative.data(), yp.y2 = positive.data();
    yp.z1 = negative_fraction.data(), yp.z2 = positive_fraction.data();
    yp.counts = run.depth.data();
    yp.n = n, yp.first_year = run.first_year, yp.variant = 2, yp.kind = 7;
    yp.name = run.cmd.name_view();
    yp.upper_title = " number of endogenous outliers (>3.5 sd)";
    yp.lower_title = " fraction of endogenous outliers (>3.5 sd)";
    yp.upper_xlabel = yp.lower_xlabel = "years", yp.ylabel = "number (y)", yp.zlabel = "fraction (z)";
    int32_t plot_on = plots, method = 0;
    crnplt1(yp, plot_on, method, run.units);
  }
  series_save(run, kSaveEndoOuts);
}

}  // namespace tovrin
