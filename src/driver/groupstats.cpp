#include "driver/groupstats.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chronology/comper.h"
#include "chronology/pca.h"
#include "chronology/rbar.h"
#include "chronology/runr.h"
#include "chronology/stc.h"
#include "plots/bsplt.h"
#include "plots/loads1.h"
#include "plots/scores1.h"
#include "series/text.h"

namespace tovrin {

namespace {

// What sets the group statistics of one stage apart.
struct GroupInfo {
  Format heading;           // of the common period analysis, in the main report
  Format running;           // console line before running rbar
  std::string_view suffix;  // running-rbar file
};

const GroupInfo& info(GroupStage stage) {
  static const GroupInfo kInfo[4] = {
      {Format("(/t2,'|======================= raw data ','common period analyses ======================|')"),
       Format("(/1x,'calculate raw data chronology running ','rbar')"), "_raw_rbar.txt"},
      {Format("(/t2,'|================= transformed raw ','data common period analyses ================|')"),
       Format("(/1x,'calculate transformed data running rbar')"), "_trn_rbar.txt"},
      {Format("(/t2,'|==================== detrended data ','common period analyses ===================|')"),
       Format("(/1x,'calculate standard chronology running rbar')"), "_ind_rbar.txt"},
      {Format("(/t2,'|=================== prewhitened data ','common period analyses ==================|')"),
       Format("(/1x,'calculate residual chronology running ','rbar')"), "_res_rbar.txt"},
  };
  return kInfo[static_cast<int>(stage) - 1];
}

// Tree numbers from the mask as the log file gave it; series that do not
// cover the whole period get tree number 0.
void number_trees(Run& run) {
  Tsi1& t = run.tsi1;
  const int32_t nc = t.nc;
  const auto copy = run.cmd.mask_copy();
  std::copy(copy.begin(), copy.end(), run.cmd.mask().begin());
  stc(t, nc, run.cmd.mask_view());
  // in 64 bits: the years of the option may lie anywhere
  const int64_t first = run.snap.common_first(), last = run.snap.common_last();
  const int64_t years = last - first + 1;
  for (int32_t j = 1; j <= nc; ++j)
    if (std::min<int64_t>(t.d(j, ily), last) - std::max<int64_t>(t.d(j, ify), first) + 1 < years) t.d(j, cpa) = 0;
}

// The running-rbar table of the stage as a TAB-separated file.
void write_runr_file(Run& run, const GroupInfo& g, const RunrTable& table) {
  static const Format kHead("('year',a,'corrs',a,'rbar',a,'sdev',a,'serr',a,'eps ',a,'cores')");
  static const Format kLine("(f7.0,a,f7.0,4(a,f8.4),a,f7.2)");
  Units& units = run.units;
  const std::string name = base_name(run.cmd.name_view()) + std::string(g.suffix);
  if (!units.create_output(kWorkUnit, name)) units.console().stop(" *** cannot create the file " + name);
  const std::string_view tab(&run.tab, 1);
  units.write(kWorkUnit, kHead, {tab, tab, tab, tab, tab, tab});
  for (int32_t w = 1; w <= run.runr_windows; ++w)
    units.write(kWorkUnit, kLine,
                {table.at(w, rr_year), tab, table.at(w, rr_corrs), tab, table.at(w, rr_rbar), tab,
                 table.at(w, rr_sdev), tab, table.at(w, rr_serr), tab, table.at(w, rr_eps), tab,
                 table.at(w, rr_cores)});
  units.close(kWorkUnit, true);
}

// Page titles by component type (principal components, varimax factors) and
// stage code 1 to 4: loadings pages and score pages.
constexpr std::string_view kLoadingsTitles[2][4] = {
    {" raw measurements common period principal components", " transformed data common period principal components",
     " detrended indices common period principal components", " residual indices common period principal components"},
    {" raw measurements common period varimax factors", " transformed data common period varimax factors",
     " detrended indices common period varimax factors", " residual indices common period varimax factors"}};
constexpr std::string_view kScoreTitles[2][4] = {
    {"raw measurements common period pc scores", "transformed data common period pc scores",
     "detrended indices common period pc scores", "residual indices common period pc scores"},
    {"raw measurements common period varimax scores", "transformed data common period varimax scores",
     "detrended indices common period varimax scores", "residual indices common period varimax scores"}};

// The numbers and percents of a page of four components.
struct PageOfFour {
  std::array<int32_t, 4> number{};
  std::array<float, 4> percent{};
};

// Page q of the group holds components 4q+1 to 4q+4 (from first = 4q): their
// columns go into the page's four, their numbers and percents alongside;
// past component k the columns hold zeros with percent 0.
PageOfFour page_of_four(const ComponentGroup& g, int32_t first, std::vector<float>& page) {
  PageOfFour f;
  std::fill(page.begin(), page.end(), 0.0f);
  for (int32_t j = 0; j < 4 && first + j < g.k; ++j) {
    const std::size_t c = std::size_t(first + j), uj = std::size_t(j);
    f.number[uj] = first + j + 1;
    f.percent[uj] = g.percent[c];
    std::copy_n(g.columns.begin() + std::ptrdiff_t(c * g.rows), g.rows, page.begin() + std::ptrdiff_t(uj * g.rows));
  }
  return f;
}

// The plot type of a group.
int32_t pc_type(const ComponentGroup& g) { return g.varimax ? kVarimaxFactors : kPrincipalComponents; }

// The loadings charts of a group, four components to a page (rows: the
// series). An "n" at a page leaves the later pages of the group drawn and the
// selection changed for the groups after it; none after the input ended.
void loadings_charts(const ComponentGroup& g, int32_t& plots, Units& units) {
  const int32_t type = pc_type(g);
  const int stage = g.stage;
  std::vector<float> columns(4 * g.rows);
  for (int32_t first = 0; first < g.k; first += 4) {
    const PageOfFour f = page_of_four(g, first, columns);
    const LoadingsPage page{columns, int32_t(g.rows), kLoadingsTitles[type - 1][stage - 1], f.percent, f.number, type, g.k};
    if (!loads1(page, plots, units)) return;
  }
}

// The score plots of a group, four components to a page (rows: the years of
// the common period); as the loadings charts after "n" and end of input.
void score_pages(const ComponentGroup& g, const CommonPeriod& cp, const std::string& base, int32_t& plots,
                 Units& units) {
  const int32_t type = pc_type(g);
  const int stage = g.stage;
  std::vector<float> page(4 * g.rows);
  for (int32_t first = 0; first < g.k; first += 4) {
    const PageOfFour f = page_of_four(g, first, page);
    const ScorePage sp{page, cp.first, cp.last, base, kScoreTitles[type - 1][stage - 1], f.percent, type, f.number, g.k};
    if (!scores1(sp, plots, units)) return;
  }
}

}  // namespace

PcaPlots pca_plots(const std::string& base, Units& units) {
  PcaPlots p;
  // the side file of the trace is written at its first save
  p.trace = [&units, saved = false](const EigenValues& ev, int32_t& selection) mutable {
    EigenTrace trace{ev.stick, ev.eigenvalues, ev.sderr, ev.stage, saved};
    if (bsplt(trace, units) == CycleEnd::no_more) selection = 0;
    saved = trace.side_file_written;
  };
  p.loadings = [&units](const ComponentGroup& g, int32_t& selection) { loadings_charts(g, selection, units); };
  p.scores = [&units, base](const ComponentGroup& g, const CommonPeriod& cp, int32_t& selection) {
    score_pages(g, cp, base, selection, units);
  };
  return p;
}

void group_statistics(Run& run, GroupStage stage) {
  static const Format kShortReport("(/14x,'no running rbar segments calculated: total chronology'/15x,'length less then 2x the running window width: ',i4)");
  static const Format kShortConsole("(/1x,'no running rbar segments calculated: total chronology'/2x,'length less then 2x the running window width: ',i4)");
  Tsi1& t = run.tsi1;
  const int32_t nc = t.nc;
  if (nc <= 1) return;
  Units& units = run.units;
  const GroupInfo& g = info(stage);
  const ICommands& o = run.snap;

  // where each series has gaps and runs of one value: the same for the
  // correlations of all pairs and those of the running windows (the common
  // period analysis between them changes no value and no year of a series)
  GapIndex gaps;
  gaps.build(t, nc, t.d(nc + 1, ify));
  run.rbar = rbar(t, nc, gaps, units, kReportUnit);

  if (o.common_first() != 0 && o.common_last() != 0) {
    if (stage != GroupStage::prewhitened) number_trees(run);
    units.write(kReportUnit, g.heading, {});
    const std::string base = base_name(run.cmd.name_view());
    comper(t, nc, o, static_cast<int>(stage), base, run.common, units, kReportUnit, pca_plots(base, units));
  }

  const int32_t window = o.rbar_window();
  if (window <= 0) return;  // no running rbar asked for
  const int32_t years = t.d(nc + 1, ily) - t.d(nc + 1, ify) + 1;
  if (years <= 2 * int64_t(window)) {
    units.write(kReportUnit, kShortReport, {window});
    units.console().write(kShortConsole, {window});
    return;
  }
  units.console().write(g.running, {});
  const std::size_t k = runr_index(stage);
  runr(t, nc, window, o.rbar_overlap(), run.runr_tables[k], run.runr_windows, units, kReportUnit, std::move(gaps));
  run.runr_counts[k] = run.runr_windows;
  const RunrTable& table = run.runr_tables[k];
  write_runr_file(run, g, table);
}

}  // namespace tovrin
