// The stage sequence of one data file after the raw data.
#include "driver/chronsteps.h"
#include "driver/detrending.h"
#include "driver/stages.h"

namespace tovrin {

void later_stages(Run& run) {
  const ICommands& o = run.snap;
  const bool chronologies = o.mean_type() != 0;
  if (o.transform() > 0) {
    transformation_stage(run);
    clear_year_columns(run);  // the transform statistics of the series leave the year columns
  }
  if (chronologies) raw_chronology(run);
  detrending_stage(run);  // sets the pass number to 0; runs when option 4 is not 0
  if (chronologies && o.curve_option(1) != kNoDetrending) standard_chronology(run);
  if (o.ar_method() > 0) autoregression_stage(run);
  if (o.ar_method() > 0 && chronologies) {
    residual_chronology(run);
    if (o.stand_dynamics() > 0) endogenous_outliers(run);
    tov_chronology(run);
  }
  year_table_and_summary(run);
}

}  // namespace tovrin
