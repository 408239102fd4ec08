// The end of a data file: the closing line of the main report, the year table
// in its four layouts, the summary plots' flags and messages, and the spectra
// file, on hand-made year columns and through whole batch runs.
#include <cstdio>
#include <map>
#include <sstream>

#include "driver/driver_state.h"
#include "driver/stages.h"
#include "plots/recording.h"
#include "series/text.h"
#include "run_fixture.h"

namespace tovrin {
namespace {

const char* const kClosing = " |============================= \"this is the end\" ==============================|";

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream in(line);
  for (std::string s; std::getline(in, s, '\t');) f.push_back(s);
  return f;
}

// A year-table row: " " + year (i6), then TAB-separated the depth (f5.0) and
// the values (f8.3).
std::string table_row(int year, int depth, const std::vector<double>& values) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %6d\t%4d.", year, depth);
  std::string s = buf;
  for (double v : values) {
    std::snprintf(buf, sizeof buf, "\t%8.3f", v);
    s += buf;
  }
  return s;
}

using YearTable = DriverState;

// Three years from 1900, column k of row i holding 100 k + i + 0.125 (exact
// in 32 bits): each layout writes its own columns in its own order.
TEST_F(YearTable, FourLayouts) {
  struct Case {
    int curve, ar;
    const char* head;
    std::vector<int> columns;
  };
  const std::string h6 = "year\tnum\tseg\tage\traw\tstd\tres\ttov";
  const std::string rcs = "\trcs yr\tnum\trcs\tsig\tcrv";
  const std::string outs = "\tnabs\tpabs\tnpct\tppct";
  const Case cases[] = {
      {1, 1, "", {2, 3, 4, 5, 6, 7}},
      {6, 2, "o", {2, 3, 4, 5, 6, 7, 13, 14, 15, 16}},
      {-2, 1, "r", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {-2, 3, "ro", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (int k = 1; k <= 16; ++k)
    for (int i = 1; i <= 3; ++i) tsi2->at(i, k) = float(100 * k + i) + 0.125f;
  for (int i = 1; i <= 3; ++i) tsi2->at(i, kDepthColumn) = float(i + 9);  // depths 10, 11, 12
  run.first_year = 1900, run.nyears = 3;
  run.snap.mean_type() = 2;
  for (const auto& c : cases) {
    run.snap.curve_option(1) = c.curve, run.snap.ar_method() = c.ar;
    const std::string name = (dir / "t_tabs.txt").string();
    ASSERT_TRUE(units.create_fresh(kTableUnit, name));
    year_table(run);
    units.close(kTableUnit);
    std::vector<std::string> expected = {h6 + (std::string(c.head).find('r') != std::string::npos ? rcs : "") +
                                         (std::string(c.head).find('o') != std::string::npos ? outs : "")};
    for (int i = 1; i <= 3; ++i) {
      std::vector<double> v;
      for (int k : c.columns) v.push_back(100 * k + i + 0.125);
      expected.push_back(table_row(1899 + i, i + 9, v));
    }
    std::ifstream in(name);
    std::vector<std::string> got;
    for (std::string l; std::getline(in, l);) got.push_back(l);
    EXPECT_EQ(got, expected) << c.curve << " " << c.ar;
  }
  // no autoregressive modelling or no mean chronology: the table stays empty
  for (auto [mean, ar] : {std::pair{2, 0}, std::pair{0, 1}}) {
    run.snap.mean_type() = mean, run.snap.ar_method() = ar;
    const std::string name = (dir / "e_tabs.txt").string();
    ASSERT_TRUE(units.create_fresh(kTableUnit, name));
    year_table(run);
    units.close(kTableUnit);
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
  }
}

// The running-rbar plots on the recording device, from hand-made tables:
// table k (1 raw, 2 transformed, 3 detrended, 4 prewhitened) has three
// windows with middle years 1910 + 10 w + k, rbar k/8 + w/64, standard error
// 1/128 and EPS 3/4 + w/64 (all exact in 32 bits), so each plot shows whose
// table it drew.
class RbarPlots : public DriverState {
 protected:
  void SetUp() override {
    DriverState::SetUp();
    units.attach_plot_device(dev);
    cmd.set(27, 66, "site.rwl");
    tsi1->nc = 3;
    run.snap.mean_type() = 0;  // no chronology: neither chronology plots nor spectra
    run.snap.summary_plots() = 0, run.snap.plot_running_rbar() = 1;
    run.snap.rbar_window() = 20, run.snap.rbar_overlap() = 10;
    for (int k = 1; k <= 4; ++k) {
      RunrTable& t = run.runr_tables[std::size_t(k - 1)];
      for (int w = 1; w <= 3; ++w) {
        t.at(w, rr_year) = float(1910 + 10 * w + k);
        t.at(w, rr_rbar) = float(k) / 8.0f + float(w) / 64.0f;
        t.at(w, rr_serr) = 1.0f / 128.0f;
        t.at(w, rr_eps) = 0.75f + float(w) / 64.0f;
      }
    }
    run.runr_counts = {3, 3, 3, 3};
    run.runr_windows = 3;
  }
  // The titles of the panels drawn, in order, and the middle years of the
  // points of each upper panel (the x values of its points).
  std::vector<std::string> titles() const {
    std::vector<std::string> v;
    for (const PlotCall& c : dev->of("lab")) v.push_back(trimmed(c.texts[2]));
    return v;
  }
  std::vector<float> first_years() const {
    std::vector<float> v;
    const auto points = dev->of("poin");
    for (std::size_t i = 0; i < points.size(); i += 2) v.push_back(points[i].arrays[0].at(0));
    return v;
  }
  std::shared_ptr<RecordingDevice> dev = std::make_shared<RecordingDevice>("xwin");
};

// Option 3 adds the transformed table; option 4 = 0 ends the plots before
// the detrended one and option 9 = 0 before the prewhitened one. Upper
// title: the text, a blank column, then window and overlap "(2i4)".
TEST_F(RbarPlots, TablesInOrderWithTheirTitles) {
  const std::vector<std::string> raw = {"site.rwl raw running rbar,   20  10", "site.rwl raw running eps"};
  const std::vector<std::string> trn = {"site.rwl transform running rbar,   20  10", "site.rwl transform running eps"};
  const std::vector<std::string> det = {"site.rwl detrend running rbar,   20  10", "site.rwl detrend running eps"};
  const std::vector<std::string> res = {"site.rwl residual running rbar,   20  10",
                                        "site.rwl residual series running eps"};
  struct Case {
    int transform, curve, ar;
    std::vector<std::vector<std::string>> plots;
    std::vector<float> years;  // first middle year of each plot: 1920 + table
  };
  const Case cases[] = {
      {0, 1, 1, {raw, det, res}, {1921, 1923, 1924}},
      {1, 6, 2, {raw, trn, det, res}, {1921, 1922, 1923, 1924}},
      {1, 0, 1, {raw, trn}, {1921, 1922}},
      {0, -2, 0, {raw, det}, {1921, 1923}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.transform) + " " + std::to_string(c.curve) + " " + std::to_string(c.ar));
    dev->clear();
    run.snap.transform() = c.transform, run.snap.curve_option(1) = c.curve, run.snap.ar_method() = c.ar;
    for (std::size_t i = 0; i < c.plots.size(); ++i) console.add("c");
    summary(run);
    std::vector<std::string> expected;
    for (const auto& p : c.plots) expected.insert(expected.end(), p.begin(), p.end());
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(first_years(), c.years);
    EXPECT_EQ(console.remaining(), 0u);
  }
  // the raw plot's points: rbar 9/64, 10/64, 11/64 at 1921 1931 1941, bars
  // of two standard errors (1/64) either side, EPS 49/64, 50/64, 51/64 below
  dev->clear();
  run.snap.transform() = 0, run.snap.curve_option(1) = kNoDetrending;
  console.add("c");
  summary(run);
  const auto points = dev->of("poin");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].arrays[0], (std::vector<float>{1921, 1931, 1941}));
  EXPECT_EQ(points[0].arrays[1], (std::vector<float>{9 / 64.0f, 10 / 64.0f, 11 / 64.0f}));
  EXPECT_EQ(points[1].arrays[1], (std::vector<float>{49 / 64.0f, 50 / 64.0f, 51 / 64.0f}));
  const auto bars = dev->of("erry");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].arrays[1], (std::vector<float>{8 / 64.0f, 9 / 64.0f, 10 / 64.0f}));
  EXPECT_EQ(bars[0].arrays[2], (std::vector<float>{10 / 64.0f, 11 / 64.0f, 12 / 64.0f}));
}

