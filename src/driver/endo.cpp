// The endogenous-outlier step: years in which a series departs from the
// residual chronology by more than 3.5 robust standard deviations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chronology/biwgt.h"
#include "driver/pending.h"
#include "driver/stages.h"

namespace tovrin {

namespace {

constexpr float kOutlierZ = 3.5f;

// Series j: deviations v = 1 + x - chronology in its years; a year whose
// biweight z-score (v - mean) / scale exceeds 3.5 in size keeps v in the
// series matrix, every other year gets 1.0. The biweight is used whatever
// the mean type; a scale of 0 flags no year.
void mark_series(Run& run, int32_t j, const ICommands& biweight) {
  Tsi1& t = run.tsi1;
  const int32_t r0 = t.d(j, ify) - run.first_year;
  const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
  float* x = t.series(j) + r0;
  for (int32_t i = 0; i < n; ++i) {
    x[i] = 1.0f + x[i] - t.mean_curve[std::size_t(r0 + i)];
    run.work4[std::size_t(i)] = x[i];
  }
  float mean = 0.0f, scale = 0.0f, se = 0.0f, vr = 0.0f;
  int32_t iter = 0;
  biwgt(run.work4.data(), run.work5.data(), 7.5f, n, mean, scale, se, vr, iter, run.work6.data(), biweight,
        run.units.console());
  for (int32_t i = 0; i < n; ++i) {
    const bool outlier = scale > 0.0f && std::abs((x[i] - mean) / scale) > kOutlierZ;
    if (!outlier) x[i] = 1.0f;
  }
}

}  // namespace

void endogenous_outliers(Run& run) {
  Tsi1& t = run.tsi1;
  const int32_t plots = run.snap.plot_stand_dynamics();
  ICommands biweight = run.icom;
  biweight.mean_type() = 2;
  // PLACEHOLDER: the per-series plot of the residuals with the chronology and
  // of the outliers with their impulse response comes with the plot routines.
  if (plots > 0) stage_pending(run, "per-series endogenous outlier plots");
  for (int32_t j = 1; j <= t.nc; ++j) mark_series(run, j, biweight);

  if (plots > 0) {
    // negative and positive outliers per year and their fractions of the
    // series present (0 in a year without series), for the plots
    const int32_t n = run.nyears;
    std::vector<int32_t> present(std::size_t(std::max(n, 0)), 0);
    std::fill_n(run.work1.begin(), n, 0.0f);
    std::fill_n(run.work3.begin(), n, 0.0f);
    for (int32_t j = 1; j <= t.nc; ++j) {
      for (int32_t r = t.d(j, ify) - run.first_year; r <= t.d(j, ily) - run.first_year && r < n; ++r) {
        const float v = t.series(j)[r];
        ++present[std::size_t(r)];
        if (v > 1.0f) run.work3[std::size_t(r)] += 1.0f;
        if (v < 1.0f && v != kMissing) run.work1[std::size_t(r)] -= 1.0f;
      }
    }
    for (int32_t r = 0; r < n; ++r) {
      const float c = float(present[std::size_t(r)]);
      run.work4[std::size_t(r)] = c > 0.0f ? run.work1[std::size_t(r)] / c : 0.0f;
      run.work5[std::size_t(r)] = c > 0.0f ? run.work3[std::size_t(r)] / c : 0.0f;
    }
    t.mean_curve[0] = kMissing;
    // PLACEHOLDER: the plot of all outlier series and the count plot come with the plot routines.
    stage_pending(run, "endogenous outlier plots");
  }
  series_save(run, kSaveEndoOuts);
}

}  // namespace tovrin
