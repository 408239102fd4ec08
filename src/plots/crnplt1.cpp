// Year plots in two or three panels.
#include "plots/crnplt1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "plots/cycle.h"
#include "plots/labels.h"
#include "plots/panels.h"
#include "plots/ticit.h"
#include "series/ask.h"
#include "series/blocks.h"
#include "series/text.h"

namespace tovrin {

namespace {

constexpr float kNoCurve = -999.0f;

// The truncating remainder of division by 10.
float rem10(float v) { return std::fmod(v, 10.0f); }

// A value cut to a whole number for an integer field; one that is not a
// number or lies beyond the 32-bit range gives the largest integer, which
// every field of the captions shows as asterisks.
int32_t whole(float v) { return std::fabs(v) < 2147483648.0f ? int32_t(v) : INT32_MAX; }

// The mean of the finite values (0 without any).
float mean_of(const std::vector<float>& v) {
  float s = 0.0f;
  std::size_t n = 0;
  for (float a : v) {
    if (!std::isfinite(a)) continue;
    s += a;
    ++n;
  }
  return n == 0 ? 0.0f : s / float(n);
}

// A panel's place on the page (normalised device coordinates).
struct Viewport {
  float xmin, xmax, ymin, ymax;
};
constexpr Viewport kUpper{0.1f, 0.9f, 0.15f, 0.9f};
constexpr Viewport kLower{0.1f, 0.9f, 0.17f, 0.9f};
constexpr Viewport kDepthUpper{0.1f, 0.9f, 0.1f, 0.85f};
constexpr Viewport kDepthThird{0.1f, 0.9f, 0.2f, 0.9f};

// The sample-depth axis of kind 3: limits, major step, minor count.
struct DepthAxis {
  float min = 0, max = 0, major = 0;
  int32_t minor = 0;
};

// Round the largest depth up (below 100 to the next 5 or 10, below 1000 to
// the next 50 or 100) and take the ticks of the width.
void depth_ticks(DepthAxis& a) {
  if (a.max < 100.0f) {
    const float r = std::fmod(a.max, 10.0f);
    a.max += r > 5.0f ? 10.0f - r : 5.0f - r;
  } else if (a.max < 1000.0f) {
    const float r = std::fmod(a.max, 100.0f);
    a.max += r > 50.0f ? 100.0f - r : 50.0f - r;
  }
  struct Rule {
    int32_t width;
    float major;
    int32_t minor;
  };
  static constexpr std::array<Rule, 5> kRules{{{10, 5, 1}, {50, 10, 4}, {100, 25, 1}, {500, 100, 5}, {2000, 500, 4}}};
  const int32_t d = whole(a.max - a.min);
  a.major = 1000;
  a.minor = 2;
  for (const Rule& r : kRules) {
    if (d <= r.width) {
      a.major = r.major;
      a.minor = r.minor;
      break;
    }
  }
}

// The curve's name on the plot of a fit, by its growth-curve option.
std::string_view curve_name(int32_t m) {
  if (is_spline_code(m)) return "cubic smoothing spline";  // of a period in years, or in percent of the length
  switch (m) {
    case kRegionalCurve: return "rcs growth curve";
    case kSuperSmoother: return "friedman super smoother";
    case kLowess: return "lowess robust smoother";
    case kRunningMedian: return "median filter sharpener";
    case kNegExpElseLine: case kNegExpElseFalling: case kNegExpAnyK: return "negative exponential curve";
    case kLine: case kFallingLine: return "linear regression curve";
    case kMeanLine: return "horizontal mean curve";
    case kHugershoff: return "hugershoff curve";
    case kGeneralNegExp: return "general exponential curve";
    default: return "";
  }
}

// The negative exponential codes, and the codes of the curves whose formula
// and coefficients the plot shows.
bool negative_exponential(int32_t m) { return m >= kNegExpElseLine && m <= kNegExpAnyK; }
bool has_formula(int32_t m) { return m >= kNegExpElseLine && m <= kGeneralNegExp; }

class YearPlotRoutine final : public PlotRoutine {
 public:
  YearPlotRoutine(const YearPlot& p, int32_t& method) : p_(p), method_(method) {}

