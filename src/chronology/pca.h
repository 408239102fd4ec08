// Principal components of the common period: eigenvalues with their
// broken-stick and Kaiser counts, loadings and scores, varimax rotation of the
// components kept, the report sections and the four component files.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chronology/comper.h"
#include "series/io.h"

namespace tovrin {

struct PcaResult {
  int32_t m = 0;            // components (0 after a failed decomposition)
  int32_t broken_stick = 0; // components above the broken stick (at least 1)
  int32_t flagged = 0;      // the first components whose eigenvalue less 1 se passes the broken stick
  int32_t kaiser = 0;       // eigenvalues above 1
  int32_t k = 0;            // components rotated
  std::vector<float> eigenvalues, sderr, stick;
  std::vector<float> e;       // unit eigenvectors, p x m column-major
  std::vector<float> scores;  // W x m column-major
  std::vector<float> loadings, fractions;  // rotated loadings p x k, variance fraction per factor
  std::vector<float> vscores;              // varimax scores W x k (empty when A'A was singular)
  bool rotated_converged = true;
};

// Broken-stick values b(i) = 1/i + 1/(i+1) + ... + 1/m, i = 1 .. m.
std::vector<float> broken_stick(int32_t m);

// The component-choice dialogue: "B" (or blank, or end of input) the
// broken-stick count, "K" the Kaiser count, "E" a number of one's own (0 to m;
// unreadable or above m shows the menu again; end of input 0), "R" the trace
// again. draw_trace draws the eigenvalue trace, first and at "R". Returns the
// number of components to rotate.
int32_t choose_components(Console& con, int stage, int32_t m, int32_t broken_stick, int32_t kaiser,
                          const std::function<void()>& draw_trace = {});

// The eigenvalues of an analysis (in descending order) with the half-length
// of their error bars and the broken-stick values, components 1 to m, for the
// stage (1 raw, 2 transformed, 3 detrended, 4 prewhitened).
struct EigenValues {
  std::span<const float> stick;
  std::span<const float> eigenvalues;
  std::span<const float> sderr;
  int stage = 1;
};

// A group of components for the caller's plots: components 1 to k, component
// c (from 0) being column c of a column-major matrix of `rows` rows (the
// series for loadings, the years of the common period for scores), with
// percent[c] of the variance; principal components or varimax factors, of
// the stage.
struct ComponentGroup {
  const std::vector<float>& columns;
  std::size_t rows;
  int32_t k;
  const std::vector<float>& percent;
  bool varimax;
  int stage;
};

// The plots of an analysis, drawn by the caller: the eigenvalue trace (before
// the choice of components and again at its "R"), the loadings of a group and
// its scores. Each takes the summary-plot selection, which a plot changes
// when the user wants no more plots. A missing function draws nothing. One
// set of plots serves one analysis: the trace keeps what its saves wrote.
struct PcaPlots {
  std::function<void(const EigenValues& ev, int32_t& selection)> trace;
  std::function<void(const ComponentGroup& g, int32_t& selection)> loadings;
  std::function<void(const ComponentGroup& g, const CommonPeriod& cp, int32_t& selection)> scores;
};

// pca: the principal components of the used series of the common period
// (their standardised values and correlations in cp), for the stage (1 raw,
// 2 transformed, 3 detrended, 4 prewhitened); the dialogue and the caller's
// plots (draw) when the summary-plot selection is 2 or 3. base: the base name
// of the files.
PcaResult pca(const CommonPeriod& cp, int stage, int32_t plots, const std::string& base, Units& units, int unit,
              const PcaPlots& draw);

}  // namespace tovrin
