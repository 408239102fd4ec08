// Settings read from the environment: the plotting library's font folder
// (the build's default, or ours) and the threads of the bootstrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "driver/run.h"

namespace tovrin {
namespace {

TEST(PlplotFonts, FolderFromTheEnvironmentOrTheBuild) {
  ::setenv("PLPLOT_LIB", "old", 1);
  ::setenv("TOVRIN_FONT_DIR", "/opt/fonts here", 1);
  plplot_fonts();
  EXPECT_STREQ(std::getenv("PLPLOT_LIB"), "/opt/fonts here");
  EXPECT_STREQ(std::getenv("PGPLOT_DIR"), "/opt/fonts here");
  ::unsetenv("TOVRIN_FONT_DIR");
  plplot_fonts();
  const std::string build_default = TOVRIN_FONT_DIR;
  if (!build_default.empty()) {
    EXPECT_EQ(std::string(std::getenv("PLPLOT_LIB")), build_default);
    EXPECT_EQ(std::string(std::getenv("PGPLOT_DIR")), build_default);
  }
}

// OMP_NUM_THREADS: its first number, at most 256; nothing usable in it (or
// no setting) means every hardware thread.
TEST(WorkerThreads, FromTheSettingOrTheHardware) {
  const int32_t hardware = int32_t(std::max(1u, std::min(std::thread::hardware_concurrency(), 256u)));
  const struct {
    const char* setting;  // nullptr: not set
    int32_t threads;
  } cases[] = {{"4", 4}, {"1", 1}, {"4,2", 4}, {"300", 256}, {"0", hardware}, {"-3", hardware},
               {"abc", hardware}, {"", hardware}, {nullptr, hardware}};
  for (const auto& c : cases) {
    if (c.setting)
      ::setenv("OMP_NUM_THREADS", c.setting, 1);
    else
      ::unsetenv("OMP_NUM_THREADS");
    EXPECT_EQ(worker_threads(), c.threads) << (c.setting ? c.setting : "(not set)");
  }
  ::unsetenv("OMP_NUM_THREADS");
}

}  // namespace
}  // namespace tovrin
