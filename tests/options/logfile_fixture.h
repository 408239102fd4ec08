// A temporary folder with a log file on unit 21, and the expected text of a
// log-file line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "options/batch.h"
#include "options/defaults.h"
#include "options/wlf.h"
#include "series/io.h"

namespace tovrin {

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tovrin_logs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "abc_log.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Line 1 as the log-file maker writes it.
  static std::string line1(int number, const std::string& name) {
    static const Format f("('data file #',i3,'  --  ',a)");
    Field<40> n;
    n.set(name);
    std::string s = f.write({number, n});
    s.pop_back();
    return s;
  }

  // A log file written by the writer from a table, read back into its lines.
  std::vector<std::string> written(const ICommands& t, std::string_view mask) {
    ScriptConsole console;
    Units units(console);
    EXPECT_TRUE(units.create_fresh(kLogUnit, path_));
    write_log(1, "abc.txt", t, mask, units, kLogUnit);
    units.close(kLogUnit);
    return lines();
  }

  std::vector<std::string> lines() const {
    std::ifstream in(path_);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }

  void write_file(const std::vector<std::string>& ls) const {
    std::ofstream out(path_);
    for (const auto& l : ls) out << l << "\n";
  }

  // Run the reader on the log file; the console's text is kept in shown.
  int32_t read_back(ICommands& t, Commands& cmd, std::string* shown = nullptr) {
    ScriptConsole console;
    Units units(console);
    EXPECT_TRUE(units.open_existing(kLogUnit, path_));
    int32_t status = -1;
    batch(status, 0, "abc.txt", t, cmd, units);
    if (shown) *shown = console.output();
    return status;
  }

  std::filesystem::path dir_;
  std::string path_;
};

// Columns 1 to 19 and the 50-character description from column 20.
inline std::string log_line(const std::string& numbers, const std::string& text) {
  std::string s = numbers;
  s.resize(19, ' ');
  std::string d = text;
  d.resize(50, ' ');
  return s + d;
}

}  // namespace tovrin
