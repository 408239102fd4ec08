// Mutational fuzzing of every reader with a fixed seed: small valid files of
// each kind are cut, flipped, padded with long and binary lines and given
// extreme numbers. Each reader must end with its data or a program stop, and
// what it keeps must hold: series within the capacity, years within the
// writable years, finite values. Every case then goes through a whole batch
// run of the program, which must end with status 0 or 1, without a signal or
// a word on the error stream, and write no NaN or Infinity into its tables.
// Built with the sanitizers, the same cases look for memory and arithmetic
// faults. TOVRIN_FUZZ_CASES sets the cases per reader (default 30).
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver_state.h"
#include "finite_tables.h"
#include "options/batch.h"
#include "options/defaults.h"
#include "options/wlf.h"
#include "series/compact.h"
#include "series/trread.h"

namespace tovrin {
namespace {

int cases_per_reader() {
  const char* env = std::getenv("TOVRIN_FUZZ_CASES");
  return env && *env ? std::max(1, std::atoi(env)) : 30;
}

// One mutation pass over a file's text: one to four cuts, flips and inserts.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  std::string operator()(std::string s) {
    for (int ops = 1 + pick(4); ops > 0; --ops) {
      switch (pick(8)) {
        case 0: if (!s.empty()) s[at(s)] = char(pick(256)); break;
        case 1: digit_to_letter(s); break;
        case 2: if (!s.empty()) { const auto p = at(s); s.erase(p, std::min<std::size_t>(pick(40), s.size() - p)); } break;
        case 3: duplicate_line(s); break;
        case 4: s.resize(s.empty() ? 0 : at(s)); break;
        case 5: s.insert(line_start(s), std::string(100 + pick(300), char('0' + pick(10))) + "\n"); break;
        case 6: extreme_number(s); break;
        default: {
          std::string junk;
          for (int i = pick(20); i >= 0; --i) junk.push_back(char(pick(256)));
          s.insert(s.empty() ? 0 : at(s), junk);
        }
      }
    }
    return s;
  }

 private:
  int pick(int n) { return int(rng_() % uint32_t(n)); }
  std::size_t at(const std::string& s) { return rng_() % s.size(); }
  std::size_t line_start(const std::string& s) {
    if (s.empty()) return 0;
    const auto nl = s.rfind('\n', at(s));
    return nl == std::string::npos ? 0 : nl + 1;
  }
  void digit_to_letter(std::string& s) {
    for (int tries = 0; tries < 20 && !s.empty(); ++tries) {
      const auto p = at(s);
      if (std::isdigit(static_cast<unsigned char>(s[p]))) {
        s[p] = "aZ.-+ e"[pick(7)];
        return;
      }
    }
  }
  void duplicate_line(std::string& s) {
    const auto a = line_start(s);
    const auto e = s.find('\n', a);
    const std::string line = s.substr(a, e == std::string::npos ? std::string::npos : e - a + 1);
    s.insert(line_start(s), line.back() == '\n' ? line : line + "\n");
  }
  // A run of digits replaced by a number at the edge of a field or a type.
  void extreme_number(std::string& s) {
    static const char* kEdges[] = {"-99999", "999999", "-9999999", "99999999", "2147483647", "-2147483648",
                                   "0",      "999",    "-9999",    "9990",     "-100000",    "1e38"};
    for (int tries = 0; tries < 20 && !s.empty(); ++tries) {
      auto p = at(s);
      if (!std::isdigit(static_cast<unsigned char>(s[p]))) continue;
      auto e = p;
      while (p > 0 && std::isdigit(static_cast<unsigned char>(s[p - 1]))) --p;
      while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
      s.replace(p, e - p, kEdges[pick(12)]);
      return;
    }
  }
  std::mt19937 rng_;
};

