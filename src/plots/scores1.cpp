// Principal-component and varimax score plots.
#include "plots/scores1.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plots/cycle.h"
#include "plots/panels.h"
#include "plots/ticit.h"
#include "series/text.h"

namespace tovrin {

namespace {

// Panel places, top to bottom. The first ends low enough for the page title
// to stand above its frame.
constexpr PanelPlace kPlaces[4] = {
    {0.07f, 0.95f, 0.185f, 0.76f},
    {0.07f, 0.95f, 0.25f, 0.92f},
    {0.07f, 0.95f, 0.25f, 0.96f},
    {0.07f, 0.95f, 0.25f, 0.96f},
};

class ScoresRoutine final : public PlotRoutine {
 public:
  explicit ScoresRoutine(const ScorePage& p);
  void reset(Style& s) override;
  void draw(PlotDevice& dev, const Style& s) override;
  void input_ended() override { input_ended_ = true; }
  bool ended() const { return input_ended_; }

 private:
  void panel(PlotDevice& dev, const Style& s, std::size_t k) const;

  const ScorePage& p_;
  int32_t n_;  // years
  std::vector<float> x_;
  std::array<float, 4> mean_{};
  std::string title_;
  bool started_ = false;
  bool input_ended_ = false;
};

ScoresRoutine::ScoresRoutine(const ScorePage& p) : p_(p), n_(std::max(p.last - p.first + 1, 0)) {
  const std::size_t n = std::size_t(n_);
  x_.resize(n);
  for (int32_t i = 0; i < n_; ++i) x_[std::size_t(i)] = float(p.first + i);
  // mean = sum of the n scores / n, in order
  for (std::size_t k = 0; k < 4; ++k) {
    float s = 0.0f;
    for (std::size_t i = 0; i < n; ++i) s += p.scores[k * n + i];
    mean_[k] = n > 0 ? s / float(n) : 0.0f;
  }
  // nine blanks, the base name up to a blank or ".", a blank, the title; 65 characters
  Field<40> name;
  name.set(p.base);
  int32_t len = int32_t(name.size());
  csr(name.view(), len, 3);
  title_ = std::string(9, ' ') + std::string(name.view().substr(0, std::size_t(len))) + " " + std::string(p.title);
  title_.resize(65, ' ');
}

// The x limits come from the period once; a reset keeps the ones changed
// at the menu. The y range is fixed at -3 to 3.
void ScoresRoutine::reset(Style& s) {
  s.curve_width = 1;
  Axes& a = s.axes;
  if (!started_) {
    a.xmin = float(p_.first);
    a.xmax = float(p_.last);
    started_ = true;
  }
  a.ymin = 0.0f, a.ymax = 10.0f, a.zmin = 0.0f, a.zmax = 10.0f;
  ticit(a);
  a.ymin = -3.0f, a.ymax = 3.0f, a.major_y = 1.0f, a.minor_y = 2;
}

// Panel k: the frame and the series when it holds a component, else an empty
// strip. The series in the line style and colour at width 1, its mean at the
// curve width in the curve colour.
void ScoresRoutine::panel(PlotDevice& dev, const Style& s, std::size_t k) const {
  const PanelPlace& place = kPlaces[k];
  const Axes& a = s.axes;
  if (p_.percent[k] == 0.0f || p_.number[k] > p_.retained) {
    dev.adv(0);
    dev.vpor(place.xmin, place.xmax, place.ymin, place.ymax);
    dev.wind(a.xmin, a.xmax, a.ymin, a.ymax);
    return;
  }
  const std::string caption = pc_caption(p_.type, p_.number[k], p_.percent[k]);
  panel_frame(dev, s, place, a.ymin, a.ymax, a.major_y, a.minor_y, k == 3 ? "year" : " ", caption, " ");
  const std::size_t n = std::size_t(n_);
  dev.lsty(s.line_style);
  dev.wid(1.0f);
  dev.col0(s.line_colour);
  dev.line(n_, x_.data(), p_.scores.data() + k * n);
  std::vector<float> level(n, mean_[k]);
  dev.lsty(1);
  dev.wid(float(s.curve_width));
  dev.col0(s.curve_colour);
  dev.line(n_, x_.data(), level.data());
  dev.col0(s.line_colour);
  dev.wid(1.0f);
}

void ScoresRoutine::draw(PlotDevice& dev, const Style& s) {
  page_title(dev, s, 3.1f, -0.06f, title_, 1, 4);
  for (std::size_t k = 0; k < 4; ++k) panel(dev, s, k);
}

MenuBox box() {
  static const Format k1("(//15x,'|************* plot options menu **************|')");
  static const Format k2("(15x,'| replot             [0]  minor ticks y   [11] |')");
  static const Format k3("(15x,'| background color   [1]  max. x          [14] |')");
  static const Format k4("(15x,'| frame color        [2]  min. x          [15] |')");
  static const Format k5("(15x,'| text color         [3]  max. y          [16] |')");
  static const Format k6("(15x,'| line color         [4]  min. y          [17] |')");
  static const Format k7("(15x,'| curve  color       [5]                       |')");
  static const Format k8("(15x,'| line style         [6]                       |')");
  static const Format k9("(15x,'| curve width        [7]                       |')");
  static const Format k10("(15x,'| major ticks x      [8]                       |')");
  static const Format k11("(15x,'| minor ticks x      [9]                       |')");
  static const Format k12("(15x,'| major ticks y     [10]                       |')");
  static const Format k13("(15x,'|                                              |')");
  static const Format k14("(15x,'|              reset options  [99]             |')");
  static const Format k15("(15x,'|----------------------------------------------|')");
  static const Format k16("(15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |')");
  static const Format k17("(15x,'|______________________________________________|')");
  static const Format kUnknown("(/13x,'unknown option. please enter a valid request')");
  static const Format* const kLines[] = {&k1, &k2, &k3, &k4, &k5, &k6, &k7, &k8, &k9,
                                         &k10, &k11, &k12, &k13, &k14, &k15, &k16, &k17};
  return {kLines, 17, NAnswer::no_more, &kUnknown};
}

}  // namespace

bool scores1(const ScorePage& page, int32_t& selection, Units& units) {
  ScoresRoutine routine(page);
  if (plot_cycle(units, routine, box()) == CycleEnd::no_more) selection = summary_plots_after_no_more(selection);
  return !routine.ended();
}

}  // namespace tovrin
