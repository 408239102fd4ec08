// The run driver: start-up, the start-up dialogue, the data-file loop and the
// end of the run (driver/driver.h lists the routines of the driver).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "chronology/bootstrap.h"
#include "chronology/comper.h"
#include "chronology/runr.h"
#include "series/blocks.h"
#include "series/curve_record.h"
#include "series/io.h"
#include "timeseries/armod.h"
#include "timeseries/pool.h"

namespace tovrin {

// The run-wide chronology files, units kRunWideFirst on, in order.
inline constexpr std::array<std::string_view, 10> kRunWideFiles = {
    "crns_raw.txt",     "crns_std.txt",     "crns_res.txt",     "crns_tov.txt",     "crns_rcs.txt",
    "crns_raw_err.txt", "crns_std_err.txt", "crns_res_err.txt", "crns_tov_err.txt", "crns_rcs_err.txt"};

// The main program's own state for one run: the shared blocks it passes on,
// the answers of the start-up dialogue and what carries from one data file to
// the next. Allocated once by main.
struct Run {
  Run(Tsi1& s1, Tsi2& s2, ICommands& ic, Commands& c, Units& u) : tsi1(s1), tsi2(s2), icom(ic), cmd(c), units(u) {}
  Tsi1& tsi1;
  Tsi2& tsi2;
  ICommands& icom;  // the options as the dialogue asks them and the log reader reads them
  Commands& cmd;
  Units& units;

  char tab = '\t';           // column separator of the TAB-separated tables
  Field<80> title;           // the overall run title
  Field<40> list_name;       // the file listing the data files
  int32_t listed = 0;        // data-file names in the list (start-up dialogue)
  int32_t processed = 0;     // data files processed so far (data-file loop)
  bool failed = false;       // the run ends early on a data or log file that failed
  std::vector<int32_t> pith = std::vector<int32_t>(kMaxSeries, 0);  // pith offsets per series

  // Option snapshot of the current data file, taken when its log file was
  // read: the stages test these values, the routines below them receive it,
  // and a value the user changes during the run (the bootstrap stiffness) is
  // written here.
  ICommands snap;
  int32_t plot_on = 0;  // plots wanted: option 19, set to 0 when the user wants no more

  // The work storage of the stages is allocated by the stage that uses it.
  CurveRecord record;  // curve coefficient record of the last series detrended
  SeriesStats stats;           // per-series statistics of the stages
  float largest_mean = 0.0f;   // largest series mean of the raw data
  int32_t gap_series = 0;      // series with missing values, as read
  float rbar = 0.0f;           // rbar of the last group statistics

  // Group statistics: the running-rbar tables of the raw, transformed,
  // detrended and prewhitened stages with the count of windows of the last
  // one computed for the data file (0 before any), the windows of each table
  // as this data file computed it (0: not computed, the table holds nothing
  // of this data file), and the common period's storage.
  std::array<RunrTable, 4> runr_tables;
  int32_t runr_windows = 0;
  std::array<int32_t, 4> runr_counts{};
  CommonPeriod common;

  // Chronology span of the current data file: first and last year, years
  // (first differences move the first year up and shorten the span).
  int32_t first_year = 0;
  int32_t last_year = 0;
  int32_t nyears = 0;
  Ident crn_ident;                         // names every chronology of the data file
  Field<85> data_title;                    // the data file's title line; its last columns carry the chronology label
  std::array<Field<85>, 3> header_copy;    // header lines for the series saves, with the last tag
  int32_t release_plot = 0;                // release-detection plots wanted
  // First differences (option 4 or 5 = -1) advanced the first year of every
  // series they differenced; the detail file writes back the first years as
  // read. Set by the detrending stage.
  bool first_differenced = false;
  std::vector<int32_t> first_read = std::vector<int32_t>(kMaxSeries, 0);  // first years as read
  // The measurements were transformed (option 3): the raw chronology then
  // carries the kind word "trn". Set by the transformation stage.
  bool transformed = false;

  // The batch detail file as read: its rows in file order (one per series of
  // the data file, switched-off ones included), kept to write them back in place.
  int32_t detail_rows = 0;
  std::vector<int32_t> detail_in = std::vector<int32_t>(std::size_t(kMaxSeries) * 10, 0);
  std::vector<Ident> idents_in = std::vector<Ident>(kMaxSeries);

  // Chronology steps: the per-year series count of the last chronology, the
  // standard error series and bootstrap limits (kept for the whole run), the
  // bootstrap's work storage, the bootstrap plot span that the raw chronology
  // fixes for the data file (k0 years left out at the start, np years
  // splined, from year first_plotted).
  std::vector<int32_t> depth = std::vector<int32_t>(kMaxYears, 0);
  std::vector<float> se = std::vector<float>(kMaxYears, 0.0f);
  std::vector<float> lo = std::vector<float>(kMaxYears, 0.0f);
  std::vector<float> hi = std::vector<float>(kMaxYears, 0.0f);
  std::vector<uint8_t> no_limit = std::vector<uint8_t>(kMaxYears, 0);  // years the bootstrap left without limits
  // The residual chronology as its bootstrap saw it (before rewhitening):
  // the tov limits are moved from it.
  std::vector<float> res_band_centre = std::vector<float>(kMaxYears, 0.0f);
  BootWork boot;
  int32_t k0 = 0;
  int32_t np = 0;
  int32_t first_plotted = 0;

  // Autoregression: the pooled model of the data file, the per-series models
  // and the factor that widens the tov chronology's limits.
  ArModel pooled;
  ArTable ar_table;
  float tov_factor = 1.0f;
};

// Put the plotting library's font folder into PLPLOT_LIB and PGPLOT_DIR. The
// folder is TOVRIN_FONT_DIR from the environment when set, else the build's default.
void plplot_fonts();

// Threads of the work that may use several (the bootstrap limits): the first
// number of OMP_NUM_THREADS when it is 1 or more, else every hardware thread
// (at most 256). The results do not depend on it.
int32_t worker_threads();

// The whole program: start-up, dialogue, data-file loop, end of run. Ends by
// throwing ProgramStop (status 0 normal end or bailout, 1 failure).
[[noreturn]] void run_program(Run& run);

// Parts of the run, in order.
void startup(Run& run);
void dialogue(Run& run);  // returns when the data-file loop is to start
[[noreturn]] void file_loop(Run& run);
[[noreturn]] void end_of_run(Run& run);

// The 23-line option listing of the main report, from the option snapshot and
// the mask copy.
void option_listing(Run& run, int unit);

// Read the batch detail file of the current data file into the detail table,
// rows 1, 2, ... in file order (never beyond row kMaxSeries); returns the
// number of rows it filled.
int32_t read_detail(Run& run, const std::string& name);

// Write the batch detail file (base name + "_detail.txt") of the current data
// file: one record per series of the data file in its file position; series
// that a batch run left out keep the record they were read with (icu 0).
void write_detail(Run& run);

}  // namespace tovrin