// The whole of a text file.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Fuzz : public DriverState {
 protected:
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // A log file of the menu defaults for the data file d.txt of this type.
  std::string default_log(int32_t data_type) {
    ICommands t;
    Commands c;
    menu_defaults(t, c.mask());
    t.data_type() = data_type;
    Units u(console);
    if (!u.create_fresh(kLogUnit, path("default_log.txt"))) return {};
    u.line(kLogUnit, "data file #  1  --  d.txt");
    wlf(t, c.mask_view(), u, kLogUnit);
    u.close(kLogUnit);
    return slurp(dir / "default_log.txt");
  }

  // A batch run of the program on the data file d.txt with its log (and its
  // detail file, when there is one), in a folder of its own: status 0 or 1,
  // no signal, nothing on the error stream, no NaN or Infinity in its tables.
  void whole_run(const std::string& data, const std::string& log, const std::string* detail, const char* what,
                 int round) {
    const std::filesystem::path w = dir / "whole";
    std::filesystem::remove_all(w);
    std::filesystem::create_directories(w);
    std::ofstream(w / "d.txt", std::ios::binary) << data;
    std::ofstream(w / "d_log.txt", std::ios::binary) << log;
    if (detail) std::ofstream(w / "d_detail.txt", std::ios::binary) << *detail;
    std::ofstream(w / "list.txt") << "d.txt\n";
    std::ofstream(w / "stdin.txt") << "\nlist.txt\nfuzz title\ny\n\n";
    const std::string command = "cd '" + w.string() + "' && '" TOVRIN_BINARY "' < stdin.txt > stdout.txt 2> stderr.txt";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << what << " round " << round;
    EXPECT_TRUE(WEXITSTATUS(rc) == 0 || WEXITSTATUS(rc) == 1) << what << " round " << round;
    EXPECT_EQ(slurp(w / "stderr.txt"), "") << what << " round " << round;
    EXPECT_EQ(non_finite_lines(w, false), std::vector<std::string>{}) << what << " round " << round;
  }

  // Read a data file with the reader of `code`; a program stop is an answer,
  // any other exception a fault. What was kept must hold.
  void read_data(const std::string& text, const char* code, int round) {
    write("d.txt", text);
    console.clear_output();
    cmd.set_in_code(code);
    cmd.at(18) = 'n';
    icom.printout() = 2;
    ASSERT_TRUE(units.open_existing(kDataUnit, path("d.txt")));
    ASSERT_TRUE(units.create_fresh(kReportUnit, path("out.txt")));
    std::vector<float> values(kMaxYears);
    std::vector<int32_t> ints(kMaxYears);
    try {
      const DataFileRead read = trread(*tsi1, run.stats, run.data_title.span(), {values, ints}, units, icom, cmd);
      run.largest_mean = read.largest_mean;
      run.gap_series = read.gap_series;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, 1) << code << " round " << round;
      EXPECT_GE(round, 0) << code << ": the seed itself stops\n" << console.output();
      units.close_all();
      return;
    }
    units.close_all();
    const Tsi1& t = *tsi1;
    ASSERT_GE(t.nc, 1) << code << " round " << round;
    ASSERT_LE(t.nc, kMaxSeries);
    const int32_t first = t.d(t.nc + 1, ify), last = t.d(t.nc + 1, ily);
    EXPECT_GE(first, kFirstYear) << code << " round " << round;
    EXPECT_LE(last, kLastYear) << code << " round " << round;
    EXPECT_LE(last - first + 1, kMaxYears) << code << " round " << round;
    for (int j = 1; j <= t.nc; ++j) {
      EXPECT_LE(first, t.d(j, ify)) << code << " round " << round;
      EXPECT_LE(t.d(j, ify), t.d(j, ily)) << code << " round " << round;
      EXPECT_LE(t.d(j, ily), last) << code << " round " << round;
      const float* x = t.series(j);
      const int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
      EXPECT_TRUE(std::all_of(x, x + n, [](float v) { return std::isfinite(v); })) << code << " round " << round;
    }
    // the data the reader keeps, through the whole program
    const int32_t type = std::string_view(code) == "cr" ? 2 : std::string_view(code) == "ir" ? 3
                         : std::string_view(code) == "cd" ? 4 : 1;
    whole_run(text, default_log(type), nullptr, code, round);
  }

  template <class Read>
  void fuzz(const std::string& seed, uint32_t salt, Read read) {
    Mutator mutate(20261214u + salt);
    read(seed, -1);  // the seed itself reads
    for (int round = 0; round < cases_per_reader() && !HasFatalFailure(); ++round) read(mutate(seed), round);
  }
};

