// The eigenvalue trace of a common-period analysis against the broken-stick
// model: the eigenvalues with their standard-error bars and the broken-stick
// values over the component numbers, in one panel. A saved picture gets a
// TAB-separated side file of the values drawn, named after the stage.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "plots/cycle.h"

namespace tovrin {

// What the trace draws, for components 1 to m (the three spans of one size).
struct EigenTrace {
  std::span<const float> stick;        // broken-stick values
  std::span<const float> eigenvalues;  // in descending order
  std::span<const float> sderr;        // half-length of each eigenvalue's error bar
  int stage = 1;  // 1 raw measurements, 2 transformed data, 3 detrended indices, 4 residual indices
  // The side file of this analysis is on disk: a later save of the same
  // trace finds its lines there and leaves it.
  bool side_file_written = false;
};

// The side file of a stage: its title with the blanks closed up, "EVplt.txt"
// (RawMeasurementsEVplt.txt ... ResidualIndicesEVplt.txt).
std::string eigen_side_file(int stage);

// bsplt: draws the eigenvalue trace against the broken-stick model.
// The plot cycle of the trace with its plot-options menu. x runs from 0 to m,
// y from 0 to the largest value drawn plus 5. A save first writes the side
// file ("Eigenvalue Trace", the column titles, then per component its number,
// eigenvalue and broken-stick value). "n" goes on like "c"; the cycle ends as
// no more plots only at end of input.
CycleEnd bsplt(EigenTrace& trace, Units& units);

}  // namespace tovrin
