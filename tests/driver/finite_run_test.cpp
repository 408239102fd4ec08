// Whole runs that once wrote NaN into their tables, ended by a signal or
// changed files that were not theirs: growth curves at or below zero or not
// a number, values that are not numbers in the means and the models, end of
// input in the dialogues, log values beyond what a run can use, runs that
// process no data file, a console that cannot be written. Each run ends with
// status 1 and its message where it must stop, else with status 0; none ends
// by a signal or with a sanitizer report, none writes a value that is not a
// number into a table, and none changes a file that was there before it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "driver/finite_tables.h"
#include "driver/run_fixture.h"

namespace tovrin {
namespace {

// Where the console goes.
enum class ConsoleTo { file, full_device, closed_pipe };

class FiniteRuns : public RunTest {
 public:
  // The data file alone in the list, copied from the fixtures, with a log of
  // the defaults and the changes given.
  void fixture_file(const std::string& name, const std::function<void(ICommands&)>& set) {
    copy_fixture(name, name);
    list_with_log(name, set);
  }
  // One line of a log file replaced (line 1 names the data file, line k + 1
  // holds option k).
  void log_line(const std::string& data, int option, const std::string& numbers) {
    auto ls = lines(log_file_name(data));
    ls[std::size_t(option)] = numbers + std::string(numbers.size() < 19 ? 19 - numbers.size() : 1, ' ') + "!edited";
    std::string s;
    for (const auto& l : ls) s += l + "\n";
    write(log_file_name(data), s);
  }

  // Every file of the folder but the run's standard streams, with its content.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n == "stdin.txt" || n == "stdout.txt" || n == "stderr.txt") continue;
      m[n] = text(n);
    }
    return m;
  }

  // Run the program with these answers, its console to `to`; the wait
  // status of the process, console_ and errors_ hold what it wrote.
  int run_to(const std::vector<std::string>& answers, ConsoleTo to) {
    {
      std::ofstream in(dir_ / "stdin.txt");
      for (const auto& a : answers) in << a << "\n";
    }
    int fds[2] = {-1, -1};
    if (to == ConsoleTo::closed_pipe) {
      if (::pipe(fds) != 0) return -1;
      ::close(fds[0]);  // nobody reads: every console write fails
    }
    const std::string in = (dir_ / "stdin.txt").string(), err = (dir_ / "stderr.txt").string();
    const std::string out = to == ConsoleTo::full_device ? "/dev/full" : (dir_ / "stdout.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      ::dup2(to == ConsoleTo::closed_pipe ? fds[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::execl(TOVRIN_BINARY, TOVRIN_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (to == ConsoleTo::closed_pipe) ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    console_ = to == ConsoleTo::file ? text("stdout.txt") : "";
    errors_ = text("stderr.txt");
    for (const char* f : {"stdin.txt", "stdout.txt", "stderr.txt"}) fs::remove(dir_ / f);
    return status;
  }

  std::string errors_;
};

const std::vector<std::string> kBatch = {"", "list.txt", "finite run", "y"};
const std::string kNegative = "*** negative growth curve value ***";
const std::string kNormalEnd = " |====== tovrin: end of run ======|";
const std::string kBadLog = " *** error reading batch commands. re-run the";

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// Three series, one of them a single ring; the others decline with noise.
std::string single_ring_site() {
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> noise(-10, 10);
  std::vector<int> b, c;
  for (int i = 0; i < 27; ++i) b.push_back(150 - 2 * i + noise(gen));
  for (int i = 0; i < 25; ++i) c.push_back(140 - 2 * i + noise(gen));
  return "synthetic site\r\n" + tucson("A", 1950, {100}) + tucson("B", 1950, b) + tucson("C", 1952, c);
}

// A constant series beside a varying one: no pair can be correlated.
std::string constant_site() {
  std::mt19937 gen(2);
  std::uniform_int_distribution<int> noise(-30, 30);
  std::vector<int> k;
  for (int i = 0; i < 60; ++i) k.push_back(100 + noise(gen));
  return tucson("K1", 1900, std::vector<int>(60, 100)) + tucson("K2", 1900, k);
}

// Eight series of 60 rings without a trend: a line through any of them
// stays well above 0.
std::string level_site() {
  std::mt19937 gen(4);
  std::uniform_int_distribution<int> noise(-25, 25);
  std::string s = "level site\r\n";
  for (int j = 0; j < 8; ++j) {
    std::vector<int> v;
    for (int i = 0; i < 60; ++i) v.push_back(150 + 20 * ((i + j) % 7) - 60 + noise(gen));
    s += tucson("L" + std::to_string(j), 1900 + j, v);
  }
  return s;
}

// A series of two rings, the first of them 0 (or of that one ring alone),
// beside a series with a missing ring and a third one.
std::string zero_ring_site(bool one_ring) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> noise(-20, 20);
  std::vector<int> gap, full;
  for (int i = 0; i < 40; ++i) gap.push_back(i == 10 ? -1 : 150 - i + noise(gen));
  for (int i = 0; i < 40; ++i) full.push_back(140 - i + noise(gen));
  return "zero ring site\r\n" + tucson("SHORT", 1950, one_ring ? std::vector<int>{0} : std::vector<int>{0, 40}) +
         tucson("GAP", 1930, gap) + tucson("FULL", 1930, full);
}

