#include "plots/crnplt11.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "plots/panels.h"
#include "plots/cycle.h"
#include "plots/device.h"
#include "plots/ticit.h"
#include "series/stats.h"

namespace tovrin {

namespace {

std::string written(const Format& f, std::initializer_list<Out> items) {
  std::string s = f.write(items);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The decade limits of the x axis: first - rem(first, 10) to last + 10 - rem(last, 10).
void decades(ReleasePicture& p, int32_t first, int32_t last) {
  p.xmin = float(first - first % 10);
  p.xmax = float(last + 10 - last % 10);
}

// "Release dates:" and the first ten labels, then ten labels a line, each
// line 1.5 character heights below the one before.
std::vector<ListLine> release_list(const std::vector<std::string>& labels) {
  static const Format kTen("(10a5)");
  const std::size_t count = labels.size();
  const std::size_t lines = count < 10 ? 1 : (count + 9) / 10;
  std::vector<ListLine> out;
  for (std::size_t l = 0; l < lines; ++l) {
    std::vector<Out> items;
    for (std::size_t k = 10 * l; k < std::min(count, 10 * l + 10); ++k) items.emplace_back(labels[k]);
    std::string text = items.empty() ? std::string() : kTen.write(std::span<const Out>(items));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (l == 0)
      out.push_back({"Release dates:" + text, 4.2f, 0.05f});
    else
      out.push_back({text, 4.2f - 1.5f * float(l), 0.22f});
  }
  return out;
}

}  // namespace

ReleasePicture release_picture(const ReleasePlotData& d) {
  static const Format kCaption("('rm:   yr.  pg:    %  se:    se  bf:  ',t4,i3,t16,i3,t25,i3,t37,a1)");
  const ReleaseSettings& st = d.settings;
  const int32_t w = st.window;
  const float k = float(st.se_limit);
  ReleasePicture p;
  const std::string id(trimmed(d.id.view()));
  p.upper_title = id + " running mean growth series";
  p.lower_title = id + " % growth change (blue) and raw data (red)";
  p.caption = written(kCaption, {w, st.percent, st.se_limit, std::string_view(&st.prefilter, 1)});
  p.caption.resize(70, ' ');

  // without a change point the means of all windows are drawn
  p.changes = std::max(d.c, 0);
  const int32_t means = p.changes > 0 ? p.changes : d.n - w + 1;
  for (int32_t i = 0; i < means; ++i) p.years.push_back(float(d.first + w - 1 + i));
  for (int32_t t = 0; t < d.n; ++t) p.series_years.push_back(float(d.first + t));
  decades(p, d.first, d.first + d.n - 1);
  p.ymin = 0.0f;
  if (p.changes == 0) {
    float top = -999.9f;
    for (int32_t i = 0; i < means; ++i) top = std::max(top, d.m[i] + k * d.s[i]);
    p.ymax = 0.5f + top;
    p.unable = true;
    p.zmin = 0.0f, p.zmax = p.ymax;
    return p;
  }

  // the series on the scale of the changes; an undefined spread leaves it at the changes' mean
  const Moments xm = moment(counted(d.x, d.n)), gm = moment(counted(d.g, d.c));
  const float xave = xm.ave, xsd = xm.sdev, gave = gm.ave, gsd = gm.sdev;
  const bool spread = xsd > 0.0f && gsd > 0.0f;
  for (int32_t t = 0; t < d.n; ++t) p.rescaled.push_back(spread ? (d.x[t] - xave) / xsd * gsd + gave : gave);

  float top = -999.9f, zlo = 999.9f, zhi = -999.9f;
  for (int32_t i = 0; i < d.c; ++i) {
    top = std::max({top, d.m[i] + k * d.s[i], d.m2[i] + k * d.s2[i]});
    zlo = std::min(zlo, d.g[i]);
    zhi = std::max(zhi, d.g[i]);
  }
  for (float r : p.rescaled) zlo = std::min(zlo, r), zhi = std::max(zhi, r);
  p.ymax = 0.5f + top;
  p.zmin = zlo, p.zmax = zhi;
  if (zlo < -10.0f || zhi > 20.0f) {
    p.unable = true;
    p.zmin = 0.0f, p.zmax = p.ymax;
    return p;
  }
  p.releases = findrl(ReleaseSearch{d.m, d.s, d.m2, d.s2, d.g, d.c, d.first + w - 1, w, st.percent, st.se_limit,
                                    d.method});
  p.list = release_list(p.releases.labels);
  return p;
}

namespace {

// The release-detection plot in its plot cycle: the picture derived again at
// every style reset, drawn in two panels.
struct ReleasePlot : PlotRoutine {
  const ReleasePlotData& d;
  ReleasePicture p;
  explicit ReleasePlot(const ReleasePlotData& data) : d(data) {}

