// The group statistics of a stage: rbar of all series, the common period
// analysis, and running rbar and EPS with the stage's running-rbar file.
#pragma once

#include <cstddef>
#include <string>

#include "chronology/pca.h"
#include "driver/run.h"

namespace tovrin {

// The stages that report group statistics, numbered by their stage code.
enum class GroupStage : int { raw = 1, transformed = 2, detrended = 3, prewhitened = 4 };

// The stage's running-rbar table and count in Run (runr_tables, runr_counts).
inline std::size_t runr_index(GroupStage stage) { return std::size_t(static_cast<int>(stage) - 1); }

// Run after a stage has changed the series, when there is more than one
// series: rbar (kept in run.rbar for the next chronology); with both years of
// option 14 set, the tree numbers (the prewhitened stage keeps those of the
// stage before), the stage's heading and the common period analysis; with a
// running-rbar window, the running rbar into the stage's table and file when
// the span is longer than twice the window, else a line saying it is not.
void group_statistics(Run& run, GroupStage stage);

// The plots of one principal-component analysis of the data file with base
// name `base`: the eigenvalue trace, the loadings charts and the score
// pages, four components to a page.
PcaPlots pca_plots(const std::string& base, Units& units);

}  // namespace tovrin
