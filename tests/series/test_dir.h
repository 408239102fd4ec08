// A test that works in its own temporary folder, with a scripted console and
// the unit table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "series/io.h"

namespace tovrin::testing {

namespace fs = std::filesystem;

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tovrin_series_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    units_.close_all();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  static std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Lines joined with CR LF, as the public data files have them.
  static void write_file(const std::string& name, const std::vector<std::string>& lines,
                         const char* eol = "\r\n") {
    std::ofstream out(name, std::ios::binary);
    for (const auto& l : lines) out << l << eol;
  }
  static std::string fixture(const std::string& name) { return std::string(TOVRIN_FIXTURES) + "/" + name; }
  // The lines of a written file.
  static std::vector<std::string> lines_of(const std::string& name) {
    std::vector<std::string> out;
    std::istringstream in(slurp(name));
    std::string l;
    while (std::getline(in, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      out.push_back(l);
    }
    return out;
  }

  fs::path dir_, old_;
  ScriptConsole con_;
  Units units_{con_};
};

// A test writing a main report (report.txt) in its own folder.
class ReportTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "report.txt"));
  }
  std::vector<std::string> report() {
    units_.close(kReportUnit);
    return lines_of("report.txt");
  }
};

}  // namespace tovrin::testing
