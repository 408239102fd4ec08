// The site of the whole runs with plots: ca533.rwl alone in the list,
// detrended by negative exponentials, without autoregressive modelling, and
// the options of a test on top.
#pragma once

#include <functional>

#include "run_fixture.h"

namespace tovrin {

inline void plot_site(RunTest& test, const std::function<void(ICommands&)>& set) {
  test.copy_fixture("ca533.rwl", "ca533.rwl");
  test.write("list.txt", "ca533.rwl\n");
  Commands cmd;
  ICommands t;
  menu_defaults(t, cmd.mask());
  t.curve_option(1) = kNegExpElseLine;
  t.ar_method() = 0;
  set(t);
  test.write_log("ca533.rwl", 1, t, cmd.mask_view());
}

}  // namespace tovrin
