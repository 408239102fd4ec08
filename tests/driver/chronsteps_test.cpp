// The raw and standard chronology steps on a small series store: the
// bootstrap limits file, the chronology and error files, the span of years
// with limits, first differences, and the spline dialogue.
#include <cmath>
#include <cstdio>
#include <memory>

#include "driver/chronsteps.h"
#include "driver/detrending.h"
#include "options/defaults.h"
#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::TempDirTest;

// Offsets of the four series about the year's mean: the arithmetic mean of
// a year is its base value, the standard deviation (divisor 3) is
// sqrt((0.09 + 0.01 + 0.01 + 0.09) / 3) = 0.2581989 and the standard error
// 0.2581989 / 2 = 0.1290994, 129 in thousandths.
constexpr float kOffset[4] = {-0.3f, -0.1f, 0.1f, 0.3f};

// Base value of year i (1-based): a straight line, which a smoothing spline
// passes through unchanged.
float line_value(int i) { return 0.5f + 0.05f * float(i); }

std::string fmt_row(int year, int nc, std::initializer_list<double> v) {
  char buf[32];
  std::string s;
  std::snprintf(buf, sizeof buf, "%6d%6d", year, nc);
  s += buf;
  for (double x : v) {
    std::snprintf(buf, sizeof buf, "%8.3f", x);
    s += buf;
  }
  return s;
}

// One index line: identifier, line year, ten (value, depth) fields, kind word.
std::string index_line(const std::string& id6, int year, const std::vector<std::pair<int, int>>& f,
                       const std::string& word) {
  char buf[16];
  std::string s = id6;
  std::snprintf(buf, sizeof buf, "%4d", year);
  s += buf;
  for (auto [v, d] : f) {
    std::snprintf(buf, sizeof buf, "%4d%3d", v, d);
    s += buf;
  }
  return s + "  " + word;
}

std::string pad85(std::string s) {
  s.resize(85, ' ');
  return s;
}

class ChronSteps : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    menu_defaults(*icom_, cmd_->mask());
    icom_->mean_type() = 1;  // arithmetic mean
    icom_->printout() = 0;
    cmd_->set(27, 66, "site.txt");
    cmd_->set(22, 23, "iw");
    for (int i = 0; i < 3; ++i) {
      run_.header_copy[std::size_t(i)].set("header line " + std::to_string(i + 1) + " of the site");
      cmd_->header[std::size_t(i)].set("left by an earlier save");
    }
    run_.data_title.set("site title");
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "site_out.txt"));
    ASSERT_TRUE(units_.create_fresh(kCrnsUnit, "site_crns.txt"));
    ASSERT_TRUE(units_.create_fresh(kErrsUnit, "site_errs.txt"));
    for (int u = 0; u < 10; ++u) ASSERT_TRUE(units_.create_fresh(kRunWideFirst + u, kRunWideFiles[u]));
  }
  void options_taken() { run_.snap = *icom_; }

  // Four series over years 1901..1900+n with value line_value(i) + offset;
  // rows listed in `empty` hold no value in any series.
  void store(int n, std::initializer_list<int> empty = {}) {
    Tsi1& s = *tsi1_;
    s.nc = 4;
    for (int j = 1; j <= 4; ++j) {
      for (int i = 1; i <= n; ++i) s.at(i, j) = line_value(i) + kOffset[j - 1];
      for (int i : empty) s.at(i, j) = kMissing;
      s.d(j, ify) = 1901, s.d(j, ily) = 1900 + n;
    }
    s.d(5, ify) = 1901, s.d(5, ily) = 1900 + n;
    run_.first_year = 1901, run_.last_year = 1900 + n, run_.nyears = n;
  }
  // Replace every value v of the store by f(v), as a detrending would.
  template <class F>
  void transform(int n, F f) {
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= n; ++i)
        if (tsi1_->at(i, j) != kMissing) tsi1_->at(i, j) = f(tsi1_->at(i, j));
  }
  // nc series of ring widths over years 1901..1900+n, from a fixed
  // pseudo-random sequence; series j starts `stagger` * (j-1) years late.
  void ring_widths(int nc, int n, int stagger) {
    Tsi1& s = *tsi1_;
    s.nc = nc;
    uint32_t r = 12345u;
    for (int j = 1; j <= nc; ++j) {
      const int first = 1 + stagger * (j - 1);
      for (int i = 1; i <= n; ++i) {
        r = r * 1664525u + 1013904223u;
        s.at(i, j) = i < first ? kMissing : std::round((0.4f + float(r >> 8) / float(1 << 24)) * 1000.0f) / 1000.0f;
      }
      s.d(j, ify) = 1900 + first, s.d(j, ily) = 1900 + n;
    }
    s.d(nc + 1, ify) = 1901, s.d(nc + 1, ily) = 1900 + n;
    run_.first_year = 1901, run_.last_year = 1900 + n, run_.nyears = n;
  }
  std::vector<std::string> file(const std::string& name) {
    units_.flush_all();
    return lines_of(name);
  }

  std::unique_ptr<Tsi1> tsi1_ = std::make_unique<Tsi1>();
  std::unique_ptr<Tsi2> tsi2_ = std::make_unique<Tsi2>();
  std::unique_ptr<ICommands> icom_ = std::make_unique<ICommands>();
  std::unique_ptr<Commands> cmd_ = std::make_unique<Commands>();
  tovrin::Run run_{*tsi1_, *tsi2_, *icom_, *cmd_, units_};
};

