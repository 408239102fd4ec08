#include "plots/crnplt11.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "series/stats.h"

namespace tovrin {

namespace {

std::string trimmed(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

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
  const std::string id = trimmed(d.id.view());
  p.upper_title = id + " running mean growth series";
  p.lower_title = id + " % growth change (blue) and raw data (red)";
  p.caption = written(kCaption, {w, st.percent, st.se_limit, std::string_view(&st.prefilter, 1)});
  p.caption.resize(70, ' ');

  for (int32_t i = 0; i < d.c; ++i) p.years.push_back(float(d.first + w - 1 + i));
  for (int32_t t = 0; t < d.n; ++t) p.series_years.push_back(float(d.first + t));

  // the series on the scale of the changes; an undefined spread leaves it at the changes' mean
  float xave, xadev, xsd, xvar, xskew, xcurt, xsens, xac;
  float gave, gadev, gsd, gvar, gskew, gcurt, gsens, gac;
  moment(d.x, d.n, xave, xadev, xsd, xvar, xskew, xcurt, xsens, xac);
  moment(d.g, d.c, gave, gadev, gsd, gvar, gskew, gcurt, gsens, gac);
  const bool spread = xsd > 0.0f && gsd > 0.0f;
  for (int32_t t = 0; t < d.n; ++t) p.rescaled.push_back(spread ? (d.x[t] - xave) / xsd * gsd + gave : gave);

  decades(p, d.first, d.first + d.n - 1);
  p.ymin = 0.0f;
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

// PLACEHOLDER: the drawing and its plot-options menu come with the plot
// cycle; until then the plot says on the console that it is skipped and the
// flag stays as it is.
void crnplt11(const ReleasePlotData& d, int32_t& /*plot_on*/, Console& con) {
  static const Format kSkipped("(1x,'==> release-detection plot of ',a,' not available yet (skipped)')");
  if (d.c <= 0) return;
  con.write(kSkipped, {d.id});
}

}  // namespace tovrin
