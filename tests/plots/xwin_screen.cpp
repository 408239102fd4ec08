// A plot cycle in a real X window (run under Xvfb by CTest): the window opens,
// shows the picture, waits at the end of its page for a key, which is sent
// with xdotool, and the cycle goes on to its menu.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "plots/demo_plot.h"
#include "plots/plplot_device.h"

namespace tovrin {
namespace {

const Format kLine1("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
const Format kUnknown("(/13x,'unknown option re-enter a valid request')");
const Format* const kLines[] = {&kLine1};
const MenuBox kBox{kLines, 21, NAnswer::no_more, &kUnknown};

// A viewable top-level window of the display other than the root; 0 when none.
Window plot_window(Display* d) {
  Window root_ret, parent, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && a.width > 100) found = kids[i];
    }
    if (kids) XFree(kids);
  }
  return found;
}

// Pixels of the window that differ from its background (the top-left pixel,
// white on the light background of a reset).
long drawn_pixels(Display* d, Window w) {
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return 0;
  const unsigned long bg = XGetPixel(img, 0, 0);
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (XGetPixel(img, x, y) != bg) ++n;
  XDestroyImage(img);
  return n;
}

TEST(XwinScreen, WindowShowsThePictureAndWaitsForAKey) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScriptConsole con({"c"});
    Units units(con);
    units.attach_plot_device(std::make_shared<PlplotDevice>(units, "xwin"));
    testing::LinePlot plot;
    const CycleEnd end = plot_cycle(units, plot, kBox);
    const bool ok = end == CycleEnd::go_on && plot.resets == 1 && con.remaining() == 0 &&
                    con.output().find("enter option number > ") != std::string::npos;
    ::_exit(ok ? 0 : 3);
  }

  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(20);
  Window w = 0;
  long drawn = 0;
  while (clock::now() < deadline) {
    w = plot_window(d);
    if (w && (drawn = drawn_pixels(d, w)) > 1000) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(w, 0u) << "no plot window appeared";
  EXPECT_GT(drawn, 1000) << "the window shows nothing but its background";

  // the page waits for a key: send Return until the drawing process is past it
  int status = -1;
  while (clock::now() < deadline + std::chrono::seconds(10)) {
    if (::waitpid(child, &status, WNOHANG) == child) break;
    if (w) {
      const std::string cmd = "xdotool key --window " + std::to_string(w) + " Return >/dev/null 2>&1";
      [[maybe_unused]] int rc = std::system(cmd.c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (!WIFEXITED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the drawing did not get past the end of its page";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
  XCloseDisplay(d);
}

}  // namespace
}  // namespace tovrin