// Two Tucson ring-width series (hundredths, thousandths) behind a title line,
// the second starting in a negative year.
std::string tucson_seed() {
  return "Fuzz site title line\r\n"
         "ABC01   1995   120   130   140   150   160\r\n"
         "ABC01   2000   170   180   190   200   210   220   230   240   250   260\r\n"
         "ABC01   2010   270   999\r\n"
         "ABC02    -15  1200  1300  1400  1500  1600\r\n"
         "ABC02    -10  1700  1800  1900  2000  2100  2200  2300  2400  2500  2600\r\n"
         "ABC02      0  2700 -9999\r\n";
}

TEST_F(Fuzz, TucsonRingWidthsAndHeaderedSeries) {
  fuzz(tucson_seed(), 1, [&](const std::string& s, int round) { read_data(s, "mr", round); });
  // a series in its own format among the Tucson lines
  std::string name(79, ' ');
  name.replace(0, 10, "HDR01 name");
  const std::string headered = tucson_seed() + name + "#\nn       12      1900  (6f7.2)\n" +
                               "   1.00   1.10   1.20   1.30   1.40   1.50\n   1.60   1.70   1.80   1.90   2.00   2.10\n";
  fuzz(headered, 2, [&](const std::string& s, int round) { read_data(s, "mr", round); });
}

TEST_F(Fuzz, TucsonIndices) {
  const std::string seed =
      "IDX001 1995" + std::string(35, ' ') + "  950  1 980  1 9990  0\n"
      "IDX0011990999009990  09990  09990  09990  0 1010  11020  11030  11040  11050  1\n"
      "IDX0012000 960  1 970  19990  09990  09990  09990  09990  09990  09990  09990  0\n";
  fuzz(seed, 3, [&](const std::string& s, int round) { read_data(s, "ir", round); });
}

TEST_F(Fuzz, ColumnFormat) {
  const std::string seed =
      "cr column file\n"
      "ABC   19952003\n"
      "ABC   1990" + std::string(35, ' ') + " 150  1 160  1 170  1 180  1 190  1\n"
      "ABC   2000 200  1 210  1 220  1 230  1\n"
      "DEF   20002001\n"
      "DEF   2000 100  1 110  1\n";
  fuzz(seed, 4, [&](const std::string& s, int round) { read_data(s, "cr", round); });
}

TEST_F(Fuzz, CompactFormat) {
  ASSERT_TRUE(units.create_fresh(kWorkUnit, path("seed.cd")));
  const std::vector<float> v = {0.5f, 0.75f, 1.25f, 2.5f, 0.0f, 1.0f, 3.5f};
  std::vector<int32_t> w(v.size());
  datw("CD01", v.data(), w.data(), int32_t(v.size()), 1800, units, kWorkUnit, "raw", kMaxYears);
  datw("CD02", v.data(), w.data(), 3, -20, units, kWorkUnit, "raw", kMaxYears);
  units.close(kWorkUnit);
  std::ifstream in(path("seed.cd"));
  std::stringstream ss;
  ss << in.rdbuf();
  fuzz(ss.str(), 5, [&](const std::string& s, int round) { read_data(s, "cd", round); });
}

