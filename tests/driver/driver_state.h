// The run driver's state over fresh shared blocks, in a temporary folder of
// the test's own (each test runs in a process of its own).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "driver/run.h"

namespace tovrin {

struct DriverState : ::testing::Test {
  // short: file names in the program's name field hold 40 characters
  std::filesystem::path dir = std::filesystem::path("/tmp") / ("tovrin_d" + std::to_string(::getpid()));
  std::unique_ptr<Tsi1> tsi1 = std::make_unique<Tsi1>();
  std::unique_ptr<Tsi2> tsi2 = std::make_unique<Tsi2>();
  ICommands icom;
  Commands cmd;
  ScriptConsole console;
  Units units{console};
  tovrin::Run run{*tsi1, *tsi2, icom, cmd, units};

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override {
    units.close_all();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace tovrin