// "n" at a running-rbar plot's menu means no more plots; a table this data
// file did not compute (its span shortened below twice the window) is left
// out rather than drawn with what an earlier data file left in it.
TEST_F(RbarPlots, NoMorePlotsAndTablesNotComputed) {
  run.snap.curve_option(1) = kNegExpElseLine, run.snap.ar_method() = 1;
  console.add("n");
  summary(run);
  EXPECT_EQ(titles().size(), 2u);  // the raw plot only
  EXPECT_EQ(run.plot_on, 0);

  dev->clear();
  run.runr_counts = {3, 0, 0, 3};
  console.add("c"), console.add("c");
  summary(run);
  EXPECT_EQ(first_years(), (std::vector<float>{1921, 1924}));
}

// The messages instead of the plots: one series, or fewer than two windows.
TEST_F(RbarPlots, OneSeriesOrOneWindow) {
  struct Case {
    int nc, windows;
    const char* second;
  };
  const Case cases[] = {{1, 3, " *** only 1 series processed ***"}, {3, 1, " *** number of segments is 1 ***"},
                        {3, 0, " *** number of segments is 1 ***"}};
  for (const Case& c : cases) {
    dev->clear();
    console.clear_output();
    tsi1->nc = c.nc, run.runr_windows = c.windows;
    summary(run);
    EXPECT_EQ(console.output(), std::string("\n *** no running rbar plotted ***\n") + c.second + "\n") << c.nc;
    EXPECT_TRUE(dev->calls().empty());
  }
}

