// Common period analysis of one stage: the series that cover the period, their
// statistics, correlation matrix, within- and between-tree correlations, and
// the signal statistics rbar, ceff, reff, SNR, EPS and SSS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chronology/corrstats.h"
#include "chronology/paircorr.h"
#include "series/blocks.h"
#include "series/io.h"
#include "series/stats.h"

namespace tovrin {

// The series used over a common period and their correlations.
struct CommonPeriod {
  int32_t first = 0, last = 0, years = 0;  // F, L, W
  int32_t m = 0;                            // series used
  std::vector<int32_t> used;                // their series numbers, in series order
  std::vector<int32_t> place;               // per series (1-based, element j-1) its position in used, or -1
  std::vector<float> z;                     // standardised values: used series u in z[u*W .. u*W+W-1]
  std::vector<float> r;                     // correlations, m x m row-major, upper triangle (a < b)
  std::vector<uint8_t> ok;                  // 0 where a correlation is undefined
  std::vector<Ident> idents;                // idents of the used series
  std::vector<float> stats;                 // per used series: years, mean, sdev, skew, kurt, sens, ac1 (m x 7, by column)
  SameRows same;
  float at(int32_t a, int32_t b) const {    // correlation of used series a and b (0-based, a != b)
    return a < b ? r[std::size_t(a) * std::size_t(m) + std::size_t(b)] : r[std::size_t(b) * std::size_t(m) + std::size_t(a)];
  }
  bool defined(int32_t a, int32_t b) const {
    return a < b ? ok[std::size_t(a) * std::size_t(m) + std::size_t(b)] != 0 : ok[std::size_t(b) * std::size_t(m) + std::size_t(a)] != 0;
  }
};

struct WithinTrees {
  int32_t trees = 0, count = 0;
  float ceff = 0.0f, rbar = 0.0f, sdev = 0.0f;
};
struct BetweenTrees {
  int32_t count = 0;
  float rbar = 0.0f, sdev = 0.0f;
};

// wtcpa: the correlations of the used series within each tree (tree numbers
// in the cpa column; 0 = left out), their report section, and ceff, the
// harmonic mean of the cores per tree over the trees with a used series.
WithinTrees wtcpa(const Tsi1& t, int32_t nc, const CommonPeriod& cp, Units& units, int unit);
// btcpa: the between-tree correlations: those of used series of different
// trees, with their report section.
BetweenTrees btcpa(const Tsi1& t, int32_t nc, const CommonPeriod& cp, Units& units, int unit);

// Signal statistics of m series with all-series rbar r (32-bit):
//   snr = m r / (1 - r);  eps = r / ((1 - r) / m + r)
//   sss(n) = n (1 + (m - 1) r) / ((1 + (n - 1) r) m),  n = 1 .. m
// A statistic whose denominator is 0 is -99.
float snr_of(float r, int32_t m);
float eps_of(float r, int32_t m);
float sss_of(float r, int32_t m, int32_t n);
// Effective chronology signal from the between-tree rbar, the within-tree
// rbar and the effective number of cores: reff = rbt / ((1 - rwt) / ceff + rwt).
float reff_of(float rbt, float rwt, float ceff);

struct PcaPlots;  // chronology/pca.h

struct ComperResult {
  float rbar = kUndefined, sd_between = 0.0f, eps = kUndefined;
};

// comper: the common period analysis: the series statistics, correlations,
// principal components and signal statistics of the stage (1 raw, 2
// transformed, 3 detrended, 4 prewhitened) over the years of option 14,
// written to the report unit. A series with a missing value or without variance over the
// period is left out with a line, and its cpa set to 0.
// The principal components follow the correlation matrix (their files named
// from base, the base name of the data file; their plots by the caller's
// pca_plots).
ComperResult comper(Tsi1& t, int32_t nc, const ICommands& o, int stage, const std::string& base, CommonPeriod& cp,
                    Units& units, int unit, const PcaPlots& pca_plots);

}  // namespace tovrin
