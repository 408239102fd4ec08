// The stages of one data file after its set-up: the raw-data stage, the
// series save that every stage runs after it has changed the series, and the
// stages that follow.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/run.h"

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

// The raw-data stage: read the data file, fix the chronology span, align the
// series on its first year, name the chronology, complete the title and header
// lines, save the raw series, fill gaps and run the release detection.
void raw_stage(Run& run);

// The release-detection settings dialogue: window 5-50, percent growth change
// 5-200, standard-error threshold 0-5, prefilter "Y" or "N". Each question is
// asked until its answer is in range; "/" or end of input ends the program.
void release_settings(Console& con, int32_t& window, int32_t& percent, int32_t& se_limit, char& prefilter);

// The transformation stage (option 3 above 0): every series transformed, the
// transformed series saved; the raw chronology then carries the kind word "trn".
void transformation_stage(Run& run);

// The autoregression stage (option 9 above 0): the pooled model of all
// series, the per-series models that turn the indices into residual series,
// the save of the residuals, their plot and group statistics.
void autoregression_stage(Run& run);

// Endogenous outliers (option 20 above 0), after the residual chronology:
// in every series the years departing from the residual chronology by more
// than 3.5 biweight scales; the series matrix keeps their deviations (1.0 in
// the other years), counted per year and saved.
void endogenous_outliers(Run& run);

// The stages after the raw data, in their order, each when its options ask
// for it; then the year table and summary.
void later_stages(Run& run);

}  // namespace tovrin