// The pith offsets of the eight series of nm046, in two columns.
std::string pith_file() {
  std::string pith = "tree offset\r\n";
  for (int j = 1; j <= 8; ++j) pith += "6440" + std::to_string(j) + "1 " + std::to_string(3 * j) + "\r\n";
  return pith;
}

// The interactive start of a regional curve run of nm046 (option 4 = -2 in
// the menu) up to the reformat question of its pith offset file.
const std::vector<std::string> kPithDialogue = {"", "list.txt", "title", "", "4", "-2", "", "", "",
                                                "pith.txt", "", "m", "y"};

struct Case {
  const char* name;
  std::function<void(FiniteRuns&)> setup;
  std::vector<std::string> answers;
  int status;
  std::vector<std::string> shown;  // console texts (a console written to a file)
  ConsoleTo console = ConsoleTo::file;
};

TEST_F(FiniteRuns, NoNaNNoSignalNoChangedFile) {
  auto median3 = [](FiniteRuns& r) {
    r.fixture_file("ca533.rwl", [](ICommands& t) {
      t.curve_option(1) = kRunningMedian, t.curve_param(1) = 3;
      t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
    });
  };
  const std::vector<Case> cases = {
      // a running median of 3 years reaches 0 in nine series
      {"median of 3 years, end of input after the batch answer", median3, kBatch, 1,
       {"growth curve goes negative!", kNegative}},
      {"median of 3 years, empty answers until the input ends", median3,
       with(kBatch, std::vector<std::string>(40, "")), 1, {kNegative}},
      // the regional curve without a curve of its own: a fit of zeros
      {"regional curve, option 5 = 0",
       [](FiniteRuns& r) {
         r.fixture_file("ca533.rwl",
                        [](ICommands& t) { t.curve_option(1) = kRegionalCurve, t.curve_option(2) = kNoDetrending; });
       },
       kBatch, 1, {"*** rcs growth curve goes negative! ***", kNegative}},
      {"co021, power transform, regional curve, option 5 = 0",
       [](FiniteRuns& r) {
         r.fixture_file("co021.rwl", [](ICommands& t) {
           t.transform() = 4, t.curve_option(1) = kRegionalCurve, t.curve_option(2) = kNoDetrending;
         });
       },
       kBatch, 1, {kNegative}},
      // a Hugershoff fit of one ring is not a number: no indices of it
      {"Hugershoff fit of a single ring, with its fit plot",
       [](FiniteRuns& r) {
         r.data_file("site.rwl", single_ring_site(),
                     [](ICommands& t) { t.curve_option(1) = kHugershoff, t.plot_curves(1) = 1; });
       },
       kBatch, 1, {" growth curve goes negative! ***\n year:   1950      NaN\n", kNegative}},
      {"co021 read as uea cru data, Hugershoff",
       [](FiniteRuns& r) {
         r.fixture_file("co021.rwl", [](ICommands& t) { t.data_type() = 2, t.curve_option(1) = kHugershoff; });
       },
       kBatch, 1, {kNegative}},
      // 0 / 0 indices once reached the robust autoregression
      {"forty zero ring widths, robust autoregression",
       [](FiniteRuns& r) {
         r.data_file("zeros.rwl", "zero site\r\n" + tucson("Z", 1900, std::vector<int>(40, 0)),
                     [](ICommands& t) { t.ar_method() = 2; });
       },
       kBatch, 1, {kNegative}},
      {"forty zero ring widths, first differences",
       [](FiniteRuns& r) {
         r.data_file("zeros.rwl", "zero site\r\n" + tucson("Z", 1900, std::vector<int>(40, 0)),
                     [](ICommands& t) { t.curve_option(1) = kFirstDifferences; });
       },
       kBatch, 1, {">> first differences without finite ratios to their spline: horizontal line through mean", kNegative}},
      {"nm046, lowess of 3 years, robust autoregression with outliers",
       [](FiniteRuns& r) {
         r.fixture_file("nm046.rwl", [](ICommands& t) {
           t.missing_data() = 0, t.curve_option(1) = kLowess, t.curve_param(1) = 3, t.ar_method() = 3;
         });
       },
       kBatch, 1, {kNegative}},
      {"nm046, lowess of 5 years, robust autoregression with outliers, series saved",
       [](FiniteRuns& r) {
         r.fixture_file("nm046.rwl", [](ICommands& t) {
           t.missing_data() = 0, t.curve_option(1) = kLowess, t.curve_param(1) = 5, t.ar_method() = 3;
           t.save_layout() = 2, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
         });
       },
       kBatch, 0, {kNormalEnd}},
      // a gap filled beside a trend of 0 (through the zero ring of a two-ring
      // series), and the logarithm of a series with no ring left
      {"a zero ring on a trend of 0 in the gap filling, series saved",
       [](FiniteRuns& r) { r.data_file("zero.rwl", zero_ring_site(false), [](ICommands& t) { t.save_layout() = 5; }); },
       kBatch, 1, {kNegative}},
      {"a single ring of 0, log(rt+1/6), series saved",
       [](FiniteRuns& r) {
         r.data_file("zero.rwl", zero_ring_site(true), [](ICommands& t) { t.transform() = 2, t.save_layout() = 5; });
       },
       kBatch, 1, {kNegative}},
      // log values at the edges of what ten columns hold: read and used,
      // with nothing that overflows; a line-like spline that reaches 0 on
      // a declining site goes to the refit dialogue as any other curve
      {"running-rbar window of 2147483647 years and overlap, with plots",
       [](FiniteRuns& r) {
         r.fixture_file("ca533.rwl", [](ICommands&) {});
         r.log_line("ca533.rwl", 16, "2147483647 2147483647 1");
       },
       kBatch, 0, {" 2147483647 2147483647 1 ", kNormalEnd}},
      {"running-rbar window of 6000 years, overlap 9999",
       [](FiniteRuns& r) {
         r.fixture_file("ca533.rwl", [](ICommands&) {});
         r.log_line("ca533.rwl", 16, "6000 9999 0");
       },
       kBatch, 0, {kNormalEnd}},
      {"running-rbar window of 20 years, overlap -999999999",
       [](FiniteRuns& r) { r.data_file("level.rwl", level_site(), [](ICommands& t) { t.rbar_window() = 20, t.rbar_overlap() = -999999999; }); },
       kBatch, 0, {kNormalEnd}},
      {"spline of 10000 years on a level site",
       [](FiniteRuns& r) { r.data_file("level.rwl", level_site(), [](ICommands& t) { t.curve_option(1) = 10000; }); },
       kBatch, 0, {kNormalEnd}},
      {"spline of -200 per cent on a level site, bootstrap limits",
       [](FiniteRuns& r) {
         r.data_file("level.rwl", level_site(), [](ICommands& t) {
           t.curve_option(1) = -200, t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
         });
       },
       kBatch, 0, {kNormalEnd}},
      {"spline of 2147483647 years, with plots",
       [](FiniteRuns& r) {
         r.fixture_file("ca533.rwl", [](ICommands&) {});
         r.log_line("ca533.rwl", 4, "2147483647 0 1");
       },
       kBatch, 1, {kNegative}},
      {"spline of -999999999 per cent, with plots",
       [](FiniteRuns& r) {
         r.fixture_file("ca533.rwl", [](ICommands&) {});
         r.log_line("ca533.rwl", 4, "-999999999 0 1");
       },
       kBatch, 1, {kNegative}},
      // the reformat of a pith offset file left before its values are written
      {"pith offset reformat, end of input at the number of columns",
       [](FiniteRuns& r) {
         r.copy_fixture("nm046.rwl", "nm046.rwl");
         r.write("list.txt", "nm046.rwl\n");
         r.write("pith.txt", pith_file());
       },
       kPithDialogue, 0, {" how many columns in file"}},
      {"pith offset reformat, / at the number of columns",
       [](FiniteRuns& r) {
         r.copy_fixture("nm046.rwl", "nm046.rwl");
         r.write("list.txt", "nm046.rwl\n");
         r.write("pith.txt", pith_file());
       },
       with(kPithDialogue, {"/"}), 0, {" how many columns in file"}},
      // a run that processes no data file leaves an earlier run's files
      {"run-wide files of an earlier run, a data file that is not there",
       [](FiniteRuns& r) {
         for (const char* f : kRunWide) r.write(f, std::string("earlier run: ") + f + "\n");
         r.write("list.txt", "missing.rwl\n");
       },
       kBatch, 1, {"\n data file not found:  missing.rwl"}},
      // a console that cannot be written fails the run
      {"console on a full device",
       [](FiniteRuns& r) { r.fixture_file("ca533.rwl", [](ICommands&) {}); }, kBatch, 1, {},
       ConsoleTo::full_device},
      {"console on a pipe nobody reads",
       [](FiniteRuns& r) { r.fixture_file("ca533.rwl", [](ICommands&) {}); }, kBatch, 1, {},
       ConsoleTo::closed_pipe},
      // no pair of series to correlate: rbar is undefined
      {"a constant series beside another",
       [](FiniteRuns& r) { r.data_file("flat.rwl", constant_site(), [](ICommands&) {}); }, kBatch, 0,
       {"\n all possible series rbar: -99.000  +/- -99.0000 1sd\n", kNormalEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    c.setup(*this);
    const auto before = files();
    const int status = run_to(c.answers, c.console);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << errors_;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << console_ << errors_;
    // a failed console is said on the error stream; nothing else is written there
    EXPECT_EQ(errors_, c.console == ConsoleTo::file ? "" : "tovrin: the console output could not be written\n");
    for (const auto& s : c.shown) EXPECT_TRUE(shown(s)) << s << "\n" << console_;
    if (c.status == 1 && c.console == ConsoleTo::file) {
      EXPECT_FALSE(shown(kNormalEnd));
    }
    EXPECT_EQ(non_finite_lines(dir_), std::vector<std::string>{});
    // every file that was there before the run is there as it was
    const auto after = files();
    for (const auto& [name, content] : before) {
      const auto it = after.find(name);
      ASSERT_NE(it, after.end()) << name;
      EXPECT_EQ(it->second, content) << name;
    }
    // a run that opened no data file adds nothing either
    if (shown("\n data file not found:")) {
      for (const auto& [name, content] : after) EXPECT_TRUE(before.count(name)) << name << " was made";
    }
  }
}

}  // namespace
}  // namespace tovrin
