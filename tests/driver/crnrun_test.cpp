// Whole batch runs through the chronology steps: raw and standard chronologies
// with their error series in the per-file and run-wide chronology files, the
// bootstrap limits files, first differences, and a real site with the
// arithmetic mean.
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "run_fixture.h"

namespace tovrin {
namespace {

// One chronology block of a chronology file: its three header lines and its
// index lines.
struct Block {
  std::vector<std::string> head;
  std::vector<std::string> lines;
};

// An index line has its year in columns 7-10; a header line has text there.
bool index_line(const std::string& l) {
  if (l.size() < 10) return false;
  const std::string y = l.substr(6, 4);
  return y.find_first_not_of(" -0123456789") == std::string::npos && y.find_first_of("0123456789") != std::string::npos;
}

std::vector<Block> blocks(const std::vector<std::string>& file) {
  std::vector<Block> out;
  for (const auto& l : file) {
    if (!index_line(l)) {
      if (out.empty() || !out.back().lines.empty()) out.push_back({});
      out.back().head.push_back(l);
    } else {
      if (out.empty()) out.push_back({});
      out.back().lines.push_back(l);
    }
  }
  return out;
}

// Values (thousandths) and depths of the index lines, by year.
struct Years {
  std::map<int, int> value, depth;
};
Years years_of(const Block& b) {
  Years y;
  for (const auto& l : b.lines) {
    const int line_year = std::stoi(l.substr(6, 4));
    const int first_field = ((line_year % 10) + 10) % 10;  // field of the line year
    for (int f = first_field; f < 10; ++f) {
      const int v = std::stoi(l.substr(10 + 7 * std::size_t(f), 4));
      const int d = std::stoi(l.substr(14 + 7 * std::size_t(f), 3));
      if (v == 9990) continue;
      const int year = line_year - first_field + f;
      y.value[year] = v;
      y.depth[year] = d;
    }
  }
  return y;
}

class CrnRun : public RunTest {
 protected:
  // Data files from the fixtures, each with a log file of the defaults and the changes given.
  void data_files(const std::vector<std::string>& names, const std::function<void(ICommands&)>& set) {
    std::string list;
    int k = 0;
    for (const auto& n : names) {
      copy_fixture(n, n);
      list += n + "\n";
      write_default_log(n, ++k, set);
    }
    write("list.txt", list);
  }
  int batch_run() { return run({"", "list.txt", "chronology run", "y", ""}); }