class Summary : public RunTest {
 protected:
  int batch_run() { return run({"", "list.txt", "summary test", "y", ""}); }
  // Two series of five years: A 1900-1904 (mean 2), B 1902-1906 (mean 3).
  void two_series(const std::function<void(ICommands&)>& set) {
    data_file("two.rwl", tucson("TST01A", 1900, {100, 200, 300, 200, 200}) +
                             tucson("TST02A", 1902, {400, 200, 200, 400, 300}), set);
  }
};

// Horizontal means and the arithmetic mean chronology, worked by hand: the
// raw chronology is the mean of the widths; the indices are A 0.5 1 1.5 1 1
// and B 4/3 2/3 2/3 4/3 1, so 1902 has (1.5 + 4/3)/2 = 1.417 and 1903-1904
// (1 + 2/3)/2 = 0.833; both series are 5 years long; the age of a series in
// a year counts from 1 in its first year (1903: A 4, B 2, mean 3).
TEST_F(Summary, TwoSeriesYearTableByHand) {
  two_series([](ICommands& t) { t.mean_type() = 1, t.curve_option(1) = kMeanLine, t.ar_method() = 1; });
  ASSERT_EQ(batch_run(), 0);
  const auto l = lines("two.rwl_tabs.txt");
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "year\tnum\tseg\tage\traw\tstd\tres\ttov");
  struct Row {
    int depth;
    double age, raw, std;
  };
  const Row rows[7] = {{1, 1, 1.0, 0.5},   {1, 2, 2.0, 1.0},       {2, 2, 3.5, 1.416667}, {2, 3, 2.0, 0.833333},
                       {2, 4, 2.0, 0.833333}, {1, 4, 4.0, 4.0 / 3.0}, {1, 5, 3.0, 1.0}};
  for (int i = 0; i < 7; ++i) {
    const auto f = split_tabs(l[std::size_t(i) + 1]);
    ASSERT_EQ(f.size(), 8u) << l[std::size_t(i) + 1];
    // the residual and tov columns (6 and 7) are checked where they are built
    const std::string head = f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + f[4] + "\t" + f[5];
    const Row& r = rows[i];
    EXPECT_EQ(head, table_row(1900 + i, r.depth, {5.0, r.age, r.raw, r.std})) << i;
  }
  // the main report ends with its closing line
  const auto report = lines("two.rwl_out.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), kClosing);
  // seven years: m = 2 lags, too few for a spectrum
  EXPECT_EQ(lines("two.rwl_spectra.txt"),
            std::vector<std::string>{" FREQUENCY   POWER_STD_CRN   POWER_RES_CRN   POWER_TOV_CRN"});
  EXPECT_TRUE(shown("too short"));
}

