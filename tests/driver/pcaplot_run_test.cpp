// A whole batch run with summary plots and a common period: the principal
// components of the raw and the detrended stage draw their score pages.
#include <cstdlib>

#include "plot_site.h"

namespace tovrin {
namespace {

class PcaPlotRun : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    ::setenv("TOVRIN_PLOT_DEVICE", "psc", 1);
  }
  void TearDown() override {
    ::setenv("TOVRIN_PLOT_DEVICE", "null", 1);
    RunTest::TearDown();
  }
  // The plot files of the run ("tovrin_plot_NNN.ps") in the order drawn.
  std::vector<std::string> plots() const {
    std::vector<std::string> v;
    for (int i = 1; exists(name(i)); ++i) v.push_back(text(name(i)));
    return v;
  }
  static std::string name(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "tovrin_plot_%03d.ps", i);
    return buf;
  }
};

TEST_F(PcaPlotRun, ScorePagesOfBothStages) {
  plot_site(*this, [](ICommands& t) {
    t.summary_plots() = 3;
    t.common_first() = 1800, t.common_last() = 1983;
  });
  // blank answers: the broken-stick count at each choice, "continue" at every plot menu
  std::vector<std::string> answers = {"", "list.txt", "pca plot run", "y"};
  answers.resize(answers.size() + 60, "");
  ASSERT_EQ(run(answers), 0) << console_;
  std::vector<std::string> titles;
  for (const std::string& ps : plots())
    for (const char* t : {"raw measurements common period pc scores", "raw measurements common period varimax scores",
                          "detrended indices common period pc scores",
                          "detrended indices common period varimax scores"})
      if (ps.find(std::string("ca533 ") + t + ") show") != std::string::npos) titles.push_back(t);
  EXPECT_EQ(titles, (std::vector<std::string>{"raw measurements common period pc scores",
                                              "raw measurements common period varimax scores",
                                              "detrended indices common period pc scores",
                                              "detrended indices common period varimax scores"}))
      << console_;
  EXPECT_FALSE(shown("score plots not available yet"));
}

}  // namespace
}  // namespace tovrin
