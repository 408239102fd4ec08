// The biweight weights file through whole batch runs: the weights of a year
// worked by hand, years with few series, the options that keep the weights,
// and chronologies unchanged by keeping them.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "driver/run_fixture.h"

namespace tovrin {
namespace {

class Weights : public RunTest {
 protected:
  int batch_run() { return run({"", "list.txt", "weights test", "y", ""}); }

  // Ten series over 1900-1909, series 6-10 from 1902 on (five series in
  // 1900-1901). In 1905 series j holds j mm (j = 1..9) and series 10 100 mm.
  void ten_series(const std::function<void(ICommands&)>& set) {
    std::string data;
    for (int j = 1; j <= 10; ++j) {
      const int first = j <= 5 ? 1900 : 1902;
      std::vector<int> v;
      for (int y = first; y <= 1909; ++y) v.push_back(y == 1905 ? (j < 10 ? 100 * j : 10000) : 100 + 7 * j + 3 * (y % 4));
      char id[16];
      std::snprintf(id, sizeof id, "S%02d", j);
      data += tucson(id, first, v);
    }
    data_file("ten.rwl", data, set);
  }

  // The fields of the TAB-layout row of a year.
  std::vector<std::string> row(const std::string& file, int year) const {
    for (const auto& l : lines(file)) {
      std::vector<std::string> f;
      std::stringstream in(l);
      for (std::string s; std::getline(in, s, '\t');) f.push_back(s);
      if (!f.empty() && f[0].find_first_not_of(' ') != std::string::npos && std::atoi(f[0].c_str()) == year) return f;
    }
    return {};
  }
};

// 1905: the values 1..9 and 100 have the median 5.5 and the median absolute
// deviation 2.5, so the cut-off is 7.5 x 2.5 = 18.75: 100 gets weight 0 and
// the mean settles at 5.0; a value v then weighs (1 - ((v - 5)/18.75)^2)^2:
// 0.911049 for 1 and 9, 0.949450 for 2 and 8, 0.977374 for 3 and 7, 0.994319
// for 4 and 6, 1 for 5 (to the 4th decimal of the file, the centre being 5
// within 0.001). 1900 has five series: no iteration, weight 1, and -9.99 for
// the series without a value.
TEST_F(Weights, WeightsOfTheRawChronology) {
  ten_series([](ICommands& t) { t.mean_type() = 2, t.curve_option(1) = 0, t.ar_method() = 0, t.save_layout() = 6; });
  ASSERT_EQ(batch_run(), 0);
  const auto head = lines("ten.rwl_raw_wgts.txt").at(0);
  EXPECT_EQ(head.substr(0, 13), " year\tS01    ");
  const auto y1905 = row("ten.rwl_raw_wgts.txt", 1905);
  ASSERT_EQ(y1905.size(), 11u);
  const double expected[10] = {0.911049, 0.949450, 0.977374, 0.994319, 1.0, 0.994319, 0.977374, 0.949450, 0.911049, 0.0};
  for (int j = 0; j < 10; ++j) EXPECT_NEAR(std::stod(y1905[std::size_t(j) + 1]), expected[j], 2e-4) << j + 1;
  EXPECT_EQ(y1905[10], "  0.0000");
  const auto y1900 = row("ten.rwl_raw_wgts.txt", 1900);
  ASSERT_EQ(y1900.size(), 11u);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(y1900[std::size_t(j)], j <= 5 ? "  1.0000" : " -9.9900") << j;
  // everything stays in memory
  EXPECT_FALSE(exists("biwgts.dat"));
  EXPECT_FALSE(exists("rob.tmp"));
}

// Which options keep the weights: the file by option 18, the plot by option
// 19 = 2 or 3, both only for the biweight mean and only when some year has
// more than five series.
TEST_F(Weights, OptionsThatKeepTheWeights) {
  struct Case {
    int mean, save, plots;
    bool few;  // no year with more than five series
    bool file, plot;
  };
  const Case cases[] = {
      {2, 6, 0, false, true, false}, {2, 0, 2, false, false, true}, {2, 1, 3, false, true, true},
      {1, 6, 2, false, false, false}, {-50, 6, 2, false, false, false}, {2, 6, 2, true, false, false},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto set = [&](ICommands& t) {
      t.mean_type() = c.mean, t.curve_option(1) = 0, t.ar_method() = 0, t.save_layout() = c.save;
      t.summary_plots() = c.plots;
    };
    if (c.few)
      data_file("ten.rwl", tucson("S01", 1900, {100, 200, 300, 400, 500}) + tucson("S02", 1900, {100, 200, 300, 400, 500}),
                set);
    else
      ten_series(set);
    ASSERT_EQ(batch_run(), 0);
    const std::string where = std::to_string(c.mean) + " " + std::to_string(c.save) + " " + std::to_string(c.plots);
    EXPECT_EQ(exists("ten.rwl_raw_wgts.txt"), c.file) << where;
    EXPECT_EQ(shown("| fit  color         [5]  max. y          [16] |"), c.plot) << where;  // the weights plot's menu
    if (c.file && c.save == 1) {
      // the Tucson layouts begin with the header lines tagged " wgts"
      const auto l = lines("ten.rwl_raw_wgts.txt");
      for (int k = 0; k < 3; ++k) EXPECT_EQ(l.at(std::size_t(k)).substr(80), " wgts") << where;
    }
  }
}

// A real site: keeping the weights of the raw and the standard chronology
// leaves both chronologies byte for byte as they are without.
TEST_F(Weights, ChronologiesUnchangedByTheWeights) {
  auto run_with = [&](int save) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    copy_fixture("co021.rwl", "co021.rwl");
    write("list.txt", "co021.rwl\n");
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    t.save_layout() = save, t.ar_method() = 0;
    write_log("co021.rwl", 1, t, cmd.mask_view());
    EXPECT_EQ(batch_run(), 0);
    return std::pair{text("co021.rwl_crns.txt"), text("co021.rwl_errs.txt")};
  };
  const auto without = run_with(0);
  const auto with = run_with(6);
  EXPECT_TRUE(exists("co021.rwl_raw_wgts.txt"));
  EXPECT_TRUE(exists("co021.rwl_ind_wgts.txt"));
  EXPECT_FALSE(without.first.empty());
  EXPECT_EQ(with.first, without.first);
  EXPECT_EQ(with.second, without.second);
}

}  // namespace
}  // namespace tovrin
