// Whole runs through the endogenous-outlier step: the years it flags follow
// the mean type of the run.
#include <map>
#include <set>
#include <utility>

#include "run_fixture.h"

namespace tovrin {
namespace {

using Flags = std::set<std::pair<std::string, int>>;  // (series, year)

// The (series, year) of every saved value other than 1.0 (1000) in a Tucson
// save: ident in columns 1-8, year in 9-12, values in fields of six.
Flags flagged_years(const std::vector<std::string>& file) {
  Flags f;
  for (std::size_t i = 3; i < file.size(); ++i) {
    const std::string& l = file[i];
    const std::string id = l.substr(0, l.find(' '));
    const int year = std::stoi(l.substr(8, 4));
    for (std::size_t k = 0; 12 + 6 * k + 6 <= l.size(); ++k) {
      const int v = std::stoi(l.substr(12 + 6 * k, 6));
      if (v == 999 || v == -9999) break;
      if (v != 1000) f.insert({id, year + int(k)});
    }
  }
  return f;
}

// Five series of 1901-1950 with no common signal: in every year their rings
// are 1.00 mm plus -0.06, -0.03, 0, 0.03 and 0.06 in turn (series i, year t
// gets step (i + 2t) mod 5), so every series and every year averages 1.00 and
// the year's median is 1.00. Series A1 carries four planted departures where
// its own step is the outermost: +0.50 mm in 1908, -0.50 in 1921, +0.25 in
// 1933 and -0.25 in 1946 (they cancel, so its mean stays 1.00; they lie more
// than ten years apart, so the pooled autocorrelations are 0 and the pooled
// model has order 0: residual + 1 = the ring).
//
// Worked out by hand (and checked with a small independent script that
// builds the chronology and the z-scores from the formulas):
// - arithmetic mean: the chronology takes a fifth of each departure, A1's
//   deviations are 4/5 of them (+-0.46 and +-0.26 with the step), and its
//   standard deviation, inflated by the two large ones, is 0.114; z = 4.04
//   in 1908 and 1921, 2.29 in 1933 and 1946. The other series carry minus a
//   fifth of the departures; their largest |z| is 3.18.
// - biweight: the chronology is the year's median (five values), 1.00 in
//   every year, so A1 keeps its departures whole; its scale follows the
//   rings' steps (0.047), giving |z| 12.0 and 6.7; the other series are the
//   steps alone, |z| at most 1.26.
// - a quantile (-50, the median) gives no scale: no year is flagged, and
//   the console and the report say so once.
std::string planted_site() {
  std::string s;
  for (int i = 0; i < 5; ++i) {
    std::vector<int> v(50);
    for (int t = 0; t < 50; ++t) v[std::size_t(t)] = 100 + 3 * ((i + 2 * t) % 5 - 2);
    if (i == 0) v[7] += 50, v[20] -= 50, v[32] += 25, v[45] -= 25;
    s += tucson("A" + std::to_string(i + 1), 1901, v);
  }
  return s;
}

class EndoRun : public RunTest {};

TEST_F(EndoRun, FlaggedYearsFollowTheMeanType) {
  const Flags large = {{"A1", 1908}, {"A1", 1921}};
  const Flags all = {{"A1", 1908}, {"A1", 1921}, {"A1", 1933}, {"A1", 1946}};
  const std::map<int, Flags> cases = {{1, large}, {2, all}, {-50, {}}};
  for (const auto& [mean_type, want] : cases) {
    const std::string name = "site" + std::to_string(mean_type) + ".rwl";
    data_file(name, planted_site(), [mean_type](ICommands& o) {
      o.curve_option(1) = kNoDetrending, o.ar_method() = 1, o.mean_type() = mean_type, o.rbar_window() = 0;
      o.stand_dynamics() = 1, o.plot_stand_dynamics() = 0, o.save_layout() = 1;
    });
    ASSERT_EQ(run({"", "list.txt", "endogenous outliers", "y", ""}), 0) << mean_type;
    EXPECT_NE(text(name + "_out.txt").find("selected autoregression order:   0"), std::string::npos) << mean_type;
    const auto file = lines(name + "_endo_outs.txt");
    ASSERT_EQ(file.size(), 3u + 5u * 6u) << mean_type;  // headers, then 1901-1909, the decades, 1950 and its end mark
    EXPECT_EQ(flagged_years(file), want) << mean_type;
    const std::string no_scale = "\n no scale under this mean type: no endogenous outliers flagged\n";
    const int said = mean_type < 0 ? 1 : 0;
    EXPECT_EQ(count_shown(no_scale), said) << mean_type;
    const std::string report = text(name + "_out.txt");
    const std::size_t at = report.find(no_scale);
    EXPECT_EQ(at != std::string::npos, said == 1) << mean_type;
    if (at != std::string::npos) {
      EXPECT_EQ(report.find(no_scale, at + 1), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tovrin
