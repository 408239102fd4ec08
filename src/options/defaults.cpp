/*
 * Resets the option table to the values the options menu starts from, and fills a caller's mask
 * buffer with the default site-tree-core mask.
 */
#include "options/defaults.h"

#include <algorithm>
#include <string_view>

namespace tovrin {

void menu_defaults(ICommands& t, std::span<char> mask) {
  t.data_type() = 1;
  t.missing_data() = -9;
  t.transform() = 0, t.plot_transform() = 0;
  t.curve_option(1) = 1, t.curve_param(1) = 0, t.plot_curves(1) = 0;
  t.curve_option(2) = 0, t.curve_param(2) = 0, t.plot_curves(2) = 0;
  t.robust_detrend() = 1;
  t.interactive_detrend() = 0;
  t.index_method() = 1;
  t.ar_method() = 1, t.plot_ar_outliers() = 0;
  t.pooled_ar_order() = 0, t.plot_pooled_ar() = 0;
  t.series_ar_order() = 0;
  t.mean_type() = 2, t.plot_bootstrap() = 0, t.bootstrap_limits() = 0, t.bootstrap_stiffness() = 0;
  t.stabilize() = 0;
  t.common_first() = 0, t.common_last() = 0;
  t.rbar_window() = 50, t.rbar_overlap() = 25, t.plot_running_rbar() = 0;
  t.printout() = 2;
  t.save_layout() = 0;
  t.summary_plots() = 0;
  t.stand_dynamics() = 0, t.release_window() = 0, t.release_percent() = 0, t.release_se() = 0;
  constexpr std::string_view kMask = "SSSTTCC ";
  std::fill(mask.begin(), mask.end(), ' ');
  // The buffer is blanked and then gets as many of the eight default characters as fit. A longer
  // buffer ends in blanks; a shorter one gets a cut mask.
  std::copy_n(kMask.begin(), std::min(kMask.size(), mask.size()), mask.begin());
}

}  // namespace tovrin
