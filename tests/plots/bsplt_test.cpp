// The eigenvalue and broken-stick plot on the recording device, and its side
// file.
#include "plots/bsplt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::TempDirTest;

class Bsplt : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    units_.attach_plot_device(dev_);
  }
  CycleEnd plot(EigenTrace& t, std::vector<std::string> answers) {
    for (auto& a : answers) con_.add(a);
    return bsplt(t, units_);
  }
  // Three components: eigenvalues 4.1, 2.3, 1.2 with errors 0.5, 0.25, 0.125
  // against the broken-stick values 2.5, 1.5, 1.0.
  std::vector<float> ev{4.1f, 2.3f, 1.2f}, se{0.5f, 0.25f, 0.125f}, stick{2.5f, 1.5f, 1.0f};
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

// The panel of the library's own frame: x from 0 to m = 3, y from 0 to the
// largest value plus 5 = 9.1; the broken stick in blue with symbol 1, the
// eigenvalues in red with symbol 3, the error bars from eigenvalue - se to
// eigenvalue + se in blue. "n" goes on like "c".
TEST_F(Bsplt, TraceAgainstTheBrokenStick) {
  EigenTrace t{stick, ev, se, 3};
  EXPECT_EQ(plot(t, {"n"}), CycleEnd::go_on);
  ASSERT_EQ(dev_->pages(), 1);
  const auto env = dev_->of("env");
  ASSERT_EQ(env.size(), 1u);
  EXPECT_EQ(env[0].nums, (std::vector<double>{0, 3, 0, double(4.1f + 5.0f), 0, 0}));
  EXPECT_EQ(dev_->of("lab")[0].texts,
            (std::vector<std::string>{"Principle Component", "Eigenvalue", "Detrended Indices"}));
  const auto mtex = dev_->of("mtex");
  ASSERT_EQ(mtex.size(), 2u);
  EXPECT_EQ(mtex[0].texts, (std::vector<std::string>{"b", "Theoretical Broken Stick Values"}));
  EXPECT_EQ(mtex[0].nums, (std::vector<double>{-30.0, 0.5, 0.5}));
  EXPECT_EQ(mtex[1].texts[1], "Actual Eigenvalue Trace");
  EXPECT_FLOAT_EQ(float(mtex[1].nums[0]), -28.2f);
  const std::vector<float> x{1, 2, 3};
  const auto poin = dev_->of("poin");
  ASSERT_EQ(poin.size(), 2u);
  EXPECT_EQ(poin[0].arrays, (std::vector<std::vector<float>>{x, stick}));
  EXPECT_EQ(poin[0].nums.back(), 1);
  EXPECT_EQ(poin[1].arrays, (std::vector<std::vector<float>>{x, ev}));
  EXPECT_EQ(poin[1].nums.back(), 3);
  const auto erry = dev_->of("erry");
  ASSERT_EQ(erry.size(), 1u);
  EXPECT_EQ(erry[0].arrays[1], (std::vector<float>{4.1f - 0.5f, 2.3f - 0.25f, 1.2f - 0.125f}));
  EXPECT_EQ(erry[0].arrays[2], (std::vector<float>{4.1f + 0.5f, 2.3f + 0.25f, 1.2f + 0.125f}));
  // the frame black, then the broken stick blue, the trace red, the bars blue
  std::vector<double> colours;
  for (const auto& c : dev_->of("col0")) colours.push_back(c.nums[0]);
  EXPECT_EQ(colours, (std::vector<double>{15, 9, 1, 9}));
  EXPECT_NE(con_.output().find("| fit  color         [5]  max. y          [16] |"), std::string::npos);
}

// Items 16 and 0 redraw with the new y max; 99 brings back 0 to 9.1; end of
// input ends the cycle as no more plots.
TEST_F(Bsplt, LimitsChangedAndReset) {
  EigenTrace t{stick, ev, se, 1};
  EXPECT_EQ(plot(t, {"16", "20", "0", "99"}), CycleEnd::no_more);
  const auto env = dev_->of("env");
  ASSERT_EQ(env.size(), 3u);
  EXPECT_EQ(env[1].nums[3], 20.0);
  EXPECT_EQ(env[2].nums[3], double(4.1f + 5.0f));
}

TEST(BspltSideFile, NamedAfterTheStage) {
  const char* names[4] = {"RawMeasurementsEVplt.txt", "TransformedDataEVplt.txt", "DetrendedIndicesEVplt.txt",
                          "ResidualIndicesEVplt.txt"};
  for (int stage = 1; stage <= 4; ++stage) EXPECT_EQ(eigen_side_file(stage), names[stage - 1]);
}

// A save writes the side file first: title, column titles, one row per
// component in f8.5 fields with a TAB and 7 blanks between them; a file of
// that name from before the run is replaced. A second save of the same trace
// leaves the file as it is (it holds the same lines).
TEST_F(Bsplt, SaveWritesTheSideFile) {
  write_file("DetrendedIndicesEVplt.txt", {"old line 1", "old line 2", "old line 3", "old line 4", "old line 5"});
  EigenTrace t{stick, ev, se, 3};
  plot(t, {"s", "trace.ps", "s", "trace2.ps", "c"});
  const std::string sep = "\t       ";
  const std::vector<std::string> expected{
      " Eigenvalue Trace",
      "PC" + sep + "EV" + sep + "Broken-Stick Model",
      " 1.00000" + sep + " 4.10000" + sep + " 2.50000",
      " 2.00000" + sep + " 2.30000" + sep + " 1.50000",
      " 3.00000" + sep + " 1.20000" + sep + " 1.00000",
  };
  EXPECT_EQ(lines_of("DetrendedIndicesEVplt.txt"), expected);
  EXPECT_TRUE(t.side_file_written);
  EXPECT_EQ(con_.output().find("would replace"), std::string::npos) << con_.output();
  EXPECT_EQ(dev_->of("sfnam").size(), 2u);  // both pictures saved
  EXPECT_EQ(dev_->pages(), 3);
}

// The side file is named after the stage alone: a second analysis of the
// same stage in one run (a second data file) cannot replace the first one's
// file; the guard says so and its picture is saved all the same.
TEST_F(Bsplt, SecondAnalysisOfAStageKeepsTheFirstSideFile) {
  EigenTrace first{stick, ev, se, 2};
  plot(first, {"s", "first.ps", "c"});
  std::vector<float> ev2{2.0f, 1.0f, 0.5f};
  EigenTrace second{stick, ev2, se, 2};
  plot(second, {"s", "second.ps", "c"});
  EXPECT_FALSE(second.side_file_written);
  EXPECT_EQ(lines_of("TransformedDataEVplt.txt")[2], " 1.00000\t        4.10000\t        2.50000");
  EXPECT_NE(con_.output().find("*** output file TransformedDataEVplt.txt would replace TransformedDataEVplt.txt"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("second.ps"));
}

// An eigenvalue of 100 or more does not fit its field: 8 asterisks.
TEST_F(Bsplt, WideEigenvalueInTheSideFile) {
  std::vector<float> big{123.5f, 1.5f}, big_se{1.0f, 0.1f}, big_stick{1.5f, 0.5f};
  EigenTrace t{big_stick, big, big_se, 1};
  plot(t, {"s", "big.ps", "c"});
  const auto lines = lines_of("RawMeasurementsEVplt.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], " 1.00000\t       ********\t        1.50000");
}

}  // namespace
}  // namespace tovrin
