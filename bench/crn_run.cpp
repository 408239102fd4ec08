// Times whole batch runs of the program on ring-width files made by
// capacity_rwl: on the capacity file the default options (negative
// exponential detrending, the raw and standard chronologies, the pooled and
// per-series autoregression with the residual and tov chronologies) on one
// thread, the same without the autoregression, and without the
// autoregression with bootstrap limits on one thread and on every hardware
// thread; then the default options on a site of 30 series. Each run is the
// real program in a folder of its own, its thread count set through
// OMP_NUM_THREADS; its wall time and peak memory are taken from the finished
// process.
//   crn_run <tovrin binary> [capacity file] [site file] [runs]
//   (defaults capacity.rwl, site30.rwl, 5; make them with
//    capacity_rwl capacity.rwl and capacity_rwl site30.rwl 30 800)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "options/batch.h"
#include "options/defaults.h"
#include "options/wlf.h"
#include "series/io.h"

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

// The folder of one variant: the data file, the list and the log file.
struct Variant {
  const char* name;
  const char* folder;
  bool site;  // the small site's file instead of the capacity file
  bool autoregression, limits;
  unsigned threads;  // 0: every hardware thread
};

void prepare(const fs::path& dir, const fs::path& data, const Variant& v) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(data, dir / "capacity.rwl");
  std::ofstream(dir / "list.txt") << "capacity.rwl\n";
  std::ofstream(dir / "answers.txt") << "\nlist.txt\nbench run\ny\n\n";
  Commands cmd;
  ICommands t;
  menu_defaults(t, cmd.mask());
  if (!v.autoregression) t.ar_method() = 0;
  if (v.limits) t.bootstrap_limits() = 1, t.bootstrap_stiffness() = 20;
  ScriptConsole con;
  Units units(con);
  if (!units.create_fresh(kLogUnit, (dir / log_file_name("capacity.rwl")).string())) {
    std::fprintf(stderr, "cannot write the log file in %s\n", dir.c_str());
    std::exit(1);
  }
  write_log(1, "capacity.rwl", t, cmd.mask_view(), units, kLogUnit);
}

struct Result {
  double seconds;
  long peak_kb;
  int status;
};

Result run_once(const std::string& binary, const fs::path& dir, unsigned threads) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    const int in = open("answers.txt", O_RDONLY);
    const int out = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {s, ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: crn_run <tovrin binary> [capacity file] [site file] [runs]\n");
    return 1;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  const fs::path capacity = fs::absolute(argc > 2 ? argv[2] : "capacity.rwl");
  const fs::path site = fs::absolute(argc > 3 ? argv[3] : "site30.rwl");
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  const Variant variants[] = {
      {"default options, 1 thread", "ar", false, true, false, 1},
      {"without autoregression, 1 thread", "plain", false, false, false, 1},
      {"bootstrap limits, 1 thread", "limits", false, false, true, 1},
      {"bootstrap limits, every thread", "limits_all", false, false, true, all},
      {"30-series site, default options, 1 thread", "site", true, true, false, 1}};
  std::printf("hardware threads: %u\n", all);
  for (const Variant& v : variants) {
    const fs::path dir = fs::absolute(std::string("crn_run_") + v.folder);
    prepare(dir, v.site ? site : capacity, v);
    std::vector<double> times;
    long peak = 0;
    for (int r = 0; r < runs; ++r) {
      const Result res = run_once(binary, dir, v.threads);
      if (res.status != 0) {
        std::fprintf(stderr, "run ended with status %d (see %s/console.txt)\n", res.status, dir.c_str());
        return 1;
      }
      times.push_back(res.seconds);
      peak = std::max(peak, res.peak_kb);
      std::printf("%s, run %d: %.3f s, peak %.1f MB\n", v.name, r + 1, res.seconds, double(res.peak_kb) / 1024.0);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.3f s over %d runs, peak memory %.1f MB\n", v.name, times[times.size() / 2], runs,
                double(peak) / 1024.0);
  }
  return 0;
}
