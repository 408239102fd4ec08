// The plotting library behind the plot device, with the checks that keep it
// from ending the process.
#include "plots/plplot_device.h"

#include <X11/Xlib.h>
#include <plplot/plplot.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "series/fmt.h"

namespace tovrin {

namespace {

// The devices this program can drive: screen windows on an X display, file
// devices with their file name extension, and the null device. The library's
// memory and external-context devices need a caller's buffer or context and
// are left out.
struct KnownDevice {
  std::string_view keyword;
  DeviceInfo info;
};
constexpr std::array<KnownDevice, 15> kDevices{{
    {"xwin", {DeviceKind::screen, ""}},
    {"xcairo", {DeviceKind::screen, ""}},
    {"tk", {DeviceKind::screen, ""}},
    {"wxwidgets", {DeviceKind::screen, ""}},
    {"qtwidget", {DeviceKind::screen, ""}},
    {"null", {DeviceKind::none, ""}},
    {"ps", {DeviceKind::file, ".ps"}},
    {"psc", {DeviceKind::file, ".ps"}},
    {"pscairo", {DeviceKind::file, ".ps"}},
    {"epscairo", {DeviceKind::file, ".eps"}},
    {"svg", {DeviceKind::file, ".svg"}},
    {"svgcairo", {DeviceKind::file, ".svg"}},
    {"pdf", {DeviceKind::file, ".pdf"}},
    {"pdfcairo", {DeviceKind::file, ".pdf"}},
    {"pngcairo", {DeviceKind::file, ".png"}},
}};

// The keyword is one of the devices of the plotting library as installed.
bool library_has(std::string_view keyword) {
  std::array<const char*, 128> menu{}, names{};
  const char** m = menu.data();
  const char** d = names.data();
  int n = int(names.size());
  plgDevs(&m, &d, &n);
  for (int i = 0; i < n; ++i)
    if (d[i] && keyword == d[i]) return true;
  return false;
}

}  // namespace

DeviceInfo device_info(std::string_view keyword) {
  for (const KnownDevice& k : kDevices)
    if (k.keyword == keyword) return k.info;
  return {DeviceKind::unknown, ""};
}

PlotDevice& plot_device(Units& units) {
  if (!units.plot_device()) units.attach_plot_device(std::make_shared<PlplotDevice>(units));
  return *units.plot_device();
}


PlplotDevice::PlplotDevice(Units& units, std::string screen) : units_(units), screen_(std::move(screen)) {
  if (screen_.empty()) {
    const char* env = std::getenv("TOVRIN_PLOT_DEVICE");
    screen_ = env && *env ? env : "xwin";
  }
  device_ = screen_;
}

PlplotDevice::~PlplotDevice() {
  if (drawing_) plend();
}

void PlplotDevice::refuse(std::string_view why) {
  static const Format kNoPlots("(1x,'==> plot device ',a,': ',a,'; its plots are not drawn')");
  if (refused_.insert(device_).second) units_.console().write(kNoPlots, {device_, why});
}

bool PlplotDevice::name_plot_file(std::string_view extension) {
  static const Format kName("('tovrin_plot_',i3.3,a)");
  std::string name;
  do {
    name = kName.write({++plot_files_, extension});
    name.pop_back();  // the line end
  } while (std::filesystem::exists(name));
  if (!units_.create_output(kPlotUnit, name)) return false;
  units_.close(kPlotUnit, true);
  file_name_ = name;
  return true;
}

std::string PlplotDevice::unusable(const DeviceInfo& info) {
  if (info.kind == DeviceKind::unknown || !library_has(device_)) return "not a device of the plotting library";
  if (info.kind == DeviceKind::screen) {
    if (display_ < 0) {
      Display* d = XOpenDisplay(nullptr);
      display_ = d ? 1 : 0;
      if (d) XCloseDisplay(d);
    }
    if (display_ == 0) return "no display can be opened";
  }
  if (info.kind == DeviceKind::file && file_name_.empty() && !name_plot_file(info.extension))
    return "no file for the plot";
  return {};
}

void PlplotDevice::sdev(std::string_view keyword) { device_ = std::string(trimmed(keyword)); }

void PlplotDevice::sfnam(std::string_view name) { file_name_ = std::string(trimmed(name)); }

// Colours set before init are kept by the library for that init.
void PlplotDevice::scol0(int32_t index, int32_t r, int32_t g, int32_t b) { plscol0(index, r, g, b); }
void PlplotDevice::scolbg(int32_t r, int32_t g, int32_t b) { plscolbg(r, g, b); }

void PlplotDevice::init() {
  const DeviceInfo info = device_info(device_);
  const std::string why = unusable(info);
  if (!why.empty()) {
    refuse(why);
    return;
  }
  plsdev(device_.c_str());
  if (info.kind == DeviceKind::file) plsfnam(file_name_.c_str());
  plinit();
  drawing_ = true;
}

void PlplotDevice::end() {
  if (drawing_) plend();
  drawing_ = false;
  file_name_.clear();
}

const double* PlplotDevice::wide(std::vector<double>& buffer, int32_t n, const float* v) {
  if (buffer.size() < std::size_t(n)) buffer.resize(std::size_t(n));
  for (int32_t i = 0; i < n; ++i) buffer[std::size_t(i)] = v[i];
  return buffer.data();
}

void PlplotDevice::ssub(int32_t across, int32_t down) {
  if (drawing_) plssub(across, down);
}
void PlplotDevice::fontld(int32_t set) {
  if (drawing_) plfontld(set);
}
void PlplotDevice::font(int32_t f) {
  if (drawing_) plfont(f);
}
void PlplotDevice::adv(int32_t page) {
  if (drawing_) pladv(page);
}
void PlplotDevice::vpor(float xmin, float xmax, float ymin, float ymax) {
  if (drawing_) plvpor(xmin, xmax, ymin, ymax);
}
void PlplotDevice::wind(float xmin, float xmax, float ymin, float ymax) {
  if (drawing_) plwind(xmin, xmax, ymin, ymax);
}
void PlplotDevice::env(float xmin, float xmax, float ymin, float ymax, int32_t just, int32_t axis) {
  if (drawing_) plenv(xmin, xmax, ymin, ymax, just, axis);
}
void PlplotDevice::col0(int32_t index) {
  if (drawing_) plcol0(index);
}
void PlplotDevice::axes(float x0, float y0, std::string_view xopt, float xtick, int32_t nxsub, std::string_view yopt,
                        float ytick, int32_t nysub) {
  if (!drawing_) return;
  const std::string xo(trimmed(xopt)), yo(trimmed(yopt));
  plaxes(x0, y0, xo.c_str(), xtick, nxsub, yo.c_str(), ytick, nysub);
}
void PlplotDevice::lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  if (!drawing_) return;
  const std::string x(trimmed(xlabel)), y(trimmed(ylabel)), t(trimmed(title));
  pllab(x.c_str(), y.c_str(), t.c_str());
}
void PlplotDevice::mtex(std::string_view side, float disp, float pos, float just, std::string_view text) {
  if (!drawing_) return;
  const std::string s(trimmed(side)), t(trimmed(text));
  plmtex(s.c_str(), disp, pos, just, t.c_str());
}
void PlplotDevice::lsty(int32_t style) {
  if (drawing_) pllsty(style);
}
void PlplotDevice::wid(float width) {
  if (drawing_) plwidth(width);
}
void PlplotDevice::line(int32_t n, const float* x, const float* y) {
  if (drawing_ && n > 0) plline(n, wide(x_, n, x), wide(y_, n, y));
}
void PlplotDevice::poin(int32_t n, const float* x, const float* y, int32_t code) {
  if (drawing_ && n > 0) plpoin(n, wide(x_, n, x), wide(y_, n, y), code);
}
void PlplotDevice::erry(int32_t n, const float* x, const float* ymin, const float* ymax) {
  if (drawing_ && n > 0) plerry(n, wide(x_, n, x), wide(y_, n, ymin), wide(z_, n, ymax));
}
void PlplotDevice::psty(int32_t pattern) {
  if (drawing_) plpsty(pattern);
}
void PlplotDevice::fill(int32_t n, const float* x, const float* y) {
  if (drawing_ && n > 0) plfill(n, wide(x_, n, x), wide(y_, n, y));
}

}  // namespace tovrin
