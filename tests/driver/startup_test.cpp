// The plotting library's font folder: the build's default, or ours from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace tovrin
