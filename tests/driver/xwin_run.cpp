// A whole batch run with plots on the X screen device (run under Xvfb by
// CTest): each page waits for a key, which xdotool sends, and the run ends
// normally.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "plot_site.h"

// after the test headers: Xlib defines macros (None, Status) that clash with them
#include <X11/Xlib.h>

namespace tovrin {
namespace {

// Send Return to every viewable top-level window of the display.
void press_return(Display* d) {
  Window root_ret, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &kids, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    const std::string cmd = "xdotool key --window " + std::to_string(kids[i]) + " Return >/dev/null 2>&1";
    [[maybe_unused]] const int rc = std::system(cmd.c_str());
  }
  if (kids) XFree(kids);
}

class XwinRun : public RunTest {};

TEST_F(XwinRun, PlotsOnTheScreenAndTheRunEndsNormally) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  ::setenv("TOVRIN_PLOT_DEVICE", "xwin", 1);
  plot_site(*this, [](ICommands& t) {
    t.bootstrap_limits() = 1;
    t.bootstrap_stiffness() = 20;
    t.plot_bootstrap() = 1;
    t.summary_plots() = 3;
  });

  std::atomic<bool> done{false};
  int status = -1;
  std::thread runner([&] {
    // the raw band and its spline question, the raw series, the curves, the
    // standard band, the indices
    status = run({"", "list.txt", "xwin run", "y", "c", "n", "c", "c", "c", "c", ""});
    done = true;
  });
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  // a run stuck at a page ends with the test's time limit
  while (!done) {
    press_return(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  XCloseDisplay(d);
  runner.join();
  EXPECT_EQ(status, 0) << console_;
  EXPECT_FALSE(shown("plot device xwin")) << console_;
  // the five answered plots; the later ones end at the end of input
  EXPECT_GE(count_shown("enter option number > "), 5);
  EXPECT_TRUE(exists("ca533.rwl_crns.txt"));
}

}  // namespace
}  // namespace tovrin