TEST_F(Fuzz, LogFile) {
  ICommands t;
  menu_defaults(t, cmd.mask());
  t.stand_dynamics() = 2, t.release_window() = 10, t.release_percent() = 50, t.release_se() = 2;
  ASSERT_TRUE(units.create_fresh(kLogUnit, path("seed_log.txt")));
  units.line(kLogUnit, "data file #  1  --  d.txt");
  wlf(t, cmd.mask_view(), units, kLogUnit);
  units.close(kLogUnit);
  std::ifstream in(path("seed_log.txt"));
  std::stringstream ss;
  ss << in.rdbuf();
  fuzz(ss.str(), 6, [&](const std::string& s, int round) {
    write("d_log.txt", s);
    ASSERT_TRUE(units.open_existing(kLogUnit, path("d_log.txt")));
    int32_t status = -1;
    try {
      batch(status, 0, "d.txt", icom, cmd, units);
      EXPECT_TRUE(status >= 0 && status <= 20) << "round " << round;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, 1) << "round " << round;
    }
    units.close_all();
    console.clear_output();
    // the options read, through the whole program
    if (status == 0) whole_run(tucson_seed(), s, nullptr, "log", round);
  });
}

TEST_F(Fuzz, DetailFile) {
  std::string seed;
  for (int i = 0; i < 8; ++i) seed += "head line\n";
  seed += "   1  ABC01     1995  2011     0     0     1     0     0     1     1     1\n"
          "   2  ABC02      -15     0     5     0    -1     2     0     0     1     2\n";
  ASSERT_TRUE(units.create_fresh(kReportUnit, path("out.txt")));
  fuzz(seed, 7, [&](const std::string& s, int round) {
    write("d_detail.txt", s);
    const int32_t rows = read_detail(run, path("d_detail.txt"));
    EXPECT_TRUE(rows >= 0 && rows <= kMaxSeries) << "round " << round;
    for (int j = 1; j <= rows; ++j) {
      EXPECT_TRUE(tsi1->d(j, icu) == 0 || tsi1->d(j, icu) == 1) << "round " << round;
      EXPECT_LE(tsi1->d(j, ify), tsi1->d(j, ily)) << "round " << round;
    }
    console.clear_output();
    // the detail file in a batch run of the whole program
    whole_run(tucson_seed(), default_log(1), &s, "detail", round);
  });
}

// The list file through the whole program: a batch run over the mutated list
// ends with status 0 or 1 and leaves the data file as it was.
TEST_F(Fuzz, ListFileWholeRuns) {
  write("d.txt", tucson_seed());
  ICommands t;
  menu_defaults(t, cmd.mask());
  ASSERT_TRUE(units.create_fresh(kLogUnit, path("d_log.txt")));
  units.line(kLogUnit, "data file #  1  --  d.txt");
  wlf(t, cmd.mask_view(), units, kLogUnit);
  units.close(kLogUnit);
  write("stdin.txt", "\nlist.txt\nfuzz title\ny\n\n");
  Mutator mutate(20261214u + 8);
  const int runs = std::max(2, cases_per_reader() / 10);
  for (int round = -1; round < runs; ++round) {
    write("list.txt", round < 0 ? "d.txt\n" : mutate("d.txt\nd.txt\n"));
    const std::string command = "cd '" + dir.string() + "' && '" TOVRIN_BINARY
                                "' < stdin.txt > stdout.txt 2> stderr.txt";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << "round " << round;
    EXPECT_TRUE(WEXITSTATUS(rc) == 0 || WEXITSTATUS(rc) == 1) << "round " << round;
    std::ifstream err(path("stderr.txt"));
    std::stringstream es;
    es << err.rdbuf();
    EXPECT_EQ(es.str(), "") << "round " << round;
    std::ifstream data(path("d.txt"), std::ios::binary);
    std::stringstream ds;
    ds << data.rdbuf();
    EXPECT_EQ(ds.str(), tucson_seed()) << "round " << round;
    EXPECT_EQ(non_finite_lines(dir, false), std::vector<std::string>{}) << "round " << round;
  }
}

}  // namespace
}  // namespace tovrin