  void reset(Style& s) override;
  void draw(PlotDevice& dev, const Style& s) override;
  bool own_item(int32_t item, Style& s, Console& con) override;

 private:
  void copy();
  void ranges(Style& s);
  void panel(PlotDevice& dev, const Style& s, const Viewport& vp, float vmin, float vmax, float major, int32_t minor,
             std::string_view xlabel, std::string_view ylabel, std::string_view title) const;
  void line(PlotDevice& dev, const Style& s, const std::vector<float>& v) const;
  void curve(PlotDevice& dev, const Style& s, const std::vector<float>& v) const;
  void line_and_curve(PlotDevice& dev, const Style& s, const std::vector<float>& a, const std::vector<float>& b) const {
    line(dev, s, a);
    curve(dev, s, b);
  }
  void coloured(PlotDevice& dev, int32_t colour, const std::vector<float>& v) const;
  void level(PlotDevice& dev, int32_t colour, float value);
  void captions(PlotDevice& dev, const Style& s);
  void draw_upper(PlotDevice& dev, const Style& s);
  void draw_lower(PlotDevice& dev, const Style& s);

  const YearPlot& p_;
  int32_t& method_;
  int32_t n_ = 0;
  std::vector<float> x_, y1_, y2_, y3_, z1_, z2_, z3_, counts_, ref_;
  CurveRecord par_;  // the curve coefficient record
  Field<70> upper_, lower_;
  Field<60> ylabel_, zlabel_, lower_xlabel_;
  bool special_ = false;       // the plot of the autoregressive outliers, or every outlier at 1.0
  bool lower_drawn_ = true;    // kinds 2, 4, 7: some lower value is not zero
  DepthAxis depth_;
};

// The arrays, the curve coefficient record, the titles.
void YearPlotRoutine::copy() {
  n_ = p_.n;
  const std::size_t n = std::size_t(std::max(n_, 0));
  auto take = [n](const float* a) { return a ? std::vector<float>(a, a + n) : std::vector<float>(n, 0.0f); };
  y1_ = take(p_.y1);
  y2_ = take(p_.y2);
  y3_ = take(p_.y3);
  z1_ = take(p_.z1);
  z2_ = take(p_.z2);
  z3_ = take(p_.z3);
  counts_.assign(n, 0.0f);
  if (p_.counts)
    for (std::size_t i = 0; i < n; ++i) counts_[i] = float(p_.counts[i]);
  x_.resize(n);
  for (std::size_t i = 0; i < n; ++i) x_[i] = float(p_.first_year) + float(i);
  if (p_.kind == 5) {  // the running statistics: y2 holds the window years
    x_ = y2_;
    y2_.assign(n, 0.0f);
  }
  ref_.assign(n, 1.0f);

  par_ = p_.record ? *p_.record : CurveRecord{};

  // the name (to its last non-blank) in front of both titles
  int32_t len = 0;
  csr(p_.name, len, 2);
  const std::string name(p_.name.substr(0, std::size_t(len)));
  upper_.set(name + std::string(p_.upper_title));
  lower_.set(name + std::string(p_.lower_title));
  ylabel_.set(p_.ylabel);
  zlabel_.set(p_.zlabel);
  lower_xlabel_.set(p_.lower_xlabel);
  lalign(ylabel_.span());
  lalign(zlabel_.span());
  lalign(lower_xlabel_.span());
}

// The vertical ranges by kind, the decade limits of the years, the ticks.
void YearPlotRoutine::ranges(Style& s) {
  // the limits of the finite values
  auto lo = [](const std::vector<float>& v) {
    float m = 9999;
    for (float a : v)
      if (std::isfinite(a)) m = std::min(m, a);
    return m;
  };
  auto hi = [](const std::vector<float>& v) {
    float m = -9999;
    for (float a : v)
      if (std::isfinite(a)) m = std::max(m, a);
    return m;
  };
  auto any_nonzero = [](const std::vector<float>& v) {
    return std::any_of(v.begin(), v.end(), [](float a) { return a != 0.0f; });
  };
  Axes& a = s.axes;
  a.ymin = a.zmin = 0;
  switch (p_.kind) {
    case 1:
      a.ymax = hi(y1_);
      a.zmax = std::max(hi(z1_), hi(z2_));
      if (a.zmax == 1.0f) a.zmax = a.ymax;
      break;
    case 2:
    case 4:
      a.ymax = hi(y1_);
      a.zmax = hi(z1_);
      lower_drawn_ = any_nonzero(z1_);
      break;
    case 3:
      a.ymax = hi(y1_);
      a.zmax = hi(z1_);
      // from 0, so that years of depth 1 stand above the frame
      depth_.min = 0.0f;
      depth_.max = hi(counts_);
      depth_ticks(depth_);
      break;
    case 5:
      a.ymax = a.zmax = 0.9f;
      for (int32_t i = 0; i < n_; ++i) {
        const std::size_t k = std::size_t(i);
        const float se = z2_[k];
        z2_[k] = y1_[k] - 2.0f * se;
        y2_[k] = y1_[k] + 2.0f * se;
      }
      break;
    case 6:
      a.ymin = lo(y1_), a.ymax = hi(y1_);
      a.zmin = lo(z1_), a.zmax = hi(z1_);
      break;
    case 7:
      a.ymin = lo(y1_), a.ymax = hi(y2_);
      a.zmin = lo(z1_), a.zmax = hi(z2_);
      lower_drawn_ = any_nonzero(z2_);
      s.line_colour = 9;
      s.curve_width = 1;
      break;
    case 8:
      a.ymin = lo(y1_), a.ymax = hi(y1_);
      a.zmin = lo(z2_), a.zmax = hi(z2_);
      if (std::all_of(z2_.begin(), z2_.end(), [](float v) { return v == 1.0f; })) {
        special_ = true;
        a.zmin = 0;
        a.zmax = 2;
      }
      break;
    default:  // 9
      a.ymax = hi(y3_);
      a.zmax = a.ymax;
      break;
  }
  const float first = n_ > 0 ? x_.front() : 0.0f, last = n_ > 0 ? x_.back() : 0.0f;
  a.xmin = first - rem10(first);
  a.xmax = last + 10.0f - rem10(last);
  ticit(a);
}

void YearPlotRoutine::reset(Style& s) {
  copy();
  if (trimmed(p_.lower_title) == " autoregressive outliers") {
    special_ = true;
    s.curve_width = 1;
  }
  ranges(s);
}

void YearPlotRoutine::panel(PlotDevice& dev, const Style& s, const Viewport& vp, float vmin, float vmax, float major,
                            int32_t minor, std::string_view xlabel, std::string_view ylabel,
                            std::string_view title) const {
  panel_frame(dev, s, {vp.xmin, vp.xmax, vp.ymin, vp.ymax}, vmin, vmax, major, minor, xlabel, ylabel, title);
  dev.lsty(s.line_style);
}

void YearPlotRoutine::line(PlotDevice& dev, const Style& s, const std::vector<float>& v) const {
  coloured(dev, s.line_colour, v);
}

// A curve: the curve colour and pen width; the pen goes back to the value of
// the line style afterwards. A curve whose first value is -999 is left out.
void YearPlotRoutine::curve(PlotDevice& dev, const Style& s, const std::vector<float>& v) const {
  if (!v.empty() && v[0] == kNoCurve) return;
  dev.wid(float(s.curve_width));
  coloured(dev, s.curve_colour, v);
  dev.wid(float(s.line_style));
}

// Only finite values are drawn: a value that is not a number breaks the line.
void YearPlotRoutine::coloured(PlotDevice& dev, int32_t colour, const std::vector<float>& v) const {
  dev.col0(colour);
  auto finite = [&](int32_t i) { return std::isfinite(v[std::size_t(i)]); };
  if (std::all_of(v.begin(), v.end(), [](float a) { return std::isfinite(a); })) {
    dev.line(n_, x_.data(), v.data());
    return;
  }
  for (int32_t a = 0; a < n_;) {
    while (a < n_ && !finite(a)) ++a;
    int32_t b = a;
    while (b < n_ && finite(b)) ++b;
    if (b > a) dev.line(b - a, x_.data() + a, v.data() + a);
    a = b;
  }
}

void YearPlotRoutine::level(PlotDevice& dev, int32_t colour, float value) {
  std::fill(ref_.begin(), ref_.end(), value);
  coloured(dev, colour, ref_);
}

// A coefficient as the caption shows it: the value with its decimals and no
// leading blanks (asterisks when it does not fit).
std::string coefficient(float v, int decimals) {
  static const Format kThree("(f12.3)");
  static const Format kFive("(f12.5)");
  std::string t = (decimals == 5 ? kFive : kThree).write({v});
  t.pop_back();  // the line end
  return t.substr(t.find_first_not_of(' '));
}

// The pith offset as a whole number of years (its integer part, as the
// report shows it); asterisks for a value no integer field holds.
std::string pith_offset(float p) {
  static const Format kYears("(i5)");
  if (!(std::fabs(p) < 10000.0f)) return "****";
  std::string t = kYears.write({int32_t(p)});
  t.pop_back();
  return t.substr(t.find_first_not_of(' '));
}

// The formula of the curve fitted (growth-curve option m) and its
// coefficients from the record (a, b, c, the asymptote k, the pith offset p), in two lines.
struct FitCaption {
  std::string_view formula;
  std::string first, second;
};

FitCaption fit_caption(int32_t m, const CurveRecord& r) {
  const std::string a = "a = " + coefficient(r.a, 3), k = "k = " + coefficient(r.asymptote, 3);
  const std::string p = "p = " + pith_offset(r.pith_offset);
  switch (m) {
    case kNegExpElseLine: case kNegExpElseFalling: case kNegExpAnyK:  // a, the rate b, the asymptote k
      return {"f(i)=a*exp(-b*t(i))+k", a + "  b = " + coefficient(r.b, 5), k};
    case kLine: case kFallingLine:  // the slope c and the intercept k
      return {"f(i)=c*t(i)+k", "c = " + coefficient(r.c, 5), k};
    case kMeanLine:
      return {"f(i)=k", k, ""};
    case kHugershoff:
      return {"f(i)=a*t(i+p)**b*exp(-c*t(i+p))+k", a + "  b = " + coefficient(r.b, 3),
              "c = " + coefficient(r.c, 5) + "  " + k + "  " + p};
    case kGeneralNegExp:  // the Hugershoff curve with b = 1
      return {"f(i)=a*t(i+p)*exp(-c*t(i+p))+k", a + "  c = " + coefficient(r.c, 5), k + "  " + p};
    default:
      return {};
  }
}

// The fit's captions above the upper panel of kind 1: the curve's name, its
// formula and coefficients, or the window of a smoother or spline.
void YearPlotRoutine::captions(PlotDevice& dev, const Style& s) {
  static const Format kLowPass("(i4,' yr. low-pass filter')");
  static const Format kMedianWindow("(i4,' yr. median filter')");
  static const Format kLowessWindow("(i4,' yr. lowess smooth')");
  static const Format kAlpha("('       alpha = ',i1)");
  if (z3_[0] != kNoCurve) {
    dev.col0(9);
    dev.mtex("t", -0.01f, 0.05f, 0.0f, "first linearized fit");
    dev.col0(1);
    dev.mtex("t", -1.35f, 0.05f, 0.0f, "final non-linear fit");
  }
  std::string_view name = special_ ? "" : curve_name(method_);
  // a negative exponential without a rate is the line through its values
  if (!special_ && negative_exponential(method_) && par_.b == 0.0f) {
    name = "linear regression curve";
    method_ = kLine;
  }
  const int32_t m = method_;
  dev.col0(s.text_colour);
  dev.mtex("t", 0.0f, 0.7f, 0.0f, name);
  if (special_) return;
  if (has_formula(m)) {
    const FitCaption c = fit_caption(m, par_);
    dev.mtex("t", -1.8f, 0.6f, 0.0f, c.formula);
    dev.mtex("t", -3.5f, 0.6f, 0.0f, c.first);
    if (!c.second.empty()) dev.mtex("t", -5.2f, 0.6f, 0.0f, c.second);
  } else if (m != kNoDetrending) {
    const int32_t w = p_.window;
    std::string text;
    if (is_spline_code(m))
      text = kLowPass.write({w});
    else if (m == kRunningMedian)
      text = kMedianWindow.write({w});
    else if (m == kLowess)
      text = kLowessWindow.write({w});
    else if (m == kSuperSmoother)
      text = kAlpha.write({w});
    if (!text.empty()) text.pop_back();
    dev.mtex("t", -1.8f, 0.7f, 0.0f, text);
  }
}

void YearPlotRoutine::draw_upper(PlotDevice& dev, const Style& s) {
  switch (p_.kind) {
    case 1:
      line(dev, s, y1_);
      if (z3_[0] != kNoCurve) {
        dev.wid(float(s.curve_width));
        coloured(dev, 9, z3_);
        dev.wid(float(s.line_style));
      }
      curve(dev, s, y2_);
      captions(dev, s);
      if (!p_.line_name.empty() || !p_.curve_name.empty())
        legend(dev, kLegendAbove, {{p_.line_name, s.line_colour, 0.6f}, {p_.curve_name, s.curve_colour, 0.8f}});
      break;
    case 3:
      line_and_curve(dev, s, y1_, y2_);
      level(dev, s.line_colour, p_.variant == 1 ? mean_of(y1_) : 1.0f);
      break;
    case 5:
      line(dev, s, y1_);
      dev.col0(s.symbol_colour);
      dev.erry(n_, x_.data(), z2_.data(), y2_.data());
      dev.poin(n_, x_.data(), y1_.data(), s.symbol);
      break;
    case 7:
      line_and_curve(dev, s, y1_, y2_);
      level(dev, s.frame_colour, 0.0f);
      break;
    case 8:
      line(dev, s, y1_);
      dev.wid(float(s.line_style));
      coloured(dev, s.curve_colour, y2_);
      level(dev, s.fit_colour, 1.0f);
      break;
    case 9:
      coloured(dev, s.curve_colour, y2_);
      coloured(dev, s.curve_colour, y3_);
      line(dev, s, y1_);
      level(dev, s.symbol_colour, p_.variant == 1 ? mean_of(y1_) : 1.0f);
      break;
    default:  // 2, 4, 6
      line_and_curve(dev, s, y1_, y2_);
      break;
  }
}

void YearPlotRoutine::draw_lower(PlotDevice& dev, const Style& s) {
  switch (p_.kind) {
    case 1:
      if (z2_[0] != 0.0f) {
        line_and_curve(dev, s, z1_, z2_);
      }
      level(dev, special_ ? s.curve_colour : s.line_colour, 1.0f);
      break;
    case 2:
    case 4:
      if (lower_drawn_) {
        line_and_curve(dev, s, z1_, z2_);
      }
      break;
    case 3:
    case 6:
      line_and_curve(dev, s, z1_, z2_);
      level(dev, s.line_colour, 1.0f);
      break;
    case 5:
      line(dev, s, z1_);
      dev.col0(s.symbol_colour);
      dev.poin(n_, x_.data(), z1_.data(), s.symbol);
      level(dev, s.curve_colour, 0.85f);
      break;
    case 7:
      if (lower_drawn_) {
        line_and_curve(dev, s, z1_, z2_);
      }
      level(dev, s.frame_colour, 0.0f);
      break;
    case 8:
      line(dev, s, z1_);
      coloured(dev, s.curve_colour, z2_);
      if (!special_) level(dev, s.fit_colour, 1.0f);
      break;
    default:  // 9
      coloured(dev, s.curve_colour, z2_);
      coloured(dev, s.curve_colour, z3_);
      line(dev, s, z1_);
      level(dev, s.symbol_colour, mean_of(z1_));
      break;
  }
}

void YearPlotRoutine::draw(PlotDevice& dev, const Style& s) {
  const bool depth = p_.kind == 3;
  const Axes& a = s.axes;
  dev.ssub(1, depth ? 3 : 2);
  dev.fontld(1);
  dev.font(1);
  panel(dev, s, depth ? kDepthUpper : kUpper, a.ymin, a.ymax, a.major_y, a.minor_y, "", ylabel_.view(),
        upper_.view());
  draw_upper(dev, s);
  if (depth) {
    panel(dev, s, kDepthUpper, a.zmin, a.zmax, a.major_z, a.minor_z, "", zlabel_.view(), lower_.view());
    draw_lower(dev, s);
    panel(dev, s, kDepthThird, depth_.min, depth_.max, depth_.major, depth_.minor, lower_xlabel_.view(),
          "samples (z2)", "");
    line(dev, s, counts_);
  } else {
    panel(dev, s, kLower, a.zmin, a.zmax, a.major_z, a.minor_z, lower_xlabel_.view(), zlabel_.view(),
          lower_.view());
    draw_lower(dev, s);
  }
}

// Items 22 and 23: the limits of the sample-depth panel (its ticks stay).
bool YearPlotRoutine::own_item(int32_t item, Style& /*s*/, Console& con) {
  static const Format kMax("(/15x,'change z2 axis max value from: ',f8.3)");
  static const Format kMin("(/15x,'change z2 axis min. value from: ',f8.3)");
  static const Format kTo("(13x,'to > ',$)");
  if (item != 22 && item != 23) return false;
  float& v = item == 22 ? depth_.max : depth_.min;
  con.write(item == 22 ? kMax : kMin, {v});
  con.write(kTo, {});
  float r = 0.0f;
  if (answer_real(con, r)) v = r;
  return true;
}

// The menu box; the sample-depth lines only for kind 3.
MenuBox box(bool depth) {
  static const Format k1("(//15x,'|************* plot options menu **************|')");
  static const Format k2("(15x,'| replot             [0]  minor ticks y   [11] |')");
  static const Format k3("(15x,'| background color   [1]  major ticks z   [12] |')");
  static const Format k4("(15x,'| frame color        [2]  minor ticks z   [13] |')");
  static const Format k5("(15x,'| text color         [3]  max. x          [14] |')");
  static const Format k6("(15x,'| line color         [4]  min. x          [15] |')");
  static const Format k7("(15x,'| curve  color       [5]  max. y          [16] |')");
  static const Format k8("(15x,'| line style         [6]  min. y          [17] |')");
  static const Format k9("(15x,'| curve width        [7]  max. z          [18] |')");
  static const Format k10("(15x,'| major ticks x      [8]  min. z          [19] |')");
  static const Format k11("(15x,'| minor ticks x      [9]  symbol type     [20] |')");
  static const Format k12("(15x,'| major ticks y     [10]  symbol color    [21] |')");
  static const Format k13a("(15x,'| sample depth plot       max z2          [22] |')");
  static const Format k13b("(15x,'|                         min z2          [23] |')");
  static const Format k14("(15x,'|                                              |')");
  static const Format k15("(15x,'|              reset options  [99]             |')");
  static const Format k16("(15x,'|----------------------------------------------|')");
  static const Format k17("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
  static const Format k18("(15x,'|______________________________________________|')");
  static const Format kUnknown("(/13x,'unknown option re-enter a valid request')");
  static const Format* const kPlain[] = {&k1, &k2, &k3, &k4, &k5, &k6, &k7, &k8, &k9, &k10, &k11, &k12,
                                         &k14, &k15, &k16, &k17, &k18};
  static const Format* const kDepth[] = {&k1, &k2, &k3, &k4, &k5, &k6, &k7, &k8, &k9, &k10, &k11, &k12,
                                         &k13a, &k13b, &k14, &k15, &k16, &k17, &k18};
  if (depth) return {kDepth, 21, NAnswer::no_more, &kUnknown};
  return {kPlain, 21, NAnswer::no_more, &kUnknown};
}

}  // namespace

void crnplt1(const YearPlot& plot, int32_t& plot_on, int32_t& method, Units& units) {
  if (plot.n < 1 || plot.n > kMaxYears) return;
  YearPlotRoutine routine(plot, method);
  if (plot_cycle(units, routine, box(plot.kind == 3)) == CycleEnd::no_more) plot_on = 0;
}

}  // namespace tovrin