// Limits file of a raw chronology with fewer than six series a year: the
// limits are the year's mean, and the splines of a straight line are the line.
TEST_F(ChronSteps, RawLimitsFileHeaderAndRows) {
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 20;
  options_taken();
  store(8);
  raw_chronology(run_);
  const auto lines = file("site_raw_95%cl.txt");
  ASSERT_EQ(lines.size(), 9u);
  // the header with 20 right-justified in columns 37-41, right before "spl"
  EXPECT_EQ(lines[0], "  year    nc     raw    2.5%   97.5%   20spl    2.5%   97.5%");
  for (int i = 1; i <= 8; ++i) {
    const double a = 0.5 + 0.05 * i;  // the year's mean by construction
    EXPECT_EQ(lines[std::size_t(i)], fmt_row(1900 + i, 4, {a, a, a, a, a, a})) << i;
  }
  EXPECT_EQ(run_.k0, 0);
  EXPECT_EQ(run_.np, 8);
  EXPECT_EQ(run_.first_plotted, 1901);
}

// A stiffness of 0 from a log file must not reach the spline: 20 years with a
// message, and 20 in the header. The 20 goes into the snapshot, which the
// later bands read; the options as the log file gave them stay as they were.
TEST_F(ChronSteps, StiffnessZeroBecomesTwenty) {
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 0;
  options_taken();
  store(8);
  raw_chronology(run_);
  const auto lines = file("site_raw_95%cl.txt");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].substr(36, 5), "   20");
  EXPECT_EQ(lines[8], fmt_row(1908, 4, {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}));
  EXPECT_NE(con_.output().find("spline stiffness of     0 years is not above 0: 20 years used"), std::string::npos);
  EXPECT_EQ(run_.snap.bootstrap_stiffness(), 20);
  EXPECT_EQ(icom_->bootstrap_stiffness(), 0);
}

