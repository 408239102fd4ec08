// Whole-run tests: the real binary run in a temporary folder with scripted
// answers on its standard input.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "options/batch.h"
#include "options/defaults.h"
#include "options/wlf.h"
#include "series/io.h"

namespace tovrin {

namespace fs = std::filesystem;

// One Tucson ring-width series, values in hundredths of a millimetre.
inline std::string tucson(const std::string& id, int first, const std::vector<int>& v) {
  // the values and the end mark 999, a decade to a line
  std::vector<int> w = v;
  w.push_back(999);
  std::string s;
  char buf[32];
  for (std::size_t i = 0; i < w.size();) {
    const int year = first + int(i);
    std::snprintf(buf, sizeof buf, "%-8.8s%4d", id.c_str(), year % 10000);
    s += buf;
    do {
      std::snprintf(buf, sizeof buf, "%6d", w[i]);
      s += buf;
      ++i;
    } while (i < w.size() && (first + int(i)) % 10 != 0);
    s += "\r\n";
  }
  return s;
}

inline const char* const kRunWide[10] = {"crns_raw.txt",     "crns_std.txt",     "crns_res.txt",
                                         "crns_tov.txt",     "crns_rcs.txt",     "crns_raw_err.txt",
                                         "crns_std_err.txt", "crns_res_err.txt", "crns_tov_err.txt",
                                         "crns_rcs_err.txt"};

class RunTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tovrin_run_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Run the program with these answers, one per line; returns its exit status.
  int run(const std::vector<std::string>& answers) {
    {
      std::ofstream in(dir_ / "stdin.txt");
      for (const auto& a : answers) in << a << "\n";
    }
    const std::string cmd = "cd '" + dir_.string() + "' && '" TOVRIN_BINARY "' < stdin.txt > stdout.txt 2> stderr.txt";
    const int rc = std::system(cmd.c_str());
    console_ = text("stdout.txt");
    fs::remove(dir_ / "stdin.txt");
    fs::remove(dir_ / "stdout.txt");
    fs::remove(dir_ / "stderr.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  std::string text(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> lines(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << content;
  }
  void copy_fixture(const std::string& fixture, const std::string& name) const {
    fs::copy_file(fs::path(TOVRIN_FIXTURES) / fixture, dir_ / name);
  }
  // A log file for a data file, written from the table with the writer.
  void write_log(const std::string& data, int number, const ICommands& t, std::string_view mask) const {
    ScriptConsole console;
    Units units(console);
    ASSERT_TRUE(units.create_fresh(kLogUnit, (dir_ / log_file_name(data)).string()));
    tovrin::write_log(number, data, t, mask, units, kLogUnit);
  }
  // A log file of the menu defaults with the changes given.
  void write_default_log(const std::string& data, int number, const std::function<void(ICommands&)>& set) const {
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    set(t);
    write_log(data, number, t, cmd.mask_view());
  }
  // A data file alone in the list, with a log file of the defaults and the changes given.
  void data_file(const std::string& name, const std::string& content, const std::function<void(ICommands&)>& set) {
    write(name, content);
    write("list.txt", name + "\n");
    write_default_log(name, 1, set);
  }
  // The list naming one data file, and its log file with the defaults and
  // the changes given.
  void list_with_log(const std::string& data, const std::function<void(ICommands&)>& set) const {
    write("list.txt", data + "\n");
    write_default_log(data, 1, set);
  }
  // Lines of the console output.
  std::vector<std::string> console_lines() const {
    std::vector<std::string> v;
    std::istringstream in(console_);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  bool shown(const std::string& s) const { return console_.find(s) != std::string::npos; }
  int count_shown(const std::string& s) const {
    int n = 0;
    for (std::size_t p = console_.find(s); p != std::string::npos; p = console_.find(s, p + 1)) ++n;
    return n;
  }

  fs::path dir_;
  std::string console_;
};

}  // namespace tovrin