  // The limits file: header, then one row per year with every number readable.
  void check_limits(const std::string& name, const std::string& kind, int first, int years) {
    const auto l = lines(name);
    ASSERT_EQ(l.size(), std::size_t(years) + 1) << name;
    // the stiffness, 20, right before "spl" in columns 37-41
    EXPECT_EQ(l[0], "  year    nc     " + kind + "    2.5%   97.5%   20spl    2.5%   97.5%") << name;
    for (int i = 1; i <= years; ++i) {
      const std::string& r = l[std::size_t(i)];
      ASSERT_EQ(r.size(), 60u) << name << " " << i;
      EXPECT_EQ(std::stoi(r.substr(0, 6)), first + i - 1) << name;
      // every number readable: no overflow stars, no "NaN"
      EXPECT_EQ(r.find_first_of("*nN"), std::string::npos) << name << ": " << r;
      // (a negative mean becomes 0 while its limits stay, so only their order is sure)
      EXPECT_LE(std::stod(r.substr(20, 8)), std::stod(r.substr(28, 8))) << name << ": " << r;
    }
  }
};

// Negative exponential detrending over two data files: each "_crns.txt" holds
// the raw block then the standard block, each "_errs.txt" the same with
// "err", and the run-wide files collect the blocks of both.
TEST_F(CrnRun, NegativeExponentialOverTwoDataFiles) {
  data_files({"co021.rwl", "nm046.rwl"}, [](ICommands& t) { t.curve_option(1) = kNegExpElseLine, t.ar_method() = 0; });
  ASSERT_EQ(batch_run(), 0);
  std::vector<Block> run_raw, run_std, run_raw_err, run_std_err;
  for (const std::string base : {"co021.rwl", "nm046.rwl"}) {
    const auto crns = blocks(lines(base + "_crns.txt"));
    const auto errs = blocks(lines(base + "_errs.txt"));
    ASSERT_EQ(crns.size(), 2u) << base;
    ASSERT_EQ(errs.size(), 2u) << base;
    const std::string tags[2] = {"  raw", "  std"}, words[2] = {"raw", "std"};
    for (int b = 0; b < 2; ++b) {
      for (const auto* f : {&crns, &errs}) {
        const Block& blk = (*f)[std::size_t(b)];
        ASSERT_EQ(blk.head.size(), 3u) << base;
        for (const auto& h : blk.head) {
          ASSERT_EQ(h.size(), 85u);
          EXPECT_EQ(h.substr(80), tags[b]) << base;
        }
        const std::string word = f == &crns ? words[b] : "err";
        ASSERT_FALSE(blk.lines.empty());
        for (const auto& l : blk.lines) {
          EXPECT_EQ(l.substr(0, 6), base.substr(0, 6));
          EXPECT_EQ(l.substr(l.size() - 5), "  " + word) << base << ": " << l;
        }
      }
    }
    // the standard chronology: indices about 1
    const Years std_y = years_of(crns[1]);
    double sum = 0.0;
    for (auto [y, v] : std_y.value) sum += v;
    EXPECT_NEAR(sum / double(std_y.value.size()) / 1000.0, 1.0, 0.05) << base;
    run_raw.push_back(crns[0]), run_std.push_back(crns[1]);
    run_raw_err.push_back(errs[0]), run_std_err.push_back(errs[1]);
  }
  auto joined = [](const std::vector<Block>& v) {
    std::vector<std::string> out;
    for (const auto& b : v) {
      out.insert(out.end(), b.head.begin(), b.head.end());
      out.insert(out.end(), b.lines.begin(), b.lines.end());
    }
    return out;
  };
  EXPECT_EQ(lines("crns_raw.txt"), joined(run_raw));
  EXPECT_EQ(lines("crns_std.txt"), joined(run_std));
  EXPECT_EQ(lines("crns_raw_err.txt"), joined(run_raw_err));
  EXPECT_EQ(lines("crns_std_err.txt"), joined(run_std_err));
  for (const char* f : {"crns_res.txt", "crns_tov.txt", "crns_rcs.txt"}) EXPECT_EQ(text(f), "") << f;
  // the report has both chronology headings
  const std::string report = text("co021.rwl_out.txt");
  EXPECT_NE(report.find("\n |======================== raw data chronology statistics ======================|\n"),
            std::string::npos);
  EXPECT_NE(report.find("\n |======================== standard chronology statistics ======================|\n"),
            std::string::npos);
  EXPECT_NE(report.find("\n |------------------------ results of first detrending -------------------------|\n"),
            std::string::npos);
}

// Bootstrap limits: one row per year in "_raw_95%cl.txt" and
// "_std_95%cl.txt"; with first differences the standard file has one row
// fewer and readable splines to its last row.
TEST_F(CrnRun, BootstrapLimitsFiles) {
  // nm046.rwl spans 1681-1969: 289 years
  auto limits = [](int detrending) {
    return [detrending](ICommands& t) { t.curve_option(1) = detrending, t.ar_method() = 0, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20; };
  };
  data_files({"nm046.rwl"}, limits(1));
  ASSERT_EQ(batch_run(), 0);
  check_limits("nm046.rwl_raw_95%cl.txt", "raw", 1681, 289);
  check_limits("nm046.rwl_std_95%cl.txt", "std", 1681, 289);
  const auto first = lines("nm046.rwl_std_95%cl.txt");

  fs::remove(dir_ / "nm046.rwl");
  data_files({"nm046.rwl"}, limits(-1));
  ASSERT_EQ(batch_run(), 0);
  check_limits("nm046.rwl_raw_95%cl.txt", "raw", 1681, 289);
  check_limits("nm046.rwl_std_95%cl.txt", "std", 1682, 288);
  // first differences: the span starts a year later in the standard block
  const auto crns = blocks(lines("nm046.rwl_crns.txt"));
  ASSERT_EQ(crns.size(), 2u);
  EXPECT_EQ(crns[0].lines[0].substr(6, 4), "1681");
  EXPECT_EQ(crns[1].lines[0].substr(6, 4), "1682");
  EXPECT_NE(lines("nm046.rwl_std_95%cl.txt"), first);
}

// One or two detrending passes: each saves its indices, and every pass of
// first differences takes a year off the front of the standard chronology.
TEST_F(CrnRun, OneOrTwoDetrendingPasses) {
  struct Case {
    int first, second;
    bool ind2;
    const char* std_first_year;  // nm046.rwl begins in 1681
  };
  const Case cases[] = {{1, 0, false, "1681"}, {1, 6, true, "1681"}, {-1, 0, false, "1682"}, {-1, -1, true, "1683"}};
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_files({"nm046.rwl"}, [&](ICommands& t) { t.curve_option(1) = c.first, t.curve_option(2) = c.second, t.ar_method() = 0, t.save_layout() = 1; });
    ASSERT_EQ(batch_run(), 0);
    EXPECT_TRUE(exists("nm046.rwl_ind1.txt")) << c.first << " " << c.second;
    EXPECT_EQ(exists("nm046.rwl_ind2.txt"), c.ind2) << c.first << " " << c.second;
    EXPECT_EQ(text("nm046.rwl_out.txt").find("results of second detrending") != std::string::npos, c.ind2);
    const auto crns = blocks(lines("nm046.rwl_crns.txt"));
    ASSERT_EQ(crns.size(), 2u);
    EXPECT_EQ(crns[0].lines[0].substr(6, 4), "1681");
    EXPECT_EQ(crns[1].lines[0].substr(6, 4), c.std_first_year) << c.first << " " << c.second;
  }
}

// ca533 with the arithmetic mean: the standard chronology's mean is close to
// 1 and its sample depth in every year is the number of series covering it.
TEST_F(CrnRun, ArithmeticMeanOnARealSite) {
  data_files({"ca533.rwl"},
             [](ICommands& t) { t.curve_option(1) = kNegExpElseLine, t.ar_method() = 0, t.mean_type() = 1; });
  ASSERT_EQ(batch_run(), 0);
  ASSERT_TRUE(shown("calculate the gaussian standard tree-ring chronology"));

  // coverage straight from the data file: a value other than the end mark
  std::map<int, int> coverage;
  for (const auto& l : lines("ca533.rwl")) {
    if (l.size() < 12) continue;
    const int year = std::stoi(l.substr(8, 4));
    for (std::size_t p = 12, f = 0; p + 6 <= l.size(); p += 6, ++f) {
      const int v = std::stoi(l.substr(p, 6));
      if (v == 999 || v == -9999) break;
      ++coverage[year + int(f)];
    }
  }
  ASSERT_EQ(coverage.begin()->first, 626);
  ASSERT_EQ(coverage.rbegin()->first, 1983);

  const auto crns = blocks(lines("ca533.rwl_crns.txt"));
  ASSERT_EQ(crns.size(), 2u);
  const Years std_y = years_of(crns[1]);
  EXPECT_EQ(std_y.value.size(), 1358u);
  EXPECT_EQ(std_y.depth, coverage);
  double sum = 0.0;
  for (auto [y, v] : std_y.value) sum += v;
  EXPECT_NEAR(sum / 1358.0 / 1000.0, 1.0, 0.03);
  // the raw block carries the same depths
  EXPECT_EQ(years_of(crns[0]).depth, coverage);
}

// The default autoregression over two data files: each "_crns.txt" holds the
// raw, std, res and tov blocks in order with their tags and kind words, the
// run-wide res and tov files collect both data files, the residual
// chronology is prewhitened (mean near 1, lag-1 autocorrelation near 0), and
// the tov chronology's errors and limits are those of the residual
// chronology scaled by sqrt(v) and widened by f = 1 + sqrt(v - 1).
TEST_F(CrnRun, ResidualAndTovChronologies) {
  data_files({"co021.rwl", "nm046.rwl"}, [](ICommands& t) {
    t.curve_option(1) = kNegExpElseLine, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
  });
  ASSERT_EQ(batch_run(), 0);
  std::map<std::string, std::vector<std::string>> run_wide;
  for (const std::string base : {"co021.rwl", "nm046.rwl"}) {
    const auto crns = blocks(lines(base + "_crns.txt"));
    const auto errs = blocks(lines(base + "_errs.txt"));
    ASSERT_EQ(crns.size(), 4u) << base;
    ASSERT_EQ(errs.size(), 4u) << base;
    const std::string words[4] = {"raw", "std", "res", "tov"};
    for (std::size_t b = 0; b < 4; ++b) {
      for (const auto& h : crns[b].head) EXPECT_EQ(h.substr(80), "  " + words[b]) << base;
      for (const auto& l : crns[b].lines) EXPECT_EQ(l.substr(l.size() - 3), words[b]) << base;
      for (const auto& l : errs[b].lines) EXPECT_EQ(l.substr(l.size() - 3), "err") << base;
      for (const auto* f : {&crns, &errs}) {
        auto& v = run_wide[words[b] + (f == &errs ? "_err" : "")];
        v.insert(v.end(), (*f)[b].head.begin(), (*f)[b].head.end());
        v.insert(v.end(), (*f)[b].lines.begin(), (*f)[b].lines.end());
      }
    }

    // the residual chronology: mean and lag-1 autocorrelation
    const Years res = years_of(crns[2]);
    std::vector<double> r;
    for (auto [y, v] : res.value) r.push_back(v / 1000.0);
    double mean = 0.0;
    for (double v : r) mean += v;
    mean /= double(r.size());
    double c0 = 0.0, c1 = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) {
      c0 += (r[i] - mean) * (r[i] - mean);
      if (i > 0) c1 += (r[i] - mean) * (r[i - 1] - mean);
    }
    EXPECT_NEAR(mean, 1.0, 0.02) << base;
    EXPECT_NEAR(c1 / c0, 0.0, 0.1) << base;
    // the tov chronology carries the standard chronology's depths
    EXPECT_EQ(years_of(crns[3]).depth, years_of(crns[1]).depth) << base;

    // v from the report ("variance inflation ...: 116.50 pct")
    const std::string report = text(base + "_out.txt");
    const std::size_t at = report.find("variance inflation from autoregression:");
    ASSERT_NE(at, std::string::npos) << base;
    const double v = std::stod(report.substr(at + 39, 8)) / 100.0;
    ASSERT_GT(v, 1.0) << base;
    const Years res_err = years_of(errs[2]), tov_err = years_of(errs[3]);
    for (auto [y, e] : res_err.value)
      EXPECT_NEAR(tov_err.value.at(y), e * std::sqrt(v), 1.5) << base << " " << y;

    // limit widths (columns 4 and 5) widened by f
    const Years raw = years_of(crns[0]);
    check_limits(base + "_tov_95%cl.txt", "tov", raw.value.begin()->first, int(raw.value.size()));
    const auto lr = lines(base + "_res_95%cl.txt"), lt = lines(base + "_tov_95%cl.txt");
    ASSERT_EQ(lr.size(), lt.size()) << base;
    const double f = 1.0 + std::sqrt(v - 1.0);
    int compared = 0;
    for (std::size_t i = 1; i < lr.size(); ++i) {
      const double wr = std::stod(lr[i].substr(28, 8)) - std::stod(lr[i].substr(20, 8));
      const double wt = std::stod(lt[i].substr(28, 8)) - std::stod(lt[i].substr(20, 8));
      if (wr < 0.1) continue;
      EXPECT_NEAR(wt / wr, f, 0.03) << base << ": " << lt[i];
      ++compared;
    }
    EXPECT_GT(compared, 50) << base;
  }
  for (const auto& [kind, v] : run_wide) EXPECT_EQ(lines("crns_" + kind + ".txt"), v) << kind;
}

