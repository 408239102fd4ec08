// The recording plot device.
#include "plots/recording.h"

namespace tovrin {

// Each call is appended to calls_ as one PlotCall, so the record keeps call order; texts pass
// through trimmed before they are stored.
void RecordingDevice::put(std::string name, std::vector<double> nums, std::initializer_list<std::string_view> texts) {
  PlotCall c{std::move(name), std::move(nums), {}, {}};
  for (std::string_view t : texts) c.texts.emplace_back(trimmed(t));
  calls_.push_back(std::move(c));
}

void RecordingDevice::put_arrays(std::string name, int32_t n, std::initializer_list<const float*> arrays) {
  PlotCall c{std::move(name), {double(n)}, {}, {}};
  // Each array is copied for n values, so the record outlives the caller's buffers; a negative n
  // copies none, and n stays the call's first number.
  for (const float* a : arrays) c.arrays.emplace_back(a, a + (n > 0 ? n : 0));
  calls_.push_back(std::move(c));
}

std::vector<std::string> RecordingDevice::names() const {
  std::vector<std::string> v;
  for (const PlotCall& c : calls_) v.push_back(c.name);
  return v;
}

std::vector<PlotCall> RecordingDevice::of(std::string_view name) const {
  std::vector<PlotCall> v;
  for (const PlotCall& c : calls_)
    if (c.name == name) v.push_back(c);
  return v;
}

// Every init call counts as a page, whether or not anything is drawn after it.
int RecordingDevice::pages() const { return int(of("init").size()); }

}  // namespace tovrin