// Years without series at both ends have no limits: they are left out of the
// limit splines (k0 = 2, np = 8 - 2 - 1), and their rows show the chronology
// as limits and its spline as splined limits.
TEST_F(ChronSteps, YearsWithoutLimitsAtTheEnds) {
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 20;
  options_taken();
  store(8, {1, 2, 8});
  raw_chronology(run_);
  EXPECT_EQ(run_.k0, 2);
  EXPECT_EQ(run_.np, 5);
  EXPECT_EQ(run_.first_plotted, 1903);
  const auto lines = file("site_raw_95%cl.txt");
  ASSERT_EQ(lines.size(), 9u);
  for (int i : {1, 2, 8}) {
    const std::string& l = lines[std::size_t(i)];
    // an empty raw year: depth 0 and mean 0 (the chronology and its limits)
    EXPECT_EQ(l.substr(0, 36), fmt_row(1900 + i, 0, {0.0, 0.0, 0.0})) << i;
    EXPECT_EQ(l.substr(44, 8), l.substr(36, 8)) << i;  // splined lower = splined chronology
    EXPECT_EQ(l.substr(52, 8), l.substr(36, 8)) << i;  // splined upper = splined chronology
  }
  // the limits of years 3..7 lie on the line, and so do their splines
  for (int i = 3; i <= 7; ++i) {
    const double a = 0.5 + 0.05 * i;
    EXPECT_EQ(lines[std::size_t(i)].substr(12, 24), fmt_row(0, 0, {a, a, a}).substr(12)) << i;
    EXPECT_EQ(lines[std::size_t(i)].substr(44), fmt_row(0, 0, {a, a}).substr(12)) << i;
  }
}

// The residual band and then the tov band of eight years, the first three
// without limits. The residual plot says that it shows the chronology before
// rewhitening. The rewhitening moves the residual chronology (r = 0.9 + 0.02
// i) away from the one its limits were computed around (r + 0.05); the tov
// limits are moved from the latter: t -+ f 0.1 = t -+ 0.15 (f = 1.5) in years
// 4-8, and t itself in years 1-3, in the limits file and in the plot alike.
TEST_F(ChronSteps, TovBandAroundTheResidualTheBootstrapSaw) {
  auto dev = std::make_shared<RecordingDevice>();
  units_.attach_plot_device(dev);
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 20, icom_->plot_bootstrap() = 1;
  options_taken();
  const int n = 8;
  run_.first_year = 1901, run_.last_year = 1908, run_.nyears = n;
  run_.k0 = 0, run_.np = n, run_.first_plotted = 1901;
  auto r = [](int i) { return 0.9 + 0.02 * i; };  // i = 1..8
  auto t = [](int i) { return 1.0 + 0.01 * i; };
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = std::size_t(i - 1);
    tsi2_->at(i, kDepthColumn) = 4.0f;
    const float before = float(r(i) + 0.05);
    tsi1_->mean_curve[k] = before;
    run_.lo[k] = i <= 3 ? 0.0f : before - 0.1f;  // 0: no limit
    run_.hi[k] = i <= 3 ? 0.0f : before + 0.1f;
  }
  con_.add("c");
  boot_substep(run_, CrnKind::residual);
  ASSERT_EQ(dev->pages(), 1);
  EXPECT_EQ(dev->of("lab")[0].texts[2], "site.txt res ring width bootstrap, before rewhitening");
  EXPECT_EQ(dev->of("lab")[1].texts[2], "site.txt splined res bootstrap, before rewhitening");

  dev->clear();
  for (int i = 1; i <= n; ++i) {
    tsi2_->at(i, kResColumn) = float(r(i));
    tsi1_->mean_curve[std::size_t(i - 1)] = float(t(i));
  }
  run_.tov_factor = 1.5f;
  con_.add("c");
  boot_substep(run_, CrnKind::tov);
  const auto lines = dev->of("line");
  // upper: lower limits, upper limits, chronology, reference line; lower the same, splined
  ASSERT_EQ(lines.size(), 8u);
  const auto file_lines = file("site_tov_95%cl.txt");
  ASSERT_EQ(file_lines.size(), 9u);
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    const std::size_t k = std::size_t(i - 1);
    const double half = i <= 3 ? 0.0 : 0.15;
    EXPECT_FLOAT_EQ(lines[2].arrays[1][k], float(t(i)));
    EXPECT_NEAR(lines[0].arrays[1][k], t(i) - half, 1e-5);
    EXPECT_NEAR(lines[1].arrays[1][k], t(i) + half, 1e-5);
    EXPECT_EQ(file_lines[std::size_t(i)].substr(0, 36), fmt_row(1900 + i, 4, {t(i), t(i) - half, t(i) + half}));
  }
}