// A small site of ten persistent series (shared AR(1) growth around a
// falling trend), staggered so that the first and last years have fewer
// than six series and so no limits.
std::string persistent_site() {
  std::string s = "persistent site\r\n";
  uint32_t seed = 12345;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
  };
  std::vector<double> common(80);
  double a = 0.0;
  for (double& c : common) c = a = 0.8 * a + uniform();
  for (int j = 0; j < 10; ++j) {
    const int first = 1800 + 2 * j, years = 60 - j;
    std::vector<int> v;
    double own = 0.0;
    for (int t = 0; t < years; ++t) {
      own = 0.6 * own + 0.5 * uniform();
      v.push_back(int(std::lround(200.0 * std::exp(-0.01 * t) * (1.0 + 0.4 * common[std::size_t(2 * j + t)] + 0.2 * own))));
    }
    s += tucson("PS" + std::to_string(j / 2) + std::string(1, char('A' + j % 2)), first, v);
  }
  return s;
}

// The bootstrap band of every chronology kind on a site whose rewhitening
// moves the residual chronology: in every year the chronology lies within
// its limits, and where there are no limits both equal it. The tov band is
// moved from the residual chronology its bootstrap saw, not from the
// rewhitened one.
TEST_F(CrnRun, EveryBandHoldsItsChronology) {
  data_file("site.rwl", persistent_site(), [](ICommands& t) {
    t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
  });
  ASSERT_EQ(batch_run(), 0) << console_;
  // the rewhitening moved the residual chronology away from the one its band was built around
  const Years rewhitened = years_of(blocks(lines("site.rwl_crns.txt"))[2]);
  int moved = 0;
  for (const auto& l : std::vector<std::string>(lines("site.rwl_res_95%cl.txt"))) {
    if (l.substr(2, 4) == "year") continue;
    const int y = std::stoi(l.substr(0, 6));
    moved += std::abs(int(std::lround(std::stod(l.substr(12, 8)) * 1000.0)) - rewhitened.value.at(y)) > 5;
  }
  EXPECT_GT(moved, 10);
  for (const char* kind : {"raw", "std", "res", "tov"}) {
    SCOPED_TRACE(kind);
    const auto rows = lines(std::string("site.rwl_") + kind + "_95%cl.txt");
    ASSERT_EQ(rows.size(), 70u);  // 1800-1868
    int with = 0, without = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::string& r = rows[i];
      const double value = std::stod(r.substr(12, 8)), lo = std::stod(r.substr(20, 8)), hi = std::stod(r.substr(28, 8));
      EXPECT_LE(lo, value) << r;
      EXPECT_LE(value, hi) << r;
      if (lo == hi) {
        EXPECT_EQ(r.substr(20, 8), r.substr(12, 8)) << r;
        ++without;
      } else {
        ++with;
      }
    }
    EXPECT_GT(with, 50);
    EXPECT_GE(without, 4);  // the two first and two last years at least
  }
}

