// The pooled autoregression charts on the recording device.
#include "plots/arhist1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "plots/recording.h"

namespace tovrin {
namespace {

class Arhist1Test : public ::testing::Test {
 protected:
  void SetUp() override { units_.attach_plot_device(dev_); }
  // An order-2 model with no autocorrelation beyond lag 0: every column 1
  // at lag 0, coefficients 0.4 and -0.2, then zeros.
  ArChart table() const {
    ArChart t{};
    for (auto& v : t[0]) v = 1.0f;
    t[1][2] = 0.4f, t[2][2] = -0.2f;
    t[1][3] = 0.4f, t[2][3] = -0.04f;
    return t;
  }
  ScriptConsole con_;
  Units units_{con_};
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

// N = 100 and autocorrelations of 0: both bound panels at plus and minus
// 2/sqrt(100) = 0.2 over lags 1-10; the model's bars stop after lag 2; the
// page title is the base name, six blanks and the caption; "n" ends the page
// like "c".
TEST_F(Arhist1Test, PanelsBoundsAndBars) {
  con_.add("n");
  const ArChart t = table();
  EXPECT_EQ(arhist1(t, 2, "ca533.rwl                               ", 100, units_), CycleEnd::go_on);
  ASSERT_EQ(dev_->pages(), 1);
  const auto mtex = dev_->of("mtex");
  ASSERT_EQ(mtex.size(), 1u);
  EXPECT_EQ(mtex[0].texts[1], "ca533.rwl      POOLED AUTOREGRESSION RESULTS");
  const auto labs = dev_->of("lab");
  ASSERT_EQ(labs.size(), 4u);
  EXPECT_EQ(labs[0].texts[2], "autocorrelations");
  EXPECT_EQ(labs[3].texts[0], "lags");

  // lines: per panel 11 bar outlines, then (panels 1 and 2) two bounds, then the zero line
  const auto lines = dev_->of("line");
  ASSERT_EQ(lines.size(), 4u * 12u + 4u);
  for (std::size_t first : {11u, 25u}) {
    for (std::size_t b = 0; b < 2; ++b) {
      const auto& y = lines[first + b].arrays[1];
      ASSERT_EQ(y.size(), 10u);
      for (float v : y) EXPECT_NEAR(v, b == 0 ? 0.2f : -0.2f, 1e-6);
    }
  }
  // panel 3 (fills 22 to 32): bar heights 1, 0.4, -0.2, then 0; the bar of lag 1 spans 0.65 to 1.4
  const auto fills = dev_->of("fill");
  ASSERT_EQ(fills.size(), 44u);
  const float heights[11] = {1.0f, 0.4f, -0.2f, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(fills[22 + k].arrays[1][1], heights[k]) << k;
  EXPECT_EQ(fills[23].arrays[0], (std::vector<float>{0.65f, 0.65f, 1.4f, 1.4f}));
  EXPECT_NE(con_.output().find("|             [s]ave   <[c]ontinue>             |"), std::string::npos);
}

// Autocorrelations widen the bounds of panel 1 after every lag that is not
// 0: b(2) = 2 sqrt(1 + 2 x 0.5^2) / 10. An unknown answer is named; the
// bound colour follows item 4 and goes back to red after 99.
TEST_F(Arhist1Test, WideningBoundsAndMenu) {
  ArChart t = table();
  t[1][0] = 0.5f;
  for (const char* a : {"zz", "4", "3", "0", "99", "c"}) con_.add(a);
  EXPECT_EQ(arhist1(t, 2, "site", 100, units_), CycleEnd::go_on);
  EXPECT_NE(con_.output().find("Unknown option zz re-enter a valid choise"), std::string::npos);
  const auto lines = dev_->of("line");
  const auto& up = lines[11].arrays[1];
  EXPECT_NEAR(up[0], 0.2f, 1e-6);
  EXPECT_NEAR(up[1], 2.0f * std::sqrt(1.5f) / 10.0f, 1e-6);
  EXPECT_NEAR(up[9], up[1], 1e-6);
  ASSERT_EQ(dev_->pages(), 3);
  // the colour set before the first bound line of each page
  std::vector<double> bound_colour;
  int colour = -1, lines_seen = 0;
  for (const PlotCall& c : dev_->calls()) {
    if (c.name == "init") lines_seen = 0;
    if (c.name == "col0") colour = int(c.nums[0]);
    if (c.name == "line" && ++lines_seen == 12) bound_colour.push_back(colour);
  }
  EXPECT_EQ(bound_colour, (std::vector<double>{1, 3, 1}));
}

}  // namespace
}  // namespace tovrin
