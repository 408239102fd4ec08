// The spectra plot on the recording device: linear and log10 power, its
// short menu, and the save with its table of plotted values.
#include "plots/plt6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using testing::TempDirTest;
namespace fs = std::filesystem;

const std::array<std::string_view, 3> kNames = {"STD", "RES", "TOV"};

class Plt6 : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    units_.attach_plot_device(dev_);
  }
  // Three frequencies 0, 0.25, 0.5 and the powers 10^-2, 10^-1, 1 (STD),
  // 2, 3, 4 (RES) and 0.5 each (TOV).
  void plot(int32_t log_flag, std::vector<std::string> answers) {
    for (auto& a : answers) con_.add(a);
    const float table[12] = {0.0f, 0.25f, 0.5f, 0.01f, 0.1f, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.5f, 0.5f};
    plt6(3, table, 3, log_flag, kNames, units_);
  }
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

TEST_F(Plt6, LinearPowerThenContinue) {
  plot(0, {""});
  EXPECT_EQ(dev_->pages(), 1);
  const auto env = dev_->of("env");
  ASSERT_EQ(env.size(), 1u);
  // x from 0 to 0.5, y over every power drawn: 0.01 to 4; axis code 0
  EXPECT_EQ(env[0].nums, (std::vector<double>{0.0, 0.5, 0.01f, 4.0, 0.0, 0.0}));
  EXPECT_EQ(dev_->of("lab")[0].texts, (std::vector<std::string>{"Frequency (cycles/yr.)", "Power",
                                                                "Spectral Power of Chronologies"}));
  // the legend before each curve: blue STD, red RES, TOV in colour 15, on
  // one line above the frame (outside the data, below the title)
  const auto mtex = dev_->of("mtex");
  ASSERT_EQ(mtex.size(), 3u);
  const double pos[3] = {0.7f, 0.8f, 0.9f};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(mtex[std::size_t(s)].texts, (std::vector<std::string>{"t", std::string(kNames[std::size_t(s)])}));
    EXPECT_EQ(mtex[std::size_t(s)].nums, (std::vector<double>{0.5f, pos[s], 0.0}));
  }
  std::vector<double> colours;
  for (const auto& c : dev_->of("col0")) colours.push_back(c.nums[0]);
  EXPECT_EQ(colours, (std::vector<double>{15, 9, 1, 15}));
  EXPECT_EQ(dev_->of("line")[1].arrays[1], (std::vector<float>{2.0f, 3.0f, 4.0f}));
  EXPECT_NE(con_.output().find("|       [s]ave   <[c]ontinue>   [r]eplot        |"), std::string::npos);
  EXPECT_FALSE(fs::exists("PowerSpectra.txt"));
}

// Log10 power, "r" replots, "s" saves both files, "n" goes on like "c".
TEST_F(Plt6, LogPowerReplotAndSave) {
  plot(1, {"r", "s", "n"});
  EXPECT_EQ(dev_->pages(), 3);
  const auto env = dev_->of("env");
  EXPECT_EQ(env[0].nums[5], 20.0);  // logarithmic y axis
  EXPECT_NEAR(env[0].nums[2], -2.0, 1e-6);
  EXPECT_NEAR(env[0].nums[3], std::log10(4.0), 1e-6);
  EXPECT_EQ(dev_->of("lab")[0].texts[1], "log10 Power");
  // the save draws on "psc" into "PowerSpectra.ps", then the screen again
  std::vector<std::string> devices;
  for (const auto& c : dev_->of("sdev")) devices.push_back(c.texts[0]);
  EXPECT_EQ(devices, (std::vector<std::string>{"xwin", "xwin", "psc"}));
  EXPECT_EQ(dev_->of("sfnam")[0].texts[0], "PowerSpectra.ps");
  EXPECT_TRUE(fs::exists("PowerSpectra.ps"));
  // the values as drawn; a log power below -1 fits its field
  const auto l = lines_of("PowerSpectra.txt");
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], " Power Spectra Estimates for STD RES and TOV Chronologies");
  EXPECT_EQ(l[1], "Freq\t       STD\t       RES\t       TOV");
  const std::string sep = "\t       ";
  // log10 of 0.01, 2, 0.5: -2, 0.301030, -0.301030
  EXPECT_EQ(l[2], "0.000000" + sep + " -2.000000" + sep + "  0.301030" + sep + " -0.301030");
  EXPECT_EQ(l[4], "0.500000" + sep + "  0.000000" + sep + "  0.602060" + sep + " -0.301030");
}

}  // namespace
}  // namespace tovrin
