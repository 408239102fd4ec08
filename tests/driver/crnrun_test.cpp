// Whole batch runs through the chronology steps: raw and standard chronologies
// with their error series in the per-file and run-wide chronology files, the
// bootstrap limits files, first differences, and a real site with the
// arithmetic mean.
#include <cmath>
#include <cstdio>
#include <map>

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
  data_files({"co021.rwl", "nm046.rwl"}, [](ICommands& t) { t.curve_option(1) = 1, t.ar_method() = 0; });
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
  data_files({"ca533.rwl"}, [](ICommands& t) { t.curve_option(1) = 1, t.ar_method() = 0, t.mean_type() = 1; });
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

}  // namespace
}  // namespace tovrin
