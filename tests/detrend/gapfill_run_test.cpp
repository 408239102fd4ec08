// Whole batch runs with gap filling and transformed measurements.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "driver/run_fixture.h"

namespace tovrin {
namespace {

// A Tucson ring-width file's values by series and year, in the file's units.
using Widths = std::map<std::string, std::map<int, int>>;

Widths widths_of(const std::vector<std::string>& file) {
  Widths w;
  for (std::string l : file) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() < 18 || l.substr(8, 4).find_first_not_of(" -0123456789") != std::string::npos) continue;
    const std::string id = l.substr(0, 8);
    const int year = std::stoi(l.substr(8, 4));
    for (std::size_t k = 0; 12 + 6 * k + 6 <= l.size(); ++k) {
      const int v = std::stoi(l.substr(12 + 6 * k, 6));
      if (v == 999 || v == -9999) break;
      w[id][year + int(k)] = v;
    }
  }
  return w;
}

class GapRun : public RunTest {
 protected:
  // co021 with the years from..to of series `ident` marked missing (-999).
  std::string cut(std::string content, const std::string& ident, int from, int to) const {
    std::size_t pos = 0;
    while ((pos = content.find(ident + "  ", pos)) != std::string::npos) {
      const int year = std::stoi(content.substr(pos + 8, 4));
      for (int k = 0; k < 10; ++k) {
        const std::size_t f = pos + 12 + 6 * std::size_t(k);
        if (content.compare(f, 6, "   999") == 0 || content[f] == '\r') break;
        if (year + k >= from && year + k <= to) content.replace(f, 6, "  -999");
      }
      pos += 12;
    }
    return content;
  }
  void data_files(const std::vector<std::pair<std::string, std::string>>& files,
                  const std::function<void(ICommands&)>& set) {
    std::string list;
    int k = 0;
    for (const auto& [name, content] : files) {
      write(name, content);
      list += name + "\n";
      write_default_log(name, ++k, set);
    }
    write("list.txt", list);
  }
  std::string fixture(const std::string& name) const {
    std::ifstream in(fs::path(TOVRIN_FIXTURES) / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int batch_run() { return run({"", "list.txt", "gap run", "y", ""}); }
};

// Standard chronology values (thousandths) by year, from the "std" block of
// a chronology file.
std::map<int, int> standard_of(const std::vector<std::string>& file) {
  std::map<int, int> v;
  for (const auto& l : file) {
    if (l.size() < 80 || l.substr(l.size() - 3) != "std" || l.substr(6, 4).find_first_of("0123456789") == std::string::npos ||
        l.substr(6, 4).find_first_not_of(" -0123456789") != std::string::npos)
      continue;
    const int line_year = std::stoi(l.substr(6, 4));
    const int first_field = ((line_year % 10) + 10) % 10;
    for (int f = first_field; f < 10; ++f) {
      const int x = std::stoi(l.substr(10 + 7 * std::size_t(f), 4));
      if (x != 9990) v[line_year - first_field + f] = x;
    }
  }
  return v;
}

// co021 with three series cut: a 5-year gap, a 25-year gap (bridged by a
// line) and a single year. Run beside the complete file.
TEST_F(GapRun, GapsCutIntoThreeSeriesFilledCloseToTheCompleteFile) {
  std::string g = fixture("co021.rwl");
  g = cut(g, "641114", 1300, 1304);
  g = cut(g, "641121", 1500, 1524);
  g = cut(g, "641132", 1700, 1700);
  data_files({{"co021.rwl", fixture("co021.rwl")}, {"co021g.rwl", g}}, [](ICommands& t) {
    t.save_layout() = 1;
    t.ar_method() = 0;
  });
  ASSERT_EQ(batch_run(), 0);
  EXPECT_EQ(count_shown("fill in missing data gaps now"), 1);
  EXPECT_FALSE(exists("co021.rwl_gap.txt"));
  EXPECT_FALSE(exists("curves.dat"));

  // every series complete, and only the cut years differ from the raw series
  const Widths raw = widths_of(lines("co021.rwl_raw.txt")), filled = widths_of(lines("co021g.rwl_gap.txt"));
  ASSERT_EQ(filled.size(), raw.size());
  int changed = 0;
  for (const auto& [id, years] : raw) {
    const auto& f = filled.at(id);
    ASSERT_EQ(f.size(), years.size()) << id;
    for (const auto& [year, v] : years) {
      const bool cut_year = (id == "641114  " && year >= 1300 && year <= 1304) ||
                            (id == "641121  " && year >= 1500 && year <= 1524) || (id == "641132  " && year == 1700);
      if (cut_year) {
        EXPECT_GT(f.at(year), 0) << id << " " << year;
        ++changed;
      } else {
        EXPECT_EQ(f.at(year), v) << id << " " << year;
      }
    }
  }
  EXPECT_EQ(changed, 31);

  // The standard chronologies agree closely: within 0.010 outside the cut
  // years (the refitted curves of the cut series move a little), within
  // 0.110 inside them (the cut zero rings of 641121 in 1500 and 1506 are filled
  // from the chronology), 0.002 on average.
  const auto complete = standard_of(lines("co021.rwl_crns.txt")), gapped = standard_of(lines("co021g.rwl_crns.txt"));
  ASSERT_EQ(complete.size(), gapped.size());
  double sum = 0.0;
  for (const auto& [year, v] : complete) {
    const int d = std::abs(gapped.at(year) - v);
    const bool cut_year = (year >= 1300 && year <= 1304) || (year >= 1500 && year <= 1524) || year == 1700;
    EXPECT_LE(d, cut_year ? 110 : 10) << year;
    sum += d;
  }
  EXPECT_LT(sum / double(complete.size()), 2.0);
}

// Options 3 = 1 and 4 on co021, whose zero rings are missing once the data
// are transformed: gap filling runs, the transformed series are saved with
// the tag "  trn", the report has the transformation section, and the raw
// chronology carries the kind word "trn" under the tag "  raw". Option 3 = 4
// adds the final adjusted statistics of the standard chronology.
TEST_F(GapRun, TransformedRunsCarryTheirKindWord) {
  for (int option : {1, 4}) {
    SCOPED_TRACE(option);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_files({{"co021.rwl", fixture("co021.rwl")}}, [option](ICommands& t) {
      t.transform() = option;
      t.save_layout() = 1;
      t.ar_method() = 0;
    });
    ASSERT_EQ(batch_run(), 0);
    EXPECT_TRUE(shown("fill in missing data gaps now"));
    EXPECT_TRUE(shown("transform the individual tree-ring series"));
    EXPECT_FALSE(shown("transformation stage not available"));
    EXPECT_TRUE(exists("co021.rwl_gap.txt"));
    for (const Widths& w : {widths_of(lines("co021.rwl_gap.txt")), widths_of(lines("co021.rwl_trn.txt"))})
      for (const auto& [id, years] : w)
        for (const auto& [year, v] : years) EXPECT_GT(v, 0) << id << " " << year;
    const auto trn = lines("co021.rwl_trn.txt");
    ASSERT_GE(trn.size(), 3u);
    for (int h = 0; h < 3; ++h) EXPECT_EQ(trn[std::size_t(h)].substr(80), "  trn");

    const auto report = lines("co021.rwl_out.txt");
    auto has = [&](const std::string& l) { return std::find(report.begin(), report.end(), l) != report.end(); };
    EXPECT_TRUE(has(" |==================== transformed data statistical analyses ===================|"));
    EXPECT_TRUE(has(" |------------------ statistics of transformed tree-ring data ------------------|"));
    EXPECT_TRUE(has(" |------------- summary of transformed tree-ring series statistics -------------|"));
    EXPECT_EQ(has(" |-------------------- final adjusted chronology statistics --------------------|"), option == 4);

    // the raw block: tag "  raw", index lines of kind "trn"; the standard
    // block keeps "std"
    const auto crns = lines("co021.rwl_crns.txt");
    ASSERT_GE(crns.size(), 4u);
    EXPECT_EQ(crns[0].substr(80), "  raw");
    EXPECT_EQ(crns[3].substr(crns[3].size() - 3), "trn");
    EXPECT_EQ(crns.back().substr(crns.back().size() - 3), "std");
  }
}

}  // namespace
}  // namespace tovrin
