// Whole batch runs through the group statistics: rbar, the common period
// analysis and the running-rbar files of the raw and detrended stages.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "run_fixture.h"

namespace tovrin {
namespace {

class GroupRun : public RunTest {
 protected:
  void data_file(const std::string& name, const std::function<void(ICommands&)>& set) {
    copy_fixture(name, name);
    list_with_log(name, set);
  }
  int batch_run() { return run({"", "list.txt", "group statistics run", "y", ""}); }
};

// The indices of the "_ind1.txt" save (TAB-separated columns): per series its
// values by year, missing values left out.
std::vector<std::map<int, double>> tab_columns(const std::vector<std::string>& file) {
  std::vector<std::map<int, double>> cols;
  for (std::size_t k = 1; k < file.size(); ++k) {
    std::istringstream in(file[k]);
    std::string cell;
    std::getline(in, cell, '\t');
    const int year = std::stoi(cell);
    for (std::size_t c = 0; std::getline(in, cell, '\t'); ++c) {
      if (cols.size() <= c) cols.resize(c + 1);
      const double v = std::stod(cell);
      if (v != -9.99) cols[c][year] = v;
    }
  }
  return cols;
}

// rbar, the common period analysis and running rbar of the raw and detrended
// stages on a real site.
TEST_F(GroupRun, Ca533RbarCommonPeriodRunningRbar) {
  data_file("ca533.rwl", [](ICommands& t) {
    t.curve_option(1) = kNegExpElseLine, t.ar_method() = 0, t.save_layout() = 6;  // TAB-separated saves
    t.common_first() = 1800, t.common_last() = 1983;
    t.rbar_window() = 50, t.rbar_overlap() = 25;
  });
  ASSERT_EQ(batch_run(), 0) << console_;
  const std::string report = text("ca533.rwl_out.txt");
  if (std::getenv("SHOW_REPORT")) std::cout << report;
  for (const char* section :
       {"|-------------------- all possible series rbar statistics ---------------------|",
        "|======================= raw data common period analyses ======================|",
        "|==================== detrended data common period analyses ===================|",
        "|------------ summary of common period tree-ring series statistics ------------|",
        "|------------------ all series common period rbar statistics ------------------|",
        "|------------------ within-tree common period rbar statistics -----------------|",
        "|----------------- between-tree common period rbar statistics -----------------|",
        "|--------------------- final rbar, eps, and sss statistics --------------------|",
        "|--------------------------- running rbar statistics --------------------------|"})
    EXPECT_NE(report.find(section), std::string::npos) << section;
  EXPECT_TRUE(shown("calculate raw data chronology running rbar"));
  EXPECT_NE(report.find("|----------- all series common period principal components analysis -----------|"), std::string::npos);

  // the four component files of each stage: 21 series cover 1800-1983
  for (const char* kind : {"raw", "det"}) {
    const auto loads = lines(std::string("ca533.rwl_pcloads_") + kind + ".txt");
    ASSERT_EQ(loads.size(), 5u + 1 + 21) << kind;
    const char* labels[5] = {" eigenvalue", " eval sderr", " % variance", " cumulative", " brokn stck"};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(loads[std::size_t(k)].substr(0, 11), labels[k]);
      EXPECT_EQ(loads[std::size_t(k)].size(), 18u + 8 * 20) << loads[std::size_t(k)];  // 21 components
    }
    EXPECT_EQ(loads[5].substr(0, 25), " series_id   #  1       2");
    EXPECT_EQ(loads[6].substr(0, 10), "  CAM011  ");
    EXPECT_EQ(loads[6].size(), 10u + 8 * 21);
    const auto scores = lines(std::string("ca533.rwl_pcscores_") + kind + ".txt");
    ASSERT_EQ(scores.size(), 1u + 184) << kind;
    EXPECT_EQ(scores[0].substr(0, 13), "  year  #   1");
    EXPECT_EQ(scores[1].substr(0, 6), "  1800");
    EXPECT_EQ(scores[184].substr(0, 6), "  1983");
    EXPECT_EQ(scores[1].size(), 6u + 8 * 21);
    const auto vloads = lines(std::string("ca533.rwl_vfloads_") + kind + ".txt");
    ASSERT_GE(vloads.size(), 3u + 21) << kind;
    EXPECT_EQ(vloads[0].substr(0, 11), " % variance");
    EXPECT_EQ(vloads[1].substr(0, 11), " cumulative");
    const std::size_t k = (vloads[3].size() - 10) / 8;
    ASSERT_GE(k, 1u);
    const auto vscores = lines(std::string("ca533.rwl_vfscores_") + kind + ".txt");
    ASSERT_EQ(vscores.size(), 1u + 184) << kind;
    EXPECT_EQ(vscores[1].size(), 6u + 8 * k);
  }
  EXPECT_TRUE(shown("calculate standard chronology running rbar"));

