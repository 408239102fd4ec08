// The stages of one data file after its set-up: the raw-data stage, the
// series save that every stage runs after it has changed the series, and the
// stages that follow.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "detrend/fillin.h"
#include "detrend/trnfrm.h"
#include "driver/run.h"
#include "timeseries/armod.h"
#include "timeseries/nowacki.h"
#include "timeseries/pool.h"
#include "timeseries/sfreq.h"

namespace tovrin {

// What the series save of one stage writes: the file suffix, the tag put into
// each of the three header lines (the text `tag` from column `tag_column` on;
// a trailing blank in `tag` clears column 85), the kind word handed to `sis`
// and whether columns 73-85 of the data title are blanked first.
struct SaveStage {
  std::string_view suffix;
  int tag_column;
  std::string_view tag;
  std::string_view kind;
  bool blank_title;
};

inline constexpr SaveStage kSaveRaw{"_raw.txt", 81, "  raw", "raw", false};
inline constexpr SaveStage kSaveGap{"_gap.txt", 81, "  gap", "gap", false};
inline constexpr SaveStage kSaveTrn{"_trn.txt", 81, "  trn", "trn", false};
inline constexpr SaveStage kSaveInd1{"_ind1.txt", 80, " ind1 ", "ind", true};
inline constexpr SaveStage kSaveInd2{"_ind2.txt", 80, " ind2 ", "ind", true};
inline constexpr SaveStage kSaveRcsInd2{"_rcs_ind2.txt", 81, " rcs ", "ind", true};
inline constexpr SaveStage kSaveRes{"_res.txt", 81, "  res", "res", true};
inline constexpr SaveStage kSaveEndoOuts{"_endo_outs.txt", 81, " eout", "out", true};
inline constexpr SaveStage kSaveAutoOuts{"_auto_outs.txt", 81, " aout", "out", false};

// Save every series of the stage (those whose ics is 1) to base name + the
// stage's suffix on the work unit, in the layout of option 18; layouts 1 to 3
// get the three header lines with the stage's tag first. Does nothing when
// option 18 (of the snapshot) is 0 or below.
void series_save(Run& run, const SaveStage& stage);

// What the plot of all series of one stage shows: its title, axis labels
// and series kind (plots/crnplt3.h). Each stage has a plain plot and, in its
// chronology step, a plot with the chronology as mean.
struct PlotStage {
  std::string_view title;
  std::string_view xlabel;
  std::string_view ylabel;
  int32_t kind;
};

inline constexpr PlotStage kPlotRaw{"tree ring measurements", "years", "measurements (y)", 1};
inline constexpr PlotStage kPlotRawMean{"tree ring measurements with mean", "years", "measurements (y)", 1};
inline constexpr PlotStage kPlotTrn{"transformed measurements", "years", "measurements (y)", 2};
inline constexpr PlotStage kPlotTrnMean{"transformed measurements with mean", "years", "measurements (y)", 2};
inline constexpr PlotStage kPlotInd{"tree ring indices", "years", "indices (y)", 3};
inline constexpr PlotStage kPlotIndMean{"tree ring indices with mean", "years", "indices (y)", 2};
inline constexpr PlotStage kPlotRes{"tree ring residuals", "years", "indices (y)", 4};
inline constexpr PlotStage kPlotResMean{"tree ring residuals with mean", "years", "indices (y)", 4};

// The plot sub-step of a stage, when option 19 asks for plots of all series
// (1 or 3). The plain plot is drawn only without mean chronologies (option
// 12 is 0), with no mean curve; with them the chronology step draws the plot
// with its chronology as mean instead (series_plot_with_mean).
void series_plot(Run& run, const PlotStage& stage);
void series_plot_with_mean(Run& run, const PlotStage& stage);

// The raw-data stage: read the data file, fix the chronology span, align the
// series on its first year, name the chronology, complete the title and header
// lines, save the raw series, fill gaps and run the release detection.
void raw_stage(Run& run);

// The gap-filling plot of one series: its values and in-filled growth trend
// with its gap years marked, named by its identifier with the blanks
// squeezed out; plot_on becomes 0 when the user wants no more plots.
void gap_plot(const GapSeries& s, int32_t& plot_on, Units& units);

// The release-detection plot of one series' running means (when there are
// any and the plot-on flag is above 0), by the method of option 20; the flag
// becomes 0 when the user wants no more plots.
void release_plot(const RunningMeans& r, const ReleaseSettings& s, int32_t method, const Ident& id, int32_t& plot_on,
                  Units& units);

// The release-detection settings dialogue: window 5-50, percent growth change
// 5-200, standard-error threshold 0-5, prefilter "Y" or "N". Each question is
// asked until its answer is in range; "/" asks again, end of input ends the
// program.
void release_settings(Console& con, int32_t& window, int32_t& percent, int32_t& se_limit, char& prefilter);

// The transformation stage (option 3 above 0): every series transformed, the
// transformed series saved; the raw chronology then carries the kind word "trn".
void transformation_stage(Run& run);
// The plot of one transformed series: the series as measured and as
// transformed, each with its spline of a tenth of its length (into the work
// series), in a two-panel year plot; plot_on becomes 0 when the user wants no
// more plots.
void transformation_plot(const TransformedSeries& s, int32_t& plot_on, Units& units);
// The transform statistics charts of the nc series (year columns 1 to 5 of
// t2), with the plot flag of option 3 or summary plots 2 or 3.
void transform_charts(const Tsi2& t2, int32_t nc, const ICommands& ic, Units& units);

// The autoregression stage (option 9 above 0): the pooled model of all
// series, the per-series models that turn the indices into residual series,
// the save of the residuals, their plot and group statistics.
void autoregression_stage(Run& run);
// What the autoregression stage does while armod runs: the plot of each
// series' outliers, then, with the ratio series in the series matrix, their
// plot (option (11,2) above 0 or any summary plots) and save_ratios (option
// 18 above 0).
ArmodSteps ar_outlier_steps(const Tsi1& t, const ICommands& ic, const Commands& cmd, Units& units,
                            std::function<void()> save_ratios);
// After a robust autoregression (option 9 of 2 or 3): the plot of the number
// and fraction of ar outliers per year (kNegOutlierColumn to
// kPosOutlierPctColumn, nyears from
// year `first`) under the data file's name, when the outlier plots are wanted.
void ar_outlier_counts(const Tsi2& y, int32_t nyears, int32_t first, const ICommands& ic, std::string_view name,
                       Units& units);
// The chart of the pooled model under the data file's name, over the n years
// of the span, when option 19 is 2 or 3 or the plot flag (10,2) is 1.
void pooled_chart(const PooledFit& fit, int32_t n, const ICommands& ic, std::string_view name, Units& units);

// Endogenous outliers (option 20 above 0), after the residual chronology:
// in every series the years departing from the residual chronology by more
// than 3.5 scales of the option table's mean type; the series matrix keeps
// their deviations (1.0 in the other years), counted per year and saved.
void endogenous_outliers(Run& run);

// The stages after the raw data, in their order, each when its options ask
// for it; then the year table and summary.
void later_stages(Run& run);

// Year columns kDepthColumn to kRcsCurveColumn set to -9.99 over the years of
// the span (the autoregressive outlier counts after them are left as they are).
void clear_year_columns(Run& run);

// The end of the stage sequence: the closing line of the main report, the
// year table and the summary, in this order.
void year_table_and_summary(Run& run);
// The boxed closing line of the main report.
void close_report(Run& run);
// The year table on its unit (option 12 not 0, option 9 above 0): header and
// one TAB-separated row per year of the span; 6, 10, 11 or 15 columns after
// the year and the sample depth, by options 4 (-2: regional curve columns)
// and 9 (2 or 3: outlier counts).
void year_table(Run& run);
// The summary plots by option 19 (and option (16,3) for running rbar): the
// chronologies, segment length and age, and the running rbar and EPS of each
// stage's table; and the spectra of the standard, residual and tov
// chronologies (options 4 and 12 not 0) into base name + "_spectra.txt".
void summary(Run& run);
// The spectra plot of the chronologies (summary plot option 2 or 3), on a
// log10 power scale when every power is above 0; none without spectra.
void spectra_plot(const Spectra& s, int32_t plot_option, Units& units);

}  // namespace tovrin
