// A temporary folder of the running test's own (process and test name in its
// name), removed when the test is over: no two tests share a file name.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tovrin {

struct OwnFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("tovrin_ts_" + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  OwnFolder() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~OwnFolder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

}  // namespace tovrin
