// The file-opening dialogue: each file type, a name that does not open, the
// bailout and an unknown type.
#include "options/openit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "dialogue_fixture.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

class OpenitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("tovrin_openit_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    std::ofstream("there.txt") << "kept\n";
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  struct Opened {
    Session s;
    std::string name;
    bool open = false;
  };
  Opened run(const std::string& type, const std::vector<std::string>& answers) {
    Opened o;
    Field<40> name;
    name.set("left over");
    o.s = scripted(answers, [&](Console& con) {
      Units units(con);
      openit(name.span(), type, kWorkUnit, units);
      o.open = units.is_open(kWorkUnit);
    });
    o.name = std::string(name.view());
    return o;
  }

  fs::path old_, dir_;
};

const std::string kCannot = "\n *** file cannot be opened. try again or bailout ***\n";
const std::string kPrompt = " file name (/ to exit)" + blanks(22) + "==> ";  // "==> " from col 45

TEST_F(OpenitTest, EachFileType) {
  // old: only a file that is there
  Opened o = run("old", {"missing.txt", "there.txt"});
  EXPECT_TRUE(o.open);
  EXPECT_EQ(o.name, pad("there.txt", 40));
  EXPECT_EQ(o.s.shown, kPrompt + "missing.txt\n" + kCannot + kPrompt + "there.txt\n");
  // new: never over a file that is there
  o = run("New", {"there.txt", "fresh.txt"});
  EXPECT_TRUE(o.open);
  EXPECT_EQ(count_of(o.s.shown, kCannot), 1);
  EXPECT_TRUE(fs::exists("fresh.txt"));
  // unknown: a file that is there keeps its contents; otherwise a new one
  o = run("u", {"there.txt"});
  EXPECT_TRUE(o.open);
  std::ifstream in("there.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "kept");
  o = run("unknown", {"other.txt"});
  EXPECT_TRUE(o.open);
  EXPECT_TRUE(fs::exists("other.txt"));
  // scratch: a new file
  o = run("scratch", {"there.txt", "tmp.txt"});
  EXPECT_TRUE(o.open);
  EXPECT_EQ(count_of(o.s.shown, kCannot), 1);
}

TEST_F(OpenitTest, BailoutAndUnknownType) {
  Opened o = run("old", {"missing.txt", "/"});
  EXPECT_EQ(o.s.stopped, 0);
  EXPECT_FALSE(o.open);
  o = run("old", {});  // end of input: as "/"
  EXPECT_EQ(o.s.stopped, 0);
  o = run("append", {"", "never read"});
  EXPECT_EQ(o.s.stopped, 1);
  EXPECT_EQ(o.s.shown, "\n *** incorrect file type ***\n\n\n\n");  // the message, then the pause
  EXPECT_EQ(o.s.left, 1u);
  EXPECT_EQ(o.name, blanks(40));
}

}  // namespace
}  // namespace tovrin
