// The plot of all series.
#include "plots/crnplt3.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plots/cycle.h"
#include "plots/frame.h"
#include "plots/labels.h"
#include "plots/ticit.h"
#include "series/text.h"

namespace tovrin {

namespace {

float rem10(float v) { return std::fmod(v, 10.0f); }

class AllSeriesRoutine final : public PlotRoutine {
 public:
  AllSeriesRoutine(std::string_view title, std::string_view xlabel, std::string_view ylabel, int32_t kind,
                   const Tsi1& t, const ICommands& ic, const Commands& cmd);
  void reset(Style& s) override;
  void draw(PlotDevice& dev, const Style& s) override;

 private:
  // The drawn points of series j: x values and the matrix rows they take.
  int32_t points(int32_t j, int32_t& row0);
  void split(PlotDevice& dev, const Style& s, int32_t n);

  const Tsi1& t_;
  int32_t kind_;
  bool ring_age_;
  Field<80> title_;
  Field<40> name_;
  Field<60> xlabel_, ylabel_;
  int32_t first_ = 0, last_ = 0;  // years (or ring ages) of the x axis
  int32_t span_first_ = 0;        // the year of row 1 of the matrix and the mean curve
  std::vector<float> x_, y_, upper_, lower_, ones_;
};

AllSeriesRoutine::AllSeriesRoutine(std::string_view title, std::string_view xlabel, std::string_view ylabel,
                                   int32_t kind, const Tsi1& t, const ICommands& ic, const Commands& cmd)
    : t_(t), kind_(kind), ring_age_(ic.curve_option(1) == kRegionalCurve && kind == kAgeAlignedSeries),
      x_(kMaxYears), y_(kMaxYears), upper_(kMaxYears), lower_(kMaxYears), ones_(kMaxYears, 1.0f) {
  // the base name up to its first blank, centred in a field of 40
  std::string base = base_name(cmd.name_view());
  base = base.substr(0, std::min(base.find(' '), std::size_t(40)));
  const std::size_t at = base.size() >= 40 ? 0 : 20 - base.size() / 2 - 1;
  name_.set(std::string(at, ' ') + base);
  title_.set(title);
  lalign(title_.span());
  int32_t len = 0;
  csr(xlabel, len, 2);
  xlabel_.set(xlabel.substr(0, std::size_t(std::min(len, 50))));
  ylabel_.set(ylabel);
  lalign(xlabel_.span());
  lalign(ylabel_.span());
}

// Series j from its first to its last row: the rows of its years counted
// from the span's first year (row 1). Against years the x values are the
// years; against ring age they are the rows, the cambial ages counted from
// the first age of the span, where the regional curve has its element 1.
int32_t AllSeriesRoutine::points(int32_t j, int32_t& row0) {
  const int32_t a = t_.d(j, ify), b = t_.d(j, ily);
  int32_t n = std::max(b - a + 1, 0);
  row0 = a - span_first_ + 1;
  if (row0 < 1 || row0 - 1 + n > kMaxYears) {  // outside the matrix: not drawn
    n = 0;
    row0 = 1;
  }
  const int32_t x0 = ring_age_ ? row0 : a;
  for (int32_t k = 0; k < n; ++k) x_[std::size_t(k)] = float(x0 + k);
  return n;
}

void AllSeriesRoutine::reset(Style& s) {
  const int32_t nc = t_.nc;
  span_first_ = t_.d(nc + 1, ify);
  if (ring_age_) {
    // the rows of the span, and of any series that ends beyond it
    first_ = 1;
    last_ = t_.d(nc + 1, ily) - span_first_ + 1;
    for (int32_t j = 1; j <= nc; ++j) last_ = std::max(last_, t_.d(j, ily) - span_first_ + 1);
  } else {
    first_ = t_.d(1, ify);
    last_ = t_.d(1, ily);
    for (int32_t j = 2; j <= nc; ++j) {
      first_ = std::min(first_, t_.d(j, ify));
      last_ = std::max(last_, t_.d(j, ily));
    }
  }
  float lo = 9999.0f, hi = -9999.0f;
  for (int32_t j = 1; j <= nc; ++j) {
    int32_t row0 = 0;
    const int32_t n = points(j, row0);
    const float* col = t_.series(j);
    for (int32_t k = 0; k < n; ++k) {
      lo = std::min(lo, col[row0 - 1 + k]);
      hi = std::max(hi, col[row0 - 1 + k]);
    }
  }
  Axes& a = s.axes;
  a.xmin = ring_age_ ? 0.0f : float(first_) - rem10(float(first_));
  a.xmax = float(last_) + 10.0f - rem10(float(last_));
  a.ymin = kind_ == kArOutlierSeries || lo > 0.0f ? lo : 0.0f;
  a.ymax = hi;
  ticit(a);
}

// An outlier series in two colours: above 1.0 in the curve colour, below in
// the fit colour, on the line 1.0.
void AllSeriesRoutine::split(PlotDevice& dev, const Style& s, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const std::size_t i = std::size_t(k);
    upper_[i] = std::max(y_[i], 1.0f);
    lower_[i] = std::min(y_[i], 1.0f);
  }
  dev.col0(s.curve_colour);
  dev.line(n, x_.data(), upper_.data());
  dev.col0(s.fit_colour);
  dev.line(n, x_.data(), lower_.data());
  dev.col0(s.line_colour);
  dev.line(n, x_.data(), ones_.data());
}

void AllSeriesRoutine::draw(PlotDevice& dev, const Style& s) {
  year_frame(dev, s, xlabel_.view(), ylabel_.view(), title_.view());
  dev.mtex("t", 3.5f, 0.18f, 0.0f, name_.view());
  dev.lsty(s.line_style);
  dev.col0(s.line_colour);
  const bool outliers = kind_ == kArOutlierSeries || kind_ == kEndogenousOutlierSeries;
  for (int32_t j = 1; j <= t_.nc; ++j) {
    int32_t row0 = 0;
    const int32_t n = points(j, row0);
    std::copy(t_.series(j) + (row0 - 1), t_.series(j) + (row0 - 1) + n, y_.begin());
    if (outliers)
      split(dev, s, n);
    else
      dev.line(n, x_.data(), y_.data());
  }
  // the mean curve, element 1 at the span's first year (age 1 for ring ages)
  const int32_t n = last_ - first_ + 1;
  const int32_t off = ring_age_ ? 0 : first_ - span_first_;
  if (t_.mean_curve[0] >= 0.0f && off >= 0 && off + n <= kMaxYears) {
    for (int32_t k = 0; k < n; ++k) x_[std::size_t(k)] = float(first_ + k);
    dev.wid(float(s.curve_width));
    dev.col0(s.curve_colour);
    dev.line(n, x_.data(), t_.mean_curve.data() + off);
  }
}

MenuBox box() {
  static const Format k1("(//15x,'|************* plot options menu *************|')");
  static const Format k2("(15x,'| replot            [0]  minor ticks  y  [11] |')");
  static const Format k3("(15x,'| background color  [1]  major ticks  z  [12] |')");
  static const Format k4("(15x,'| frame color       [2]  minor ticks  z  [13] |')");
  static const Format k5("(15x,'| text color        [3]  max. x          [14] |')");
  static const Format k6("(15x,'| line color        [4]  min. x          [15] |')");
  static const Format k7("(15x,'| curve  color      [5]  max. y          [16] |')");
  static const Format k8("(15x,'| line style        [6]  min. y          [17] |')");
  static const Format k9("(15x,'| curve width       [7]                  [  ] |')");
  static const Format k10("(15x,'| major ticks  x    [8]                  [  ] |')");
  static const Format k11("(15x,'| minor ticks  x    [9]                  [  ] |')");
  static const Format k12("(15x,'| major ticks  y   [10]                  [  ] |')");
  static const Format k13("(15x,'|                                             |')");
  static const Format k14("(15x,'|           reset plot options  [99]          |')");
  static const Format k15("(15x,'|---------------------------------------------|')");
  static const Format k16("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots   |')");
  static const Format k17("(15x,'|_____________________________________________|')");
  static const Format kUnknown("(/13x,'Unknown option re-enter a valid request')");
  static const Format* const kLines[] = {&k1, &k2, &k3, &k4, &k5, &k6, &k7, &k8, &k9,
                                         &k10, &k11, &k12, &k13, &k14, &k15, &k16, &k17};
  return {kLines, 17, NAnswer::go_on, &kUnknown};
}

}  // namespace

void crnplt3(std::string_view title, std::string_view xlabel, std::string_view ylabel, int32_t kind, const Tsi1& t,
             const ICommands& ic, const Commands& cmd, Units& units) {
  if (t.nc < 1) return;
  AllSeriesRoutine routine(title, xlabel, ylabel, kind, t, ic, cmd);
  plot_cycle(units, routine, box());
}

}  // namespace tovrin
