// The plotting library behind the plot device, with the checks that keep it
// from ending the process.
#include "plots/plplot_device.h"

#include <X11/Xlib.h>
#include <plplot/plplot.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>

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

// Advance widths of the characters 32 to 126 in the library's stroke font 1
// (the font of every plot), in its grid units; a character of height h
// millimetres advances its width times h / 20 millimetres.
constexpr std::array<int8_t, 95> kStrokeWidths{
    16, 10, 16, 21, 20, 24, 26, 8,  14, 14, 16, 26, 10, 26, 10, 22, 20, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 10, 10, 24, 26, 24, 18, 27, 18, 21, 21, 21, 19, 18, 21, 22, 8,  16, 21, 17, 24, 22, 22,
    21, 22, 21, 20, 16, 22, 18, 24, 20, 18, 20, 14, 14, 14, 16, 19, 12, 19, 19, 18, 19, 18, 12, 19,
    19, 8,  10, 17, 8,  30, 19, 19, 19, 19, 13, 17, 12, 19, 16, 22, 17, 16, 17, 15, 8,  15, 24};

// The length of a text in the stroke font at the character height h (mm);
// a character outside the table counts as the widest.
double stroke_length(std::string_view text, double h) {
  int sum = 0;
  for (char c : text) {
    const int k = static_cast<unsigned char>(c) - 32;
    sum += k >= 0 && k < int(kStrokeWidths.size()) ? kStrokeWidths[std::size_t(k)] : 30;
  }
  return double(sum) * 0.05 * h;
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
  // three digits, more once the number needs them (a number written in too
  // few columns would give one name of asterisks, taken after its first use)
  static const std::array<Format, 8> kNames{
      Format("('tovrin_plot_',i3.3,a)"), Format("('tovrin_plot_',i4,a)"), Format("('tovrin_plot_',i5,a)"),
      Format("('tovrin_plot_',i6,a)"),   Format("('tovrin_plot_',i7,a)"), Format("('tovrin_plot_',i8,a)"),
      Format("('tovrin_plot_',i9,a)"),   Format("('tovrin_plot_',i10,a)")};
  std::string name;
  do {
    if (plot_files_ == std::numeric_limits<int>::max()) return false;
    const int number = ++plot_files_;
    const std::size_t digits = std::to_string(number).size();
    name = kNames[digits <= 3 ? 0 : digits - 3].write({number, extension});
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
  across_ = 1;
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
  if (!drawing_) return;
  plssub(across, down);
  across_ = std::max(across, 1);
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
// The labels, and the title above the viewport as the library places it
// (centred, two character heights above the top edge), fitted to the page.
void PlplotDevice::lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  if (!drawing_) return;
  const std::string x(trimmed(xlabel)), y(trimmed(ylabel));
  pllab(x.c_str(), y.c_str(), "");
  mtex("t", 2.0f, 0.5f, 0.5f, title);
}

// A text along the top or bottom edge that would run beyond its subpage is
// written in characters just small enough to fit. The length is that of the
// stroke font, which the screen draws and which is wider than the fonts of
// the file devices, so a text fits on every device.
void PlplotDevice::mtex(std::string_view side, float disp, float pos, float just, std::string_view text) {
  if (!drawing_) return;
  const std::string s(trimmed(side)), t(trimmed(text));
  const bool along = !s.empty() && (s[0] == 't' || s[0] == 'b' || s[0] == 'T' || s[0] == 'B');
  const double fit = along && !t.empty() ? fitting_scale(t, pos, just) : 1.0;
  PLFLT standard = 0.0, height = 0.0;
  if (fit < 1.0) {
    plgchr(&standard, &height);
    plschr(0.0, fit * height / standard);
  }
  plmtex(s.c_str(), disp, pos, just, t.c_str());
  if (fit < 1.0) plschr(0.0, height / standard);
}

double PlplotDevice::fitting_scale(const std::string& text, double pos, double just) const {
  PLFLT vx0 = 0, vx1 = 0, vy0 = 0, vy1 = 0, sx0 = 0, sx1 = 0, sy0 = 0, sy1 = 0;
  plgvpd(&vx0, &vx1, &vy0, &vy1);  // the viewport, as fractions of the page
  plgspa(&sx0, &sx1, &sy0, &sy1);  // the subpage, in millimetres from the page's left edge
  PLFLT standard = 0.0, height = 0.0;
  plgchr(&standard, &height);  // millimetres
  const double page = (sx1 - sx0) * double(across_);
  const double length = stroke_length(text, height);
  if (!(page > 0.0) || !(length > 0.0)) return 1.0;
  const double anchor = (vx0 + pos * (vx1 - vx0)) * page;
  double fit = 1.0;
  if (just > 0.0) fit = std::min(fit, (anchor - sx0) / (just * length));
  if (just < 1.0) fit = std::min(fit, (sx1 - anchor) / ((1.0 - just) * length));
  constexpr double kMargin = 0.98;  // a little room at the edge
  constexpr double kSmallest = 0.3;
  return fit < 1.0 ? std::max(fit * kMargin, kSmallest) : 1.0;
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
