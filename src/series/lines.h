// Record helpers shared by the series readers.
#pragma once

#include <string>
#include <string_view>

#include "series/fmt.h"

namespace tovrin {

// One record already in hand, as a line source for Format::read (no copy of
// the record is kept).
class OneLine : public LineSource {
 public:
  explicit OneLine(std::string_view record) : rec_(record) {}
  bool next(std::string& line) override {
    if (given_) return false;
    line.assign(rec_);
    given_ = true;
    return true;
  }

 private:
  std::string_view rec_;
  bool given_ = false;
};

// A record as read into an 80-character buffer: padded with blanks or cut.
inline void fit80(std::string& line) { line.resize(80, ' '); }

inline bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Copy text into a fixed field, blank-padded or cut.
inline void put_field(std::span<char> field, std::string_view text) {
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = i < text.size() ? text[i] : ' ';
}

}  // namespace tovrin
