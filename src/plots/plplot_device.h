// The plotting library (PLplot) behind the plot device, made safe to call:
// no path through it can end the process.
//
// PLplot ends the process where it cannot go on: a device keyword it does not
// know makes it ask for another on the terminal and exit, a screen device
// without a display exits, and a file device without a file name asks for
// one on the terminal and exits at end of input. So before every init the
// device is checked: it must be one of the library's devices this program
// can drive, a screen device needs a display that opens, and a file device
// gets a file name (the one set with sfnam, or the next free plot file name
// "tovrin_plot_NNN.<ext>" when it stands as the screen device), created
// through the output guard. A drawing that fails a check draws nothing; the
// console says so once per device keyword and run, and the plot routine goes
// on with its menu as usual.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "plots/device.h"

namespace tovrin {

// What a device keyword stands for.
enum class DeviceKind {
  screen,   // a window on an X display
  file,     // a file per drawing
  none,     // draws nothing ("null")
  unknown,  // not a device this program can drive
};

// The kind of a device keyword and, for a file device, its file name
// extension (".ps", ".svg", ...).
struct DeviceInfo {
  DeviceKind kind;
  std::string_view extension;
};
DeviceInfo device_info(std::string_view keyword);

class PlplotDevice final : public PlotDevice {
 public:
  // screen: the screen device keyword; empty takes TOVRIN_PLOT_DEVICE, or
  // "xwin" when that is not set.
  explicit PlplotDevice(Units& units, std::string screen = "");
  ~PlplotDevice() override;

  std::string screen() const override { return screen_; }
  void sdev(std::string_view keyword) override;
  void sfnam(std::string_view name) override;
  void scol0(int32_t index, int32_t r, int32_t g, int32_t b) override;
  void scolbg(int32_t r, int32_t g, int32_t b) override;
  void init() override;
  void ssub(int32_t across, int32_t down) override;
  void fontld(int32_t set) override;
  void font(int32_t f) override;
  void adv(int32_t page) override;
  void vpor(float xmin, float xmax, float ymin, float ymax) override;
  void wind(float xmin, float xmax, float ymin, float ymax) override;
  void env(float xmin, float xmax, float ymin, float ymax, int32_t just, int32_t axis) override;
  void col0(int32_t index) override;
  void axes(float x0, float y0, std::string_view xopt, float xtick, int32_t nxsub, std::string_view yopt,
            float ytick, int32_t nysub) override;
  void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) override;
  void mtex(std::string_view side, float disp, float pos, float just, std::string_view text) override;
  void lsty(int32_t style) override;
  void wid(float width) override;
  void line(int32_t n, const float* x, const float* y) override;
  void poin(int32_t n, const float* x, const float* y, int32_t code) override;
  void erry(int32_t n, const float* x, const float* ymin, const float* ymax) override;
  void psty(int32_t pattern) override;
  void fill(int32_t n, const float* x, const float* y) override;
  void end() override;

 private:
  // Why the device cannot draw now; empty when it can.
  std::string unusable(const DeviceInfo& info);
  // The next free plot file name for a file device standing as the screen.
  bool name_plot_file(std::string_view extension);
  void refuse(std::string_view why);
  // The character scale (at most 1) at which a text along the top or bottom
  // edge of the viewport, at its position and justification, stays inside
  // its subpage.
  double fitting_scale(const std::string& text, double pos, double just) const;
  // The data of one call in double precision, in buffers kept between calls.
  const double* wide(std::vector<double>& buffer, int32_t n, const float* v);

  Units& units_;
  std::string screen_;
  std::string device_;     // keyword of the next init
  std::string file_name_;  // file of the next init; empty when none was set
  bool drawing_ = false;   // between an init that passed its checks and its end
  int display_ = -1;       // a display opens: -1 not tried yet, 0 no, 1 yes
  int plot_files_ = 0;     // plot files named so far
  int32_t across_ = 1;     // subpages across the page
  std::set<std::string> refused_;  // keywords already reported
  std::vector<double> x_, y_, z_;
};

}  // namespace tovrin
