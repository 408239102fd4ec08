// A series store of a few series with a main report, in a temporary folder.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin::testing {

class StoreTest : public TempDirTest {
 public:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "site_out.txt"));
    t_ = std::make_unique<Tsi1>();
    t2_ = std::make_unique<Tsi2>();
    cmds_.set_name("site.txt");
    ic_.printout() = 2;
    units_.attach_plot_device(plots_);
  }
  // Series j from `first` with the given values; the span is set by finish().
  void add(const char* id, int first, const std::vector<float>& v) {
    const int j = ++t_->nc;
    t_->ident(j).set(id);
    t_->d(j, ify) = first;
    t_->d(j, ily) = first + int(v.size()) - 1;
    series_.push_back(v);
  }
  // The span (by default from the earliest first to the latest last year),
  // every series on the rows of its years.
  void finish(int span_first = 0, int span_last = 0) {
    const int nc = t_->nc;
    int first = 99999, last = -99999;
    for (int j = 1; j <= nc; ++j) first = std::min(first, t_->d(j, ify)), last = std::max(last, t_->d(j, ily));
    if (span_first != 0 || span_last != 0) first = span_first, last = span_last;
    t_->d(nc + 1, ify) = first;
    t_->d(nc + 1, ily) = last;
    for (int j = 1; j <= nc; ++j)
      for (std::size_t i = 0; i < series_[std::size_t(j - 1)].size(); ++i)
        t_->at(t_->d(j, ify) - first + 1 + int(i), j) = series_[std::size_t(j - 1)][i];
  }
  // Series j as it stands in the matrix, over its own years.
  std::vector<float> series(int j) const {
    const float* x = t_->series(j) + (t_->d(j, ify) - t_->d(t_->nc + 1, ify));
    return {x, x + (t_->d(j, ily) - t_->d(j, ify) + 1)};
  }
  std::vector<std::string> report() {
    units_.flush_all();
    return lines_of("site_out.txt");
  }

  std::shared_ptr<RecordingDevice> plots_ = std::make_shared<RecordingDevice>("xwin");
  std::unique_ptr<Tsi1> t_;
  std::unique_ptr<Tsi2> t2_;
  ICommands ic_;
  Commands cmds_;
  SeriesStats stats_;
  std::vector<std::vector<float>> series_;
  std::vector<float> w1_ = std::vector<float>(kMaxYears), w2_ = std::vector<float>(kMaxYears),
                     w3_ = std::vector<float>(kMaxYears), w4_ = std::vector<float>(kMaxYears);
  std::vector<int32_t> iw_ = std::vector<int32_t>(kMaxYears);
};

}  // namespace tovrin::testing