// A chronology of three years is too short for the bootstrap splines: every
// limits file shows the values unsplined in the splined columns, each band
// says so once on the console and in the report, and the run ends normally.
TEST_F(CrnRun, ThreeYearsShowTheBandUnsplined) {
  std::string site = "three years\r\n";
  for (int j = 0; j < 7; ++j) site += tucson("T" + std::to_string(j), 1950, {100 + 10 * j, 90 + 7 * j, 80 + 13 * j});
  data_file("short.rwl", site, [](ICommands& t) {
    t.curve_option(1) = kMeanLine, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
  });
  ASSERT_EQ(batch_run(), 0) << console_;
  const std::string line = "--> fewer than 4 years for a bootstrap spline: the splined columns hold the values unsplined";
  int files = 0;
  for (const char* kind : {"raw", "std", "res", "tov"}) {
    const std::string name = std::string("short.rwl_") + kind + "_95%cl.txt";
    if (!exists(name)) continue;
    ++files;
    const auto rows = lines(name);
    ASSERT_EQ(rows.size(), 4u) << name;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::string& r = rows[i];
      EXPECT_EQ(r.find('*'), std::string::npos) << name << ": " << r;
      EXPECT_EQ(r.substr(36, 24), r.substr(12, 24)) << name << ": " << r;  // splined = unsplined
    }
  }
  EXPECT_GE(files, 2);
  EXPECT_EQ(count_shown(line), files);
  const std::string report = text("short.rwl_out.txt");
  int in_report = 0;
  for (std::size_t p = report.find(line); p != std::string::npos; p = report.find(line, p + 1)) ++in_report;
  EXPECT_EQ(in_report, files);
}

