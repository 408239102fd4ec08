#include "driver/groupstats.h"

#include <algorithm>
#include <string>

#include "chronology/comper.h"
#include "chronology/rbar.h"
#include "chronology/runr.h"
#include "chronology/stc.h"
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

}  // namespace

void group_statistics(Run& run, GroupStage stage) {
  static const Format kShortReport("(/14x,'no running rbar segments calculated: total chronology'/15x,'length less then 2x the running window width: ',i4)");
  static const Format kShortConsole("(/1x,'no running rbar segments calculated: total chronology'/2x,'length less then 2x the running window width: ',i4)");
  Tsi1& t = run.tsi1;
  const int32_t nc = t.nc;
  if (nc <= 1) return;
  Units& units = run.units;
  const GroupInfo& g = info(stage);
  const ICommands& o = run.snap;

  run.rbar = rbar(t, nc, units, kReportUnit);

  if (o.common_first() != 0 && o.common_last() != 0) {
    if (stage != GroupStage::prewhitened) number_trees(run);
    units.write(kReportUnit, g.heading, {});
    comper(t, nc, o, static_cast<int>(stage), base_name(run.cmd.name_view()), run.common, units, kReportUnit);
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
  runr(t, nc, window, o.rbar_overlap(), run.runr_tables[k], run.runr_windows, units, kReportUnit);
  run.runr_counts[k] = run.runr_windows;
  const RunrTable& table = run.runr_tables[k];
  write_runr_file(run, g, table);
}

}  // namespace tovrin
