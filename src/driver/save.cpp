// The series save after a stage: all series of the stage in the layout of
// option 18, with the header lines tagged by the stage; and the plot of all
// series of a stage.
#include <algorithm>
#include <string>
#include <vector>

#include "driver/stages.h"
#include "plots/crnplt3.h"
#include "series/sis.h"
#include "series/text.h"

namespace tovrin {

void series_save(Run& run, const SaveStage& stage) {
  static const Format kLine("(a)");
  const int32_t layout = run.snap.save_layout();
  if (layout <= 0) return;
  Units& units = run.units;
  const std::string name = base_name(run.cmd.name_view()) + std::string(stage.suffix);
  if (stage.blank_title) std::fill(run.data_title.c.begin() + 72, run.data_title.c.end(), ' ');
  if (!units.create_output(kWorkUnit, name)) units.console().stop(" *** cannot create the file " + name);
  if (layout >= 1 && layout <= 3) {
    for (auto& h : run.header_copy) {
      // the tag overwrites its own columns only; the rest keeps the last tag
      for (std::size_t i = 0; i < stage.tag.size(); ++i) h[std::size_t(stage.tag_column) + i] = stage.tag[i];
      units.write(kWorkUnit, kLine, {h});
    }
  }
  // the save's work: one series' values and integers, and the list of the saved series
  std::vector<float> values(kMaxYears);
  std::vector<int32_t> ints(kMaxYears), saved(std::size_t(kMaxSeries) + 4);
  sis(run.tsi1, values.data(), ints.data(), saved.data(), run.data_title.view(), stage.kind, units, run.snap);
  units.close(kWorkUnit, true);
}

namespace {

bool all_series_plots(const ICommands& o) { return o.summary_plots() == 1 || o.summary_plots() == 3; }

}  // namespace

void series_plot(Run& run, const PlotStage& stage) {
  if (!all_series_plots(run.snap) || run.snap.mean_type() != 0) return;
  run.tsi1.mean_curve[0] = kMissing;
  crnplt3(stage.title, stage.xlabel, stage.ylabel, stage.kind, run.tsi1, run.snap, run.cmd, run.units);
}

void series_plot_with_mean(Run& run, const PlotStage& stage) {
  if (!all_series_plots(run.snap)) return;
  crnplt3(stage.title, stage.xlabel, stage.ylabel, stage.kind, run.tsi1, run.snap, run.cmd, run.units);
}

}  // namespace tovrin
