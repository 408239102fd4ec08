// The chronology steps of a data file: the raw, standard, residual and tov
// chronologies, each with its bootstrap limits and its place in the
// chronology files.
#pragma once

#include <cstdint>
#include <string_view>

#include "chronology/wgts.h"
#include "driver/run.h"

namespace tovrin {

// The chronologies built by the steps here.
enum class CrnKind { raw, standard, residual, tov };

// Raw chronology (option 12 not 0), after the raw-data and transformation
// stages: the mean of the series into year column kRawColumn, the sample
// depth into kDepthColumn, the mean curve, the bootstrap limits when bootstrap_limits() is 1,
// the plot with mean, and the chronology with its standard errors on the
// chronology files. The span is run.first_year and run.nyears; the chronology
// files (kCrnsUnit, kErrsUnit, the run-wide units) and the main report must be
// open.
void raw_chronology(Run& run);

// Standard chronology (options 12 and 4 not 0), after the detrending stage:
// as the raw one, into kStdColumn, a year without series taking 1.0.
void standard_chronology(Run& run);

// With the spread/level power transformation (option 3 = 4): the chronology
// in year column `column` adjusted towards zero skewness by `symmetry` over
// the years with series, and its final statistics in the main report (the
// year count nine columns wide from `wide_from` years on).
void final_adjusted(Run& run, YearColumn column, int32_t wide_from);

// The chronology in year column `column` adjusted towards zero skewness by
// `symmetry` over the years with series, without a statistics line.
void adjust_symmetry(Run& run, YearColumn column);

// Residual chronology (options 9 and 12 not 0), after the autoregression
// stage: the mean of the residual series into kResColumn, rewhitened by
// its own model of the pooled order when that order is above 0, with the
// autocorrelation and model tables of the rewhitened chronology.
void residual_chronology(Run& run);

// tov chronology, after the residual one: kResColumn with the persistence
// of the pooled model added back, into kTovColumn, with its limits widened by
// f = 1 + sqrt(v - 1), its statistics, autocorrelations and AICc model.
void tov_chronology(Run& run);

// Bootstrap sub-step of a chronology whose mean curve holds it: the splines
// of the chronology and of its limits, their plot, and the limits file (base name + "_raw_95%cl.txt" ...). The raw kind fixes the
// years with limits (k0, np) for the data file; a stiffness
// (bootstrap_stiffness() of the snapshot) of 0 or less becomes 20 with a
// message, and a stiffness the user chooses at the raw band is written there
// too: the regional curve's band and the later chronologies' bands use it.
// The residual kind keeps its chronology as the bootstrap saw it (before
// rewhitening); the tov kind first moves the residual limits from that
// chronology onto the tov chronology, widened by run.tov_factor.
void boot_substep(Run& run, CrnKind kind);

// The plot of the biweight weights of a chronology (the yearly median, lower
// hinge and maximum), named by the base name of the data file `name`, when
// the summary asks for it.
void weights_plot(const WeightsSummary& w, std::string_view name, Units& units);

// The question that changes the stiffness of the bootstrap splines. Returns
// true with the new stiffness (5 or more) when the user asked for one.
bool spline_dialogue(Console& con, int32_t& stiffness);

// Write sub-step: the label in the data title, the tagged header lines and
// the chronology with its standard error series on the per-file and the
// run-wide chronology files. The tov kind carries the depths of kDepthColumn,
// and its error series is multiplied by sqrt(v), the pooled variance
// inflation, as its limits are widened.
void write_substep(Run& run, CrnKind kind);

}  // namespace tovrin