  // the running-rbar files: a header and one row per window, laid out
  // (f7.0,a,f7.0,4(a,f8.4),a,f7.2) with TABs
  for (const char* name : {"ca533.rwl_raw_rbar.txt", "ca533.rwl_ind_rbar.txt"}) {
    const auto l = lines(name);
    ASSERT_GT(l.size(), 2u) << name;
    EXPECT_EQ(l[0], "year\tcorrs\trbar\tsdev\tserr\teps \tcores");
    int previous = 0;
    for (std::size_t k = 1; k < l.size(); ++k) {
      ASSERT_EQ(l[k].size(), 7u + 1 + 7 + 4 * 9 + 1 + 7) << l[k];
      const int year = std::stoi(l[k].substr(0, 6));
      EXPECT_EQ(l[k][6], '.');
      if (k > 1) {
        EXPECT_EQ(year - previous, 25) << l[k];
      }
      previous = year;
      for (std::size_t tab : {7u, 15u, 24u, 33u, 42u, 51u}) EXPECT_EQ(l[k][tab], '\t') << l[k];
    }
  }
  // the detrended stage's rbar: the mean of the pairwise correlations of the
  // saved indices over their common years (more than 20), in 64 bits here
  const auto cols = tab_columns(lines("ca533.rwl_ind1.txt"));
  ASSERT_EQ(cols.size(), 34u);
  double sum = 0.0;
  int n = 0;
  for (std::size_t i = 0; i < cols.size(); ++i)
    for (std::size_t j = i + 1; j < cols.size(); ++j) {
      std::vector<double> x, y;
      for (auto [year, v] : cols[i]) {
        const auto it = cols[j].find(year);
        if (it != cols[j].end()) x.push_back(v), y.push_back(it->second);
      }
      if (x.size() <= 20) continue;
      double mx = 0, my = 0;
      for (std::size_t k = 0; k < x.size(); ++k) mx += x[k], my += y[k];
      mx /= double(x.size()), my /= double(y.size());
      double sxx = 0, syy = 0, sxy = 0;
      for (std::size_t k = 0; k < x.size(); ++k)
        sxx += (x[k] - mx) * (x[k] - mx), syy += (y[k] - my) * (y[k] - my), sxy += (x[k] - mx) * (y[k] - my);
      sum += sxy / std::sqrt(sxx * syy), ++n;
    }
  // the second "all possible series rbar" line on the console is the detrended stage's
  const std::string key = "all possible series rbar: ";
  const std::size_t first = console_.find(key), second = console_.find(key, first + 1);
  ASSERT_NE(second, std::string::npos) << console_;
  EXPECT_NEAR(std::stod(console_.substr(second + key.size(), 7)), sum / n, 0.0006) << n;
}

// The transformed stage has its own group statistics and running-rbar file.
TEST_F(GroupRun, TransformedStageRunningRbarFile) {
  data_file("ca533.rwl", [](ICommands& t) { t.transform() = 1, t.curve_option(1) = kNoDetrending, t.ar_method() = 0; });
  ASSERT_EQ(batch_run(), 0) << console_;
  EXPECT_TRUE(shown("calculate transformed data running rbar"));
  const auto l = lines("ca533.rwl_trn_rbar.txt");
  ASSERT_GT(l.size(), 2u);
  EXPECT_EQ(l[0], "year\tcorrs\trbar\tsdev\tserr\teps \tcores");
  EXPECT_EQ(count_shown("all possible series rbar: "), 2);  // raw and transformed
}

// One series: no group statistics at all; a window too long for the span:
// the two messages and no running-rbar file.
TEST_F(GroupRun, NoGroupStatisticsForOneSeriesAndShortSpans) {
  write("one.rwl", "ONE001  1901   100   110   120   130   140   150   160   170   180\r\n"
                   "ONE001  1910   190   200   210   220   230   240   250   260   270   280\r\n"
                   "ONE001  1920   290   300   310   320   330   340   350   360   370   380\r\n"
                   "ONE001  1930 -9999\r\n");
  list_with_log("one.rwl", [](ICommands& t) { t.ar_method() = 0; });
  ASSERT_EQ(batch_run(), 0) << console_;
  EXPECT_FALSE(shown("all possible series rbar"));
  EXPECT_FALSE(shown("segments calculated"));
  EXPECT_FALSE(shown("no running rbar segments"));
  EXPECT_FALSE(exists("one.rwl_raw_rbar.txt"));

  data_file("ca533.rwl", [](ICommands& o) {
    o.curve_option(1) = kNegExpElseLine, o.ar_method() = 0, o.rbar_window() = 679, o.rbar_overlap() = 0;
  });
  ASSERT_EQ(batch_run(), 0) << console_;
  // 1358 years is not more than twice 679
  EXPECT_EQ(count_shown("no running rbar segments calculated: total chronology\n  length less then 2x the running window width:  679"), 2);
  EXPECT_FALSE(exists("ca533.rwl_raw_rbar.txt"));
  EXPECT_EQ(text("ca533.rwl_out.txt").find("common period analyses"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
