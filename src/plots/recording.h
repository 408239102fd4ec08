// A plot device that draws nothing and records every call, for tests: the
// call sequence, ranges, colours and texts of a plot cycle.
#pragma once

#include <string>
#include <vector>

#include "plots/device.h"

namespace tovrin {

// One library call: its name ("init", "col0", "line" ...), its numbers in
// order, its texts in order, and the point arrays of the calls that take
// them (x, then y or ymin, then ymax).
struct PlotCall {
  std::string name;
  std::vector<double> nums;
  std::vector<std::string> texts;
  std::vector<std::vector<float>> arrays;
};

class RecordingDevice final : public PlotDevice {
 public:
  explicit RecordingDevice(std::string screen = "xwin") : screen_(std::move(screen)) {}

  const std::vector<PlotCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // The names of the calls, in order.
  std::vector<std::string> names() const;
  // The calls of one name, in order.
  std::vector<PlotCall> of(std::string_view name) const;
  // Pages drawn: the init calls.
  int pages() const;

  std::string screen() const override { return screen_; }
  void sdev(std::string_view keyword) override { put("sdev", {}, {keyword}); }
  void sfnam(std::string_view name) override { put("sfnam", {}, {name}); }
  void scol0(int32_t index, int32_t r, int32_t g, int32_t b) override { put("scol0", {double(index), double(r), double(g), double(b)}); }
  void scolbg(int32_t r, int32_t g, int32_t b) override { put("scolbg", {double(r), double(g), double(b)}); }
  void init() override { put("init", {}); }
  void ssub(int32_t across, int32_t down) override { put("ssub", {double(across), double(down)}); }
  void fontld(int32_t set) override { put("fontld", {double(set)}); }
  void font(int32_t f) override { put("font", {double(f)}); }
  void adv(int32_t page) override { put("adv", {double(page)}); }
  void vpor(float xmin, float xmax, float ymin, float ymax) override { put("vpor", {xmin, xmax, ymin, ymax}); }
  void wind(float xmin, float xmax, float ymin, float ymax) override { put("wind", {xmin, xmax, ymin, ymax}); }
  void env(float xmin, float xmax, float ymin, float ymax, int32_t just, int32_t axis) override {
    put("env", {xmin, xmax, ymin, ymax, double(just), double(axis)});
  }
  void col0(int32_t index) override { put("col0", {double(index)}); }
  void axes(float x0, float y0, std::string_view xopt, float xtick, int32_t nxsub, std::string_view yopt, float ytick,
            int32_t nysub) override {
    put("axes", {x0, y0, xtick, double(nxsub), ytick, double(nysub)}, {xopt, yopt});
  }
  void lab(std::string_view x, std::string_view y, std::string_view title) override { put("lab", {}, {x, y, title}); }
  void mtex(std::string_view side, float disp, float pos, float just, std::string_view text) override {
    put("mtex", {disp, pos, just}, {side, text});
  }
  void lsty(int32_t style) override { put("lsty", {double(style)}); }
  void wid(float width) override { put("wid", {width}); }
  void line(int32_t n, const float* x, const float* y) override { put_arrays("line", n, {x, y}); }
  void poin(int32_t n, const float* x, const float* y, int32_t code) override {
    put_arrays("poin", n, {x, y});
    calls_.back().nums.push_back(code);
  }
  void erry(int32_t n, const float* x, const float* ymin, const float* ymax) override {
    put_arrays("erry", n, {x, ymin, ymax});
  }
  void psty(int32_t pattern) override { put("psty", {double(pattern)}); }
  void fill(int32_t n, const float* x, const float* y) override { put_arrays("fill", n, {x, y}); }
  void end() override { put("end", {}); }

 private:
  void put(std::string name, std::vector<double> nums, std::initializer_list<std::string_view> texts = {});
  void put_arrays(std::string name, int32_t n, std::initializer_list<const float*> arrays);
  std::string screen_;
  std::vector<PlotCall> calls_;
};

}  // namespace tovrin
