// The eigenvalue and broken-stick plot.
#include "plots/bsplt.h"

#include <algorithm>
#include <vector>

#include "plots/labels.h"
#include "plots/panels.h"
#include "series/blocks.h"

namespace tovrin {

namespace {

// Indexed by stage - 1, so stage must be 1 to 4; the longest title, "Detrended Indices", fills the
// 17-character titles exactly.
constexpr std::string_view kStageTitles[4] = {"Raw Measurements", "Transformed Data", "Detrended Indices",
                                              "Residual Indices"};

struct Trace : PlotRoutine {
  EigenTrace& t;
  int32_t m;
  std::vector<float> x, low, high;
  Field<17> title;

  // x holds the component numbers 1 to m, low and high the ends of each eigenvalue's error bar.
  explicit Trace(EigenTrace& trace) : t(trace), m(int32_t(trace.eigenvalues.size())) {
    for (int32_t i = 0; i < m; ++i) {
      const std::size_t k = std::size_t(i);
      x.push_back(float(i + 1));
      low.push_back(t.eigenvalues[k] - t.sderr[k]);
      high.push_back(t.eigenvalues[k] + t.sderr[k]);
    }
    title.set(kStageTitles[t.stage - 1]);
  }

  void reset(Style& s) override {
    float top = t.eigenvalues[0];
    // The top follows the eigenvalues and the broken-stick values only; the ends of the error bars
    // are not taken into account.
    for (int32_t i = 0; i < m; ++i) top = std::max({top, t.stick[std::size_t(i)], t.eigenvalues[std::size_t(i)]});
    s.axes.xmin = 0.0f, s.axes.xmax = float(m);
    s.axes.ymin = 0.0f, s.axes.ymax = top + 5.0f;
  }

  // The panel comes with the library's own box and scales: the tick, colour,
  // line and width settings are not used.
  void draw(PlotDevice& dev, const Style& s) override {
    const Axes& a = s.axes;
    dev.fontld(1);
    dev.font(1);
    dev.ssub(1, 1);
    dev.col0(15);
    dev.env(a.xmin, a.xmax, a.ymin, a.ymax, 0, 0);
    dev.lab("Principle Component", "Eigenvalue", title.view());
    dev.col0(9);
    // The two legends are written inside the frame, each in the colour of the points and line it
    // names.
    dev.mtex("b", -30.0f, 0.5f, 0.5f, "Theoretical Broken Stick Values");
    dev.poin(m, x.data(), t.stick.data(), 1);
    dev.line(m, x.data(), t.stick.data());
    dev.col0(1);
    dev.mtex("b", -28.2f, 0.5f, 0.5f, "Actual Eigenvalue Trace");
    dev.poin(m, x.data(), t.eigenvalues.data(), 3);
    dev.line(m, x.data(), t.eigenvalues.data());
    dev.col0(9);
    dev.erry(m, x.data(), low.data(), high.data());
  }

  void saving(Units& units) override {
    // The flag is set only when the file was made, so a save after a failed one tries again and
    // one after a success writes nothing.
    if (!t.side_file_written) t.side_file_written = side_file(units);
  }

  // The side file, TAB and 7 blanks between the columns; false when it could
  // not be created (the guard or a line here says why).
  bool side_file(Units& units) const {
    static const Format kTitle("(1x,'Eigenvalue Trace')");
    static const Format kHead("('PC',a,'EV',a,'Broken-Stick Model')");
    static const Format kRow("(2(f8.5,a),f8.5)");
    static const Format kCannot("(1x,'*** cannot create the file ',a)");
    const std::string name = eigen_side_file(t.stage);
    if (!units.create_output(kPlotUnit, name)) {
      if (units.clash(name).empty()) units.console().write(kCannot, {name});
      return false;
    }
    Field<8> sep;
    sep[1] = '\t';
    units.write(kPlotUnit, kTitle, {});
    units.write(kPlotUnit, kHead, {sep.view(), sep.view()});
    for (int32_t i = 0; i < m; ++i) {
      const std::size_t k = std::size_t(i);
      // The component number goes through f8.5 too, e.g. 1.00000.
      units.write(kPlotUnit, kRow, {x[k], sep.view(), t.eigenvalues[k], sep.view(), t.stick[k]});
    }
    units.close(kPlotUnit, true);
    return true;
  }
};

}  // namespace

std::string eigen_side_file(int stage) {
  Field<60> name;
  Field<17> title;
  title.set(kStageTitles[stage - 1]);
  // A shorter title keeps the padding blanks of its 17-character field, e.g. "Raw Measurements "
  // before "EVplt.txt"; stringclean removes them with the inner blanks and trimmed drops the
  // 60-column padding.
  name.set(std::string(title.view()) + "EVplt" + ".txt");
  stringclean(name.span(), int32_t(name.size()));
  return trimmed(name.view());
}

CycleEnd bsplt(EigenTrace& trace, Units& units) {
  Trace plot(trace);
  return plot_cycle(units, plot, fit_box());
}

}  // namespace tovrin