// Robust autoregression (option 9 = 2) with endogenous outliers (option 20 =
// 1, plots asked for): "_auto_outs.txt" and "_endo_outs.txt" hold the saved
// outlier series under their header tags, 1.0 (1000) in most years and the
// outliers' values in a few. The endogenous test follows the mean type: a
// quantile mean (option 12 = -50) has no scale, so it flags no year.
TEST_F(CrnRun, AutoregressiveAndEndogenousOutliers) {
  // share of the values of a Tucson save that are not 1.0
  auto flagged = [this](const std::string& name, const std::string& tag) {
    const auto l = lines(name);
    EXPECT_GT(l.size(), 3u) << name;
    for (std::size_t i = 0; i < 3 && i < l.size(); ++i) EXPECT_EQ(l[i].substr(80), tag) << name;
    int values = 0, other = 0;
    for (std::size_t i = 3; i < l.size(); ++i) {
      std::istringstream in(l[i].substr(12));
      for (std::string v; in >> v;) {
        if (v == "999" || v == "-9999" || v == "out") continue;
        ++values;
        other += v != "1000";
      }
    }
    EXPECT_GT(values, 10000) << name;
    return double(other) / double(values);
  };
  for (int mean_type : {2, -50}) {
    data_files({"co021.rwl"}, [mean_type](ICommands& t) {
      t.curve_option(1) = kNegExpElseLine, t.ar_method() = 2, t.mean_type() = mean_type, t.save_layout() = 1;
      t.stand_dynamics() = 1, t.plot_stand_dynamics() = 1;
    });
    ASSERT_EQ(batch_run(), 0);
    EXPECT_TRUE(shown(" enter option number > "));  // the outlier plots' menus
    const double ar = flagged("co021.rwl_auto_outs.txt", " aout");
    const double endo = flagged("co021.rwl_endo_outs.txt", " eout");
    EXPECT_GT(ar, 0.0) << mean_type;
    EXPECT_LT(ar, 0.05) << mean_type;
    if (mean_type < 0) {
      EXPECT_EQ(endo, 0.0) << mean_type;
    } else {
      EXPECT_GT(endo, 0.0) << mean_type;
      EXPECT_LT(endo, 0.05) << mean_type;
    }
    const std::string report = text("co021.rwl_out.txt");
    EXPECT_NE(report.find("|---------- summary statistics for robust autoregressive coefficients ---------|"),
              std::string::npos);
    fs::remove(dir_ / "co021.rwl");
  }
}

}  // namespace
}  // namespace tovrin