// No year with limits (every raw value 0): np is not positive, the limit
// splines are left out and every row shows the chronology.
TEST_F(ChronSteps, NoYearWithLimits) {
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 20;
  options_taken();
  store(6);
  transform(6, [](float) { return 0.0f; });
  raw_chronology(run_);
  EXPECT_EQ(run_.k0, 6);
  EXPECT_LE(run_.np, 0);
  const auto lines = file("site_raw_95%cl.txt");
  ASSERT_EQ(lines.size(), 7u);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(lines[std::size_t(i)], fmt_row(1900 + i, 4, {0, 0, 0, 0, 0, 0})) << i;
}

// The chronology files: raw block then standard block, each with its three
// tagged header lines and its kind word; the error file likewise with "err";
// the run-wide files each get their own block.
TEST_F(ChronSteps, ChronologyAndErrorFiles) {
  options_taken();
  store(8);
  raw_chronology(run_);
  // indices: the raw values halved and moved up, year 3 without series
  transform(8, [](float v) { return 0.5f * v + 0.6f; });
  for (int j = 1; j <= 4; ++j) tsi1_->at(3, j) = kMissing;
  standard_chronology(run_);

  auto heads = [](const std::string& tag) {
    std::vector<std::string> h;
    for (int i = 1; i <= 3; ++i) {
      std::string s = pad85("header line " + std::to_string(i) + " of the site");
      s.replace(80, 5, tag);
      h.push_back(s);
    }
    return h;
  };
  // raw: fields 2-9 hold 1901-1908, base values 550 ... 900 in thousandths
  std::vector<std::pair<int, int>> raw{{9990, 0}}, std_f{{9990, 0}}, err_raw{{9990, 0}}, err_std{{9990, 0}};
  for (int i = 1; i <= 8; ++i) {
    raw.push_back({int(std::lround((0.5 + 0.05 * i) * 1000)), 4});
    // standard: half the base value plus 0.6; year 3 empty: 1.0 with depth 0
    const bool empty = i == 3;
    std_f.push_back({empty ? 1000 : int(std::lround((0.25 + 0.025 * i + 0.6) * 1000)), empty ? 0 : 4});
    err_raw.push_back({129, 4});                   // 0.1290994, header comment
    err_std.push_back({empty ? 0 : 65, empty ? 0 : 4});  // half of it: 0.0645497
  }
  raw.push_back({9990, 0}), std_f.push_back({9990, 0}), err_raw.push_back({9990, 0}), err_std.push_back({9990, 0});

  std::vector<std::string> crns = heads("  raw");
  crns.push_back(index_line("site  ", 1901, raw, "raw"));
  for (auto& h : heads("  std")) crns.push_back(h);
  crns.push_back(index_line("site  ", 1901, std_f, "std"));
  EXPECT_EQ(file("site_crns.txt"), crns);

  std::vector<std::string> errs = heads("  raw");
  errs.push_back(index_line("site  ", 1901, err_raw, "err"));
  for (auto& h : heads("  std")) errs.push_back(h);
  errs.push_back(index_line("site  ", 1901, err_std, "err"));
  EXPECT_EQ(file("site_errs.txt"), errs);

  EXPECT_EQ(file("crns_raw.txt"), std::vector<std::string>(crns.begin(), crns.begin() + 4));
  EXPECT_EQ(file("crns_std.txt"), std::vector<std::string>(crns.begin() + 4, crns.end()));
  EXPECT_EQ(file("crns_raw_err.txt"), std::vector<std::string>(errs.begin(), errs.begin() + 4));
  EXPECT_EQ(file("crns_std_err.txt"), std::vector<std::string>(errs.begin() + 4, errs.end()));
  EXPECT_TRUE(file("crns_res.txt").empty());

  // the year columns: depth of the standard step, both chronologies
  EXPECT_EQ(tsi2_->at(3, kDepthColumn), 0.0f);
  EXPECT_EQ(tsi2_->at(4, kDepthColumn), 4.0f);
  EXPECT_EQ(tsi2_->at(3, kStdColumn), 1.0f);
  EXPECT_EQ(tsi1_->mean_curve[2], 1.0f);
  EXPECT_NEAR(tsi2_->at(1, kRawColumn), 0.55f, 1e-6f);
  EXPECT_EQ(std::string(run_.data_title.view().substr(72)), "      std crn");
  EXPECT_EQ(std::string(run_.crn_ident.view()), "site    ");
  EXPECT_EQ(std::string(cmd_->in_code_view()), "s ");
}

