// The biweight weights plot on the recording device.
#include "plots/crnplt7.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plots/recording.h"

namespace tovrin {
namespace {

// 1750-1998: the x axis from 1750 to 2000; the weights axis from 0 to 1 and
// 1.5 after the ticks, whatever the weights; the three curves in their
// colours; "n" at the menu goes on like "c".
TEST(WeightsPlot, AxesTitleAndCurves) {
  ScriptConsole con({"n"});
  Units units(con);
  auto dev = std::make_shared<RecordingDevice>("xwin");
  units.attach_plot_device(dev);
  std::vector<float> med(249, 0.9f), low(249, 0.7f), top(249, 1.0f);
  crnplt7({med.data(), low.data(), top.data(), 249, 1750, "site", " raw biweights (median,lower-hinge,maximum)",
           "years", "weights", 1},
          units);
  EXPECT_EQ(dev->pages(), 1);
  const auto wind = dev->of("wind");
  ASSERT_EQ(wind.size(), 1u);
  EXPECT_EQ(wind[0].nums, (std::vector<double>{1750, 2000, 0, 1.5}));
  const auto lab = dev->of("lab");
  ASSERT_EQ(lab.size(), 1u);
  EXPECT_EQ(lab[0].texts,
            (std::vector<std::string>{"years", "weights", "raw biweights (median,lower-hinge,maximum)         site"}));
  const auto lines = dev->of("line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].arrays[1][0], 0.9f);
  EXPECT_EQ(lines[1].arrays[1][0], 0.7f);
  EXPECT_EQ(lines[2].arrays[1][0], 1.0f);
  EXPECT_EQ(lines[0].arrays[0][248], 1998.0f);
  // after a reset: the median red at the curve width, the others black and blue, thin
  std::vector<double> colours;
  for (const auto& c : dev->of("col0")) colours.push_back(c.nums[0]);
  EXPECT_EQ(colours, (std::vector<double>{15, 15, 1, 15, 9}));
  EXPECT_NE(con.output().find("| fit  color         [5]  max. y          [16] |"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
