// Whole batch runs with plots: every plot the options ask for is drawn (as
// PostScript files, the device being a file device), saves go to the names
// typed at the plot menu, and the chronology files are the same as without
// plots; without a display the run says so once and goes on.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "plot_site.h"

namespace tovrin {
namespace {

// The plot device for the runs of one test.
class PlotDeviceSetting {
 public:
  explicit PlotDeviceSetting(const char* device) { ::setenv("TOVRIN_PLOT_DEVICE", device, 1); }
  ~PlotDeviceSetting() { ::setenv("TOVRIN_PLOT_DEVICE", "null", 1); }
};

class PlotRun : public RunTest {
 protected:
  // ca533.rwl detrended by negative exponentials, biweight chronologies
  // with bootstrap limits; with plots: the bootstrap bands, the plot of each
  // fit, the plot of all curves, and the plots of all series with each
  // chronology as mean (option 19 = 3); no autoregression, whose stages
  // draw plots of their own. The raw series
  // are saved in both runs: the detrending pass then keeps its indices in a
  // scratch file (4 decimals) with and without plots alike.
  void data_file(bool plots) {
    plot_site(*this, [plots](ICommands& t) {
      t.mean_type() = 2;
      t.ar_method() = 0;
      t.bootstrap_limits() = 1;
      t.bootstrap_stiffness() = 20;
      t.plot_bootstrap() = plots ? 1 : 0;
      t.summary_plots() = plots ? 3 : 0;
      t.plot_curves(1) = plots ? 1 : 0;
      t.save_layout() = 1;
    });
  }
  // The chronology files of a run.
  std::map<std::string, std::string> chronologies() const {
    std::map<std::string, std::string> m;
    for (const char* f : {"ca533.rwl_crns.txt", "ca533.rwl_errs.txt", "ca533.rwl_raw_95%cl.txt",
                          "ca533.rwl_std_95%cl.txt"})
      m[f] = text(f);
    return m;
  }
  std::map<std::string, std::string> without_plots() {
    data_file(false);
    EXPECT_EQ(run({"", "list.txt", "plot run", "y", ""}), 0);
    auto m = chronologies();
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    return m;
  }
  // The answers of a run with plots: the plot menus in the order the plots
  // come, two of them saving their plot.
  static std::vector<std::string> plot_answers() {
    return {"", "list.txt", "plot run", "y",
            "c",                       // raw chronology: the biweight weights
            "s", "raw_band.ps", "c",   // its bootstrap band, saved
            "n",                       // the spline stays
            "c",                       // the raw series with their chronology
            "c", "n", "n",             // the first fit: kept, no more fits shown
            "c",                       // the curves with their mean
            "c",                       // standard chronology: the biweight weights
            "c",                       // its bootstrap band
            "s", "std_mean.ps", "c",   // the indices with their chronology, saved
            "c",                       // summary: the chronologies
            "c",                       // the spectra
            "c",                       // segment length and age
            "c", "c",                  // running rbar of the raw and the detrended data
            ""};
  }
  int count_files(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

TEST_F(PlotRun, EveryPlotDrawnAndTheChronologiesUnchanged) {
  const auto plain = without_plots();
  PlotDeviceSetting device("psc");
  data_file(true);
  ASSERT_EQ(run(plot_answers()), 0) << console_;
  // the thirteen plots on the "screen" (files) and the two saves
  EXPECT_EQ(count_files("tovrin_plot_"), 13);
  EXPECT_NE(text("tovrin_plot_001.ps").find("(weights) show"), std::string::npos);
  const std::string band = text("tovrin_plot_002.ps");
  EXPECT_NE(band.find("(ca533.rwl raw ring width bootstrap) show"), std::string::npos);
  EXPECT_NE(band.find("(ca533.rwl splined raw bootstrap) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_003.ps").find("(tree ring measurements with mean) show"), std::string::npos);
  const std::string fit = text("tovrin_plot_004.ps");
  EXPECT_NE(fit.find("(CAM011 detrending) show"), std::string::npos);
  EXPECT_NE(fit.find("(CAM011 tree-ring indices) show"), std::string::npos);
  EXPECT_NE(fit.find("(negative exponential curve) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_005.ps").find("(1st-detrending curves with mean) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_006.ps").find("(weights) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_007.ps").find("(ca533.rwl std ring width bootstrap) show"), std::string::npos);
  const std::string mean = text("tovrin_plot_008.ps");
  EXPECT_NE(mean.find("(tree ring indices with mean) show"), std::string::npos);
  EXPECT_NE(mean.find(" ca533.rwl) show"), std::string::npos);  // the name centred above the title
  EXPECT_NE(text("tovrin_plot_009.ps").find("(ca533.rwl standard chronology) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_010.ps").find("(Spectral Power of Chronologies) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_011.ps").find("(ca533.rwl mean segment length) show"), std::string::npos);
  // running rbar: window 50 and overlap 25 "(2i4)" a blank after the text
  const std::string raw_rbar = text("tovrin_plot_012.ps");
  EXPECT_NE(raw_rbar.find("(ca533.rwl raw running rbar,   50  25) show"), std::string::npos);
  EXPECT_NE(raw_rbar.find("(ca533.rwl raw running eps) show"), std::string::npos);
  const std::string std_rbar = text("tovrin_plot_013.ps");
  EXPECT_NE(std_rbar.find("(ca533.rwl detrend running rbar,   50  25) show"), std::string::npos);
  EXPECT_NE(std_rbar.find("(ca533.rwl detrend running eps) show"), std::string::npos);
  // the saved plot is the screen's, but for the second it was made in
  auto undated = [](std::string ps) {
    const std::size_t at = ps.find("%%CreationDate:");
    if (at != std::string::npos) ps.erase(at, ps.find('\n', at) - at);
    return ps;
  };
  EXPECT_EQ(undated(text("raw_band.ps")), undated(band));
  EXPECT_NE(text("std_mean.ps").find("(tree ring indices with mean) show"), std::string::npos);
  EXPECT_EQ(chronologies(), plain);
  // no plot of these steps is skipped any more
  for (const char* step : {"bootstrap plot", "series plot", "index plot"}) EXPECT_FALSE(shown(step)) << step;
  EXPECT_EQ(count_shown("change curve fit?"), 1);
}

// Without a display the screen device cannot draw: one line says so, the
// plot menus run as usual, and the run ends normally with the same files.
TEST_F(PlotRun, NoDisplay) {
  const auto plain = without_plots();
  PlotDeviceSetting device("xwin");
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  data_file(true);
  const int status = run(plot_answers());
  if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_EQ(status, 0) << console_;
  EXPECT_EQ(count_shown(" ==> plot device xwin: no display can be opened; its plots are not drawn\n"), 1);
  EXPECT_EQ(count_shown("enter option number > "), 15);  // thirteen plots, two saves
  EXPECT_EQ(count_files("tovrin_plot_"), 0);
  // saves still work: PostScript needs no display
  EXPECT_NE(text("raw_band.ps").find("(ca533.rwl raw ring width bootstrap) show"), std::string::npos);
  EXPECT_EQ(chronologies(), plain);
}

// Without mean chronologies (option 12 = 0) the raw and detrended stages
// draw their plain plots of all series, without a mean.
TEST_F(PlotRun, PlainPlotsWithoutChronologies) {
  PlotDeviceSetting device("psc");
  plot_site(*this, [](ICommands& t) {
    t.mean_type() = 0;
    t.summary_plots() = 1;
  });
  ASSERT_EQ(run({"", "list.txt", "plot run", "y", "c", "c", "c", ""}), 0) << console_;
  EXPECT_EQ(count_files("tovrin_plot_"), 3);
  EXPECT_NE(text("tovrin_plot_001.ps").find("(tree ring measurements) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_002.ps").find("(1st-detrending curves with mean) show"), std::string::npos);
  EXPECT_NE(text("tovrin_plot_003.ps").find("(tree ring indices) show"), std::string::npos);
}

// The stiffness chosen at the raw chronology's bootstrap plot is the one the
// regional curve's bootstrap splines then use: the regional limits file is
// the one of a run whose log file holds that stiffness from the start.
TEST_F(PlotRun, StiffnessChosenAtTheRawBandReachesTheRegionalCurve) {
  PlotDeviceSetting device("psc");
  auto rcs_site = [this](int32_t stiffness) {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    plot_site(*this, [stiffness](ICommands& t) {
      t.curve_option(1) = kRegionalCurve, t.curve_option(2) = kNegExpElseLine;  // of a negative exponential
      t.mean_type() = 2, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = stiffness, t.plot_bootstrap() = 1;
      t.summary_plots() = 0, t.plot_curves(1) = 0;
    });
  };
  // the raw band, the regional curve's band, the standard chronology's band
  rcs_site(50);
  ASSERT_EQ(run({"", "list.txt", "rcs run", "y", "c", "n", "c", "c", ""}), 0) << console_;
  const auto from_log = lines("ca533.rwl_rcs_95%cl.txt");
  ASSERT_GT(from_log.size(), 100u);
  ASSERT_EQ(from_log[0].substr(0, 60), "  year    nc     std    2.5%   97.5%   50spl    2.5%   97.5%");

  // the log file says 20; the raw band is redrawn with 50 and kept
  rcs_site(20);
  ASSERT_EQ(run({"", "list.txt", "rcs run", "y", "c", "y", "50", "c", "n", "c", "c", ""}), 0) << console_;
  EXPECT_EQ(count_files("tovrin_plot_"), 4);
  const auto chosen = lines("ca533.rwl_rcs_95%cl.txt");
  ASSERT_EQ(chosen.size(), from_log.size());
  const auto [at, _] = std::mismatch(chosen.begin(), chosen.end(), from_log.begin());
  EXPECT_TRUE(at == chosen.end()) << "line " << (at - chosen.begin() + 1) << ": " << *at;
}

}  // namespace
}  // namespace tovrin