// Transformed data: the raw chronology carries "trn" but the tag "  raw";
// stabilized variance labels the standard chronology " stab std crn".
TEST_F(ChronSteps, TransformedWordAndStabilizedLabel) {
  icom_->transform() = 1;
  icom_->stabilize() = 0;
  options_taken();
  run_.snap.stabilize() = 1;  // only the label is under test: no stabilization in robsum
  store(8);
  // asked for, but not done: the chronology is of the measurements as read
  raw_chronology(run_);
  auto raw = file("site_crns.txt");
  ASSERT_EQ(raw.size(), 4u);
  EXPECT_EQ(raw[3].substr(raw[3].size() - 5), "  raw");
  run_.transformed = true;
  raw_chronology(run_);
  raw = file("site_crns.txt");
  ASSERT_EQ(raw.size(), 8u);
  EXPECT_EQ(raw[4].substr(80), "  raw");
  EXPECT_EQ(raw[7].substr(raw[7].size() - 5), "  trn");
  EXPECT_EQ(std::string(run_.data_title.view().substr(77)), " raw crn");
  standard_chronology(run_);
  EXPECT_EQ(std::string(run_.data_title.view().substr(72)), " stab std crn");
}

// The "cr" output: no header lines, the column form with its header line.
TEST_F(ChronSteps, ColumnOutputHasNoHeaderLines) {
  cmd_->set(22, 23, "cr");
  options_taken();
  store(8);
  raw_chronology(run_);
  const auto lines = file("site_crns.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "site  19011908");
  EXPECT_EQ(lines[1].substr(0, 10), "site  1901");
}

// First differences shorten the span by a year before the standard
// chronology: its limits file has one row fewer, and the limit splines stop at
// its last year (they would otherwise read a year past it).
TEST_F(ChronSteps, FirstDifferencesShortenTheLimits) {
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 20;
  options_taken();
  store(8);
  raw_chronology(run_);
  ASSERT_EQ(run_.np, 8);
  // the span loses its first year; the series move up one row, as differences would
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 7; ++i) tsi1_->at(i, j) = tsi1_->at(i + 1, j) + 0.4f;
    tsi1_->at(8, j) = kMissing;
  }
  run_.first_year = 1902, run_.nyears = 7, tsi1_->d(5, ify) = 1902;
  standard_chronology(run_);
  const auto lines = file("site_std_95%cl.txt");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "  year    nc     std    2.5%   97.5%   20spl    2.5%   97.5%");
  for (int i = 1; i <= 7; ++i) {
    const double a = 0.5 + 0.05 * (i + 1) + 0.4;  // the moved line
    EXPECT_EQ(lines[std::size_t(i)], fmt_row(1901 + i, 4, {a, a, a, a, a, a})) << i;
  }
}