  void reset(Style& s) override {
    p = release_picture(d);
    s.axes.xmin = p.xmin, s.axes.xmax = p.xmax;
    s.axes.ymin = p.ymin, s.axes.ymax = p.ymax;
    s.axes.zmin = p.zmin, s.axes.zmax = p.zmax;
    ticit(s.axes);
  }

  // Vertical segments mean - k error .. mean + k error at the first count years.
  void bands(PlotDevice& dev, const float* m, const float* e, std::size_t count) const {
    const float k = float(d.settings.se_limit);
    for (std::size_t i = 0; i < count; ++i) {
      const float xs[2] = {p.years[i], p.years[i]};
      const float ys[2] = {m[i] - k * e[i], m[i] + k * e[i]};
      dev.line(2, xs, ys);
    }
  }

  // The means of the w years up to each change point in the fit colour, of
  // the w years after it in the curve colour, with their bands and a legend.
  void upper(PlotDevice& dev, const Style& s) const {
    const Axes& a = s.axes;
    const int32_t before = int32_t(p.years.size()), after = p.changes;
    panel_frame(dev, s, {0.1f, 0.9f, 0.15f, 0.86f}, a.ymin, a.ymax, a.major_y, a.minor_y, "    ", "running growth",
                p.upper_title);
    dev.lsty(s.line_style);
    dev.col0(s.fit_colour);
    dev.line(before, p.years.data(), d.m);
    bands(dev, d.m, d.s, std::size_t(before));
    dev.col0(s.curve_colour);
    dev.line(after, p.years.data(), d.m2);
    bands(dev, d.m2, d.s2, std::size_t(after));
    // inside the frame, in the room above the highest band (the caption
    // stands on the top edge); without a change point there are no later means
    const LegendEntry before_entry{"mean before", s.fit_colour, 0.58f}, after_entry{"mean after", s.curve_colour, 0.78f};
    if (after > 0)
      legend(dev, -1.5f, {before_entry, after_entry});
    else
      legend(dev, -1.5f, {before_entry});
    dev.col0(s.text_colour);
    dev.mtex("t", -0.01f, 0.27f, 0.0f, p.caption);
  }

  void lower(PlotDevice& dev, const Style& s) const {
    const Axes& a = s.axes;
    const int32_t c = p.changes;
    const int32_t n = int32_t(p.series_years.size());
    dev.lsty(s.line_style);
    panel_frame(dev, s, {0.1f, 0.9f, 0.2f, 0.75f}, a.zmin, a.zmax, a.major_z, a.minor_z, "years", "relative growth",
                p.unable ? "Unable to display this plot" : "    ");
    if (p.unable) return;
    dev.col0(s.fit_colour);
    dev.line(c, p.years.data(), d.g);
    dev.col0(s.curve_colour);
    dev.line(n, p.series_years.data(), p.rescaled.data());
    dev.col0(s.line_colour);
    for (int32_t year : p.releases.years) {
      const float xs[2] = {float(year), float(year)};
      const float zs[2] = {a.zmax, a.zmin};
      dev.line(2, xs, zs);
    }
    const float threshold = float(d.settings.percent) / 100.0f;
    const float th[2] = {threshold, threshold}, zero[2] = {0.0f, 0.0f};
    const float cx[2] = {p.years.front(), p.years.back()};
    const float nx[2] = {p.series_years.front(), p.series_years.back()};
    dev.line(2, cx, th);
    dev.line(2, nx, zero);
    dev.mtex("t", 6.0f, 0.2f, 0.0f, p.lower_title);
    dev.fontld(1);
    dev.font(1);
    for (const ListLine& l : p.list) dev.mtex("t", l.displacement, l.position, 0.0f, l.text);
  }

  void draw(PlotDevice& dev, const Style& s) override {
    dev.fontld(1);
    dev.font(1);
    dev.ssub(1, 2);
    upper(dev, s);
    lower(dev, s);
  }
};

}  // namespace

void crnplt11(const ReleasePlotData& d, int32_t& plot_on, Units& units) {
  static const Format k7("(15x,'| gap fill  color    [5]  max. y          [16] |')");
  static const Format k9("(15x,'| curve width        [7]  max. z          [18] |')");
  static const Format k10("(15x,'| major ticks x      [8]  min. z          [19] |')");
  static const Format kUnknown("(/13x,'unknown option re-enter a valid number')");
  static const std::array<const Format*, 17> kLines = style_box(k7, k9, k10);
  static const MenuBox kBox{kLines, 19, NAnswer::no_more, &kUnknown};
  if (d.settings.window < 1 || d.n < d.settings.window) return;  // no window: nothing to draw
  ReleasePlot plot(d);
  if (plot_cycle(units, plot, kBox) == CycleEnd::no_more) plot_on = 0;
}

}  // namespace tovrin
