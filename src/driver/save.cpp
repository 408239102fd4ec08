// The series save after a stage: all series of the stage in the layout of
// option 18, with the header lines tagged by the stage.
#include <algorithm>
#include <string>

#include "driver/stages.h"
#include "options/wlf.h"
#include "series/sis.h"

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
  sis(run.tsi1, run.work1.data(), run.iwork2.data(), run.save_list.data(), run.data_title.view(), stage.kind, units,
      run.icom);
  units.close(kWorkUnit, true);
}

}  // namespace tovrin