// First differences in the detrending stage: the span loses its first year
// before the standard chronology, the raw chronology's year column moves up
// with it, and the standard limits file has one row fewer with finite splines
// to its last row.
TEST_F(ChronSteps, FirstDifferencesInTheDetrendingStage) {
  icom_->curve_option(1) = kFirstDifferences, icom_->curve_option(2) = kNoDetrending;
  icom_->bootstrap_limits() = 1, icom_->bootstrap_stiffness() = 20;
  options_taken();
  ring_widths(8, 40, 0);
  raw_chronology(run_);
  const float raw2 = tsi2_->at(2, kRawColumn);
  detrending_stage(run_);
  EXPECT_EQ(run_.first_year, 1902);
  EXPECT_EQ(run_.nyears, 39);
  EXPECT_EQ(tsi1_->d(9, ify), 1902);
  EXPECT_EQ(tsi2_->at(1, kRawColumn), raw2);
  standard_chronology(run_);
  const auto lines = file("site_std_95%cl.txt");
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[1].substr(0, 12), "  1902     8");
  EXPECT_EQ(lines[39].substr(0, 12), "  1940     8");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 60u) << i;
    for (int c = 0; c < 6; ++c) {
      const std::string f = lines[i].substr(12 + 8 * std::size_t(c), 8);
      EXPECT_EQ(f.find_first_of("*na"), std::string::npos) << i << ": " << lines[i];
      // indices of mean 1 and their limits stay within a plausible band
      const double v = std::stod(f);
      EXPECT_GT(v, 0.0) << i;
      EXPECT_LT(v, 3.0) << i;
    }
    // the splined limits enclose the splined chronology
    const double spl = std::stod(lines[i].substr(36, 8));
    EXPECT_LE(std::stod(lines[i].substr(44, 8)), spl) << i;
    EXPECT_GE(std::stod(lines[i].substr(52, 8)), spl) << i;
  }
  // the standard chronology: indices of mean 1, depth 8 in every year
  double sum = 0.0;
  for (int i = 1; i <= 39; ++i) {
    EXPECT_EQ(tsi2_->at(i, kDepthColumn), 8.0f);
    sum += tsi2_->at(i, kStdColumn);
  }
  EXPECT_NEAR(sum / 39.0, 1.0, 0.02);
}

// The spline dialogue: default and "n" keep the stiffness, other letters ask
// again, a value below 5 is refused with its message, an unreadable one is asked again.
TEST(SplineDialogue, Answers) {
  struct Case {
    std::vector<std::string> answers;
    bool changed;
    int32_t stiffness;
    int questions;  // "change the spline?" shown
    int refusals;   // the 5-year message shown
  };
  const Case cases[] = {
      {{""}, false, 20, 1, 0},
      {{"N"}, false, 20, 1, 0},
      {{"x", "n"}, false, 20, 2, 0},
      {{"y", "3", "40"}, true, 40, 1, 1},
      {{"Y", "abc", "5"}, true, 5, 1, 0},
  };
  for (const auto& c : cases) {
    ScriptConsole con(c.answers);
    int32_t s = 20;
    EXPECT_EQ(spline_dialogue(con, s), c.changed);
    EXPECT_EQ(s, c.stiffness);
    EXPECT_EQ(con.remaining(), 0u);
    auto count = [&](const std::string& t) {
      int k = 0;
      for (auto p = con.output().find(t); p != std::string::npos; p = con.output().find(t, p + 1)) ++k;
      return k;
    };
    EXPECT_EQ(count("change the spline? y/<n>"), c.questions);
    EXPECT_EQ(count("--> spline cutoff must be .ge. 5 years"), c.refusals);
  }
  // end of input stops the program as "/" would
  ScriptConsole eof;
  int32_t s = 20;
  try {
    spline_dialogue(eof, s);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 0);
  }
}

}  // namespace
}  // namespace tovrin
