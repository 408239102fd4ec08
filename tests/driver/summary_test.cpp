// The end of a data file: the closing line of the main report, the year table
// in its four layouts, the summary plots' flags and messages, and the spectra
// file, on hand-made year columns and through whole batch runs.
#include <cstdio>
#include <map>
#include <sstream>

#include "driver/driver_state.h"
#include "driver/stages.h"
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
  for (int i = 1; i <= 3; ++i) tsi2->at(i, 1) = float(i + 9);  // depths 10, 11, 12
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
  two_series([](ICommands& t) { t.mean_type() = 1, t.curve_option(1) = 6, t.ar_method() = 1; });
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
  two_series([](ICommands& t) { t.transform() = 1, t.mean_type() = 1, t.curve_option(1) = 0, t.ar_method() = 1; });
  ASSERT_EQ(batch_run(), 0);
  const auto l = lines("two.rwl_tabs.txt");
  ASSERT_EQ(l.size(), 8u);
  for (std::size_t i = 1; i < l.size(); ++i) EXPECT_EQ(split_tabs(l[i]).at(5), "  -9.990") << l[i];
  EXPECT_FALSE(exists("two.rwl_spectra.txt"));  // no detrending: no spectra
}

// The plot flag through the summary, by option 19, option (16,3), the
// number of series and the answers at the plot menus (each year plot shows
// its menu; a null device draws nothing). A 7-year span is too short for the
// summary splines, which are left out without a word from the spline.
TEST_F(Summary, PlotsAndMessages) {
  const std::string menu = "| minor ticks x      [9]  symbol type     [20] |";  // a year plot's menu
  const std::string rbar = "running rbar plots";
  const std::string no_rbar = "*** no running rbar plotted ***";
  const std::string one = "*** only 1 series processed ***";
  struct Case {
    int plots, rbar_plot, ar;
    bool one_series;
    std::vector<std::string> answers;  // at the plot menus
    int menus;                          // year plots drawn
    std::vector<std::string> shown, hidden;
  };
  const Case cases[] = {
      // chronologies, residual and tov chronologies, segment length and age
      {2, 0, 1, false, {"c", "c", "c"}, 3, {rbar}, {no_rbar}},
      {3, 0, 0, false, {"c", "c", "c", "c", "c"}, 2, {rbar}, {}},  // the stage plots of all series first
      {1, 0, 1, false, {}, 0, {}, {rbar}},
      {0, 1, 1, false, {}, 0, {rbar}, {}},
      // "n" at the first summary plot (after "c" at the pooled autoregression
      // charts): no more summary plots; with option 19 = 3 not even running
      // rbar, with 2 running rbar still
      {3, 1, 1, false, {"c", "n"}, 1, {}, {rbar}},
      {2, 1, 1, false, {"c", "n"}, 1, {rbar}, {}},
      {2, 0, 1, true, {"c", "c"}, 2, {no_rbar, one}, {rbar}},
      {0, 1, 1, true, {}, 0, {no_rbar, one}, {rbar}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto set = [&](ICommands& t) {
      t.mean_type() = 1, t.curve_option(1) = 6, t.ar_method() = c.ar;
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