// The transform statistics of the series share the year columns with the
// year table: without detrending, the standard column stays -9.99 however
// the transformation stage used the columns.
TEST_F(Summary, NoTransformStatisticsInTheStandardColumn) {
  two_series([](ICommands& t) {
    t.transform() = 1, t.mean_type() = 1, t.curve_option(1) = kNoDetrending, t.ar_method() = 1;
  });
  ASSERT_EQ(batch_run(), 0);
  const auto l = lines("two.rwl_tabs.txt");
  ASSERT_EQ(l.size(), 8u);
  for (std::size_t i = 1; i < l.size(); ++i) EXPECT_EQ(split_tabs(l[i]).at(5), "  -9.990") << l[i];
  EXPECT_FALSE(exists("two.rwl_spectra.txt"));  // no detrending: no spectra
}

// The plot flag through the summary, by option 19, option (16,3), the
// number of series and the answers at the plot menus (each year plot shows
// its menu; a null device draws nothing). A 7-year span is too short for the
// summary splines, which are left out without a word from the spline, and
// for running rbar (window 50): no windows, so wherever the flag reaches the
// running-rbar plots as 2 or 3 the summary says none is plotted.
TEST_F(Summary, PlotsAndMessages) {
  const std::string menu = "| minor ticks x      [9]  symbol type     [20] |";  // a year plot's menu
  const std::string no_rbar = "*** no running rbar plotted ***";
  const std::string one = "*** only 1 series processed ***";
  const std::string segments = "*** number of segments is 1 ***";
  struct Case {
    int plots, rbar_plot, ar;
    bool one_series;
    std::vector<std::string> answers;  // at the plot menus
    int menus;                          // year plots drawn
    std::vector<std::string> shown, hidden;
  };
  const Case cases[] = {
      // chronologies, residual and tov chronologies, segment length and age
      {2, 0, 1, false, {"c", "c", "c"}, 3, {no_rbar, segments}, {one}},
      // the stage plots of all series first
      {3, 0, 0, false, {"c", "c", "c", "c", "c"}, 2, {no_rbar, segments}, {one}},
      {1, 0, 1, false, {}, 0, {}, {no_rbar}},
      {0, 1, 1, false, {}, 0, {no_rbar, segments}, {}},
      // "n" at the first summary plot (after "c" at the pooled autoregression
      // charts): no more summary plots; option (16,3) raises the flag to 2
      // again before the test of the windows
      {3, 1, 1, false, {"c", "n"}, 1, {no_rbar, segments}, {}},
      {3, 0, 1, false, {"c", "n"}, 1, {}, {no_rbar}},
      {2, 0, 1, true, {"c", "c"}, 2, {no_rbar, one}, {segments}},
      {0, 1, 1, true, {}, 0, {no_rbar, one}, {segments}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto set = [&](ICommands& t) {
      t.mean_type() = 1, t.curve_option(1) = kMeanLine, t.ar_method() = c.ar;
      t.summary_plots() = c.plots, t.plot_running_rbar() = c.rbar_plot;
    };
    if (c.one_series)
      data_file("one.rwl", tucson("TST01A", 1900, {100, 200, 300, 200, 200, 250, 150}), set);
    else
      two_series(set);
    std::vector<std::string> answers = {"", "list.txt", "summary test", "y"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    answers.push_back("");
    ASSERT_EQ(run(answers), 0);
    const std::string where = std::to_string(c.plots) + " " + std::to_string(c.rbar_plot) + " " +
                              std::to_string(c.ar) + (c.one_series ? " one" : " two");
    EXPECT_EQ(count_shown(menu), c.menus) << where;
    for (const auto& s : c.shown) EXPECT_TRUE(shown(s)) << where << ": " << s;
    for (const auto& s : c.hidden) EXPECT_FALSE(shown(s)) << where << ": " << s;
    EXPECT_FALSE(shown("sbr spline")) << where;
    EXPECT_FALSE(shown("not available yet")) << where;
  }
}

// Widths 50-249 of a small linear congruential sequence: series that
// correlate weakly, enough for running rbar.
std::vector<int> widths(unsigned seed, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    v.push_back(50 + int((seed >> 16) % 200u));
  }
  return v;
}

// Whole runs with only the running-rbar plots (option 19 = 0, (16,3) = 1):
// three series of 60 years, window 20 and overlap 10, four windows per
// stage. Each plot shows its menu: raw, transformed (option 3), detrended
// and prewhitened; "n" at the first menu ends them.
TEST_F(Summary, RunningRbarPlotsOfAWholeRun) {
  const std::string menu = "| minor ticks x      [9]  symbol type     [20] |";
  struct Case {
    int transform, curve, ar;
    std::vector<std::string> answers;
    int menus;
  };
  const Case cases[] = {
      {0, 6, 1, {"c", "c", "c"}, 3},
      {1, 6, 1, {"c", "c", "c", "c"}, 4},
      {0, 6, 0, {"c", "c"}, 2},
      {0, 6, 1, {"n"}, 1},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_file("three.rwl",
              tucson("TST01A", 1900, widths(1, 60)) + tucson("TST02A", 1900, widths(2, 60)) +
                  tucson("TST03A", 1900, widths(3, 60)),
              [&](ICommands& t) {
                t.mean_type() = 1, t.transform() = c.transform, t.plot_transform() = 0;
                t.curve_option(1) = c.curve, t.ar_method() = c.ar;
                t.summary_plots() = 0, t.plot_running_rbar() = 1;
                t.rbar_window() = 20, t.rbar_overlap() = 10;
              });
    std::vector<std::string> answers = {"", "list.txt", "summary test", "y"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    answers.push_back("");
    ASSERT_EQ(run(answers), 0);
    const std::string where = std::to_string(c.transform) + " " + std::to_string(c.ar) + " " + c.answers[0];
    EXPECT_EQ(count_shown(menu), c.menus) << where;
    EXPECT_EQ(count_shown("segments calculated:    4"), 2 + c.transform + c.ar) << where;
    EXPECT_FALSE(shown("no running rbar plotted")) << where;
    EXPECT_FALSE(shown("not available yet")) << where;
  }
}

// first_differences_window_edge: three series 1905-1925, window 10, overlap
// 5: the raw data have two windows (1905 and 1915); first differences leave
// 1906-1925, twice the window, so the detrended stage computes none. Only
// the raw table is plotted (its table of this data file, not an old one).
// With a 1900-1920 span the raw data keep one window (1900; the grid's next
// start, 1915, ends past 1920): no plot, and the summary says why.
TEST_F(Summary, RunningRbarTablesOfThisDataFileOnly) {
  const std::string menu = "| minor ticks x      [9]  symbol type     [20] |";
  struct Case {
    int first, curve, menus;
    bool one_segment;
  };
  for (const Case& c : {Case{1905, -1, 1, false}, Case{1900, 6, 0, true}}) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_file("three.rwl",
              tucson("TST01A", c.first, widths(4, 21)) + tucson("TST02A", c.first, widths(5, 21)) +
                  tucson("TST03A", c.first, widths(6, 21)),
              [&](ICommands& t) {
                t.mean_type() = 1, t.curve_option(1) = c.curve, t.ar_method() = 0;
                t.summary_plots() = 0, t.plot_running_rbar() = 1;
                t.rbar_window() = 10, t.rbar_overlap() = 5;
              });
    ASSERT_EQ(run({"", "list.txt", "summary test", "y", "c", ""}), 0);
    EXPECT_EQ(count_shown(menu), c.menus) << c.first;
    EXPECT_EQ(shown("*** no running rbar plotted ***"), c.one_segment) << c.first;
    EXPECT_EQ(shown("*** number of segments is 1 ***"), c.one_segment) << c.first;
    if (c.curve == -1) {
      EXPECT_TRUE(shown("length less then 2x the running window width:   10"));
    }
  }
}

// A real site with the default options: one row per year 626-1983 whose raw
// and standard columns are the blocks of "_crns.txt" to their printed
// digits, and a spectrum of n/3 + 1 = 453 frequencies.
TEST_F(Summary, DefaultRunOnCa533) {
  copy_fixture("ca533.rwl", "ca533.rwl");
  write("list.txt", "ca533.rwl\n");
  {
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    write_log("ca533.rwl", 1, t, cmd.mask_view());
  }
  ASSERT_EQ(batch_run(), 0);
  // values (thousandths) by year of each block of the chronology file
  std::vector<std::map<int, int>> blocks;
  for (const auto& l : lines("ca533.rwl_crns.txt")) {
    const std::string y = l.size() >= 10 ? l.substr(6, 4) : "";
    if (y.find_first_not_of(" -0123456789") != std::string::npos || y.find_first_of("0123456789") == std::string::npos) {
      if (blocks.empty() || !blocks.back().empty()) blocks.push_back({});
      continue;
    }
    const int line_year = std::stoi(y);
    const int first = line_year % 10;
    for (int f = first; f < 10; ++f) {
      const int v = std::stoi(l.substr(10 + 7 * std::size_t(f), 4));
      if (v != 9990) blocks.back()[line_year - first + f] = v;
    }
  }
  ASSERT_EQ(blocks.size(), 4u);  // raw, standard, residual, tov
  const auto tab = lines("ca533.rwl_tabs.txt");
  ASSERT_EQ(tab.size(), 1u + (1983 - 626 + 1));
  for (std::size_t i = 1; i < tab.size(); ++i) {
    const auto f = split_tabs(tab[i]);
    ASSERT_EQ(f.size(), 8u);
    const int year = std::stoi(f[0]);
    ASSERT_EQ(year, 625 + int(i));
    for (int b = 0; b < 4; ++b) {
      std::string digits = f[4 + std::size_t(b)];  // "   0.453" -> 453
      digits.erase(digits.find('.'), 1);
      ASSERT_TRUE(blocks[std::size_t(b)].count(year)) << year;
      EXPECT_EQ(std::stoi(digits), blocks[std::size_t(b)][year]) << year << " " << b;
    }
  }
  EXPECT_EQ(lines("ca533.rwl_spectra.txt").size(), 1u + 453u);
  EXPECT_EQ(lines("ca533.rwl_out.txt").back(), kClosing);
}

}  // namespace
}  // namespace tovrin
