// The release-detection plot of one series: running means before and after
// each change point with their standard-error bands above; the relative
// growth change, the rescaled series and the release years below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/findrl.h"
#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// What nowacki hands to the plot: the series x (n values from year `first`),
// the window means M and errors S, both shifted by the window (M2(i) =
// M(i + w)), the relative changes G (c values), the settings, the method and
// the series identification.
struct ReleasePlotData {
  const float* x;
  const float* m;
  const float* s;
  const float* m2;
  const float* s2;
  const float* g;
  int32_t first;
  int32_t n;
  int32_t c;
  ReleaseSettings settings;
  int32_t method;
  Ident id;
};

// One line of the release list above the lower panel.
struct ListLine {
  std::string text;
  float displacement;  // from the top edge, in character heights
  float position;      // along the edge, 0 to 1
};

// Everything the plot draws, derived once from its data.
struct ReleasePicture {
  // years of the means drawn, first + w - 1 + i: the c change points, or
  // for a series without one (w <= n < 2w) every window, i = 0..n-w
  std::vector<float> years;
  int32_t changes = 0;              // change points: the later means and G drawn over the first years
  std::vector<float> series_years;  // first + t, t = 0..n-1
  // series rescaled to the changes: (x - mean x) / sd x * sd G + mean G
  std::vector<float> rescaled;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  bool unable = false;  // the changes leave -10 .. 20: the lower panel says so and shows nothing
  Releases releases;
  std::string upper_title, lower_title, caption;
  std::vector<ListLine> list;
};

// The picture: the x range from the decade below the first year to the one
// above the last, the upper range from 0 to 0.5 above the highest band, the
// lower range over G and the rescaled series (all n years of it, so that
// nothing drawn leaves the panel), the releases (none in the unable state)
// and their list in lines of ten. A series without a change point (w <= n <
// 2w) shows the means of all its windows above and the lower panel in the
// unable state.
ReleasePicture release_picture(const ReleasePlotData& d);

// crnplt11: draws the release-detection plot of one series.
// Draw the picture in two panels with the plot-options menu; the flag
// becomes 0 when the user wants no more plots. Data without a window (n < w)
// draw nothing.
void crnplt11(const ReleasePlotData& d, int32_t& plot_on, Units& units);

}  // namespace tovrin
