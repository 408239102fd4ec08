// Small routines on fixed-length text fields (blank-padded on the right).
#include "series/text.h"

#include <algorithm>
#include <string>

#include "series/lines.h"

namespace tovrin {

void blank(std::span<char> field) { std::fill(field.begin(), field.end(), ' '); }

// Mode 2 scans from the end for the last non-blank and falls back to mode 3
// (which gives 0 for an all-blank field); mode 3 stops at the first blank or
// "." and writes nothing when there is neither; any other mode stops at the
// first blank and falls back to mode 2. An empty field writes nothing.
void csr(std::string_view field, int32_t& result, int32_t mode) {
  const auto len = static_cast<int32_t>(field.size());
  if (len == 0) return;
  if (mode != 2 && mode != 3) {
    for (int32_t i = 0; i < len; ++i) {
      if (field[i] == ' ') {
        result = i;
        return;
      }
    }
    mode = 2;
  }
  if (mode == 2) {
    for (int32_t i = len; i >= 1; --i) {
      if (field[i - 1] != ' ') {
        result = i;
        return;
      }
    }
  }
  for (int32_t i = 0; i < len; ++i) {
    if (field[i] == ' ' || field[i] == '.') {
      result = i;
      return;
    }
  }
}

// The answer's k non-blank characters are counted over the whole field, and
// the k characters from the first non-blank on are moved to the front: an
// answer with an inner blank keeps only its first k characters.
void intfrm(std::span<char> answer, std::span<char> format) {
  const std::size_t len = answer.size();
  std::size_t lead = 0;
  while (lead < len && answer[lead] == ' ') ++lead;
  if (lead == len) lead = 0;  // all blank: nothing to move
  const auto k = static_cast<std::size_t>(std::count_if(
      answer.begin(), answer.end(), [](char c) { return c != ' '; }));
  if (lead > 0) {
    for (std::size_t i = 0; i < k; ++i) answer[i] = answer[lead + i];
    std::fill(answer.begin() + static_cast<std::ptrdiff_t>(k), answer.end(), ' ');
  }
  blank(format);
  const std::string text = "(i" + std::to_string(k) + ")";
  std::copy_n(text.begin(), std::min(text.size(), format.size()), format.begin());
}

void intfrm1(int32_t value, std::span<char> format) {
  blank(format);
  int width = 0;
  if (value >= 0) {
    if (value <= 9) width = 1;
    else if (value <= 99) width = 2;
    else if (value <= 999) width = 3;
    else if (value <= 9999) width = 4;
    else if (value <= 99999) width = 5;
    else if (value <= 999999) width = 6;
  } else {
    if (value >= -9) width = 2;
    else if (value >= -99) width = 3;
    else if (value >= -999) width = 4;
    else if (value >= -9999) width = 5;
    else if (value >= -99999) width = 6;
    else if (value >= -999999) width = 7;
  }
  if (width == 0) return;
  const char text[4] = {'(', 'i', static_cast<char>('0' + width), ')'};
  std::copy_n(text, std::min<std::size_t>(4, format.size()), format.begin());
}

std::string trimmed(std::string_view text) {
  const auto e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

int32_t base_length(std::string_view name) {
  int32_t n = 0;
  csr(name, n, 2);
  if (n >= 4 && name.substr(std::size_t(n - 4), 4) == ".txt") n -= 4;
  return n;
}

std::string base_name(std::string_view name) { return std::string(name.substr(0, std::size_t(base_length(name)))); }

std::string without_blanks(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

bool list_end(std::string_view line) {
  return all_blank(line.substr(0, 5));
}

void put_at(std::span<char> field, std::size_t first1, std::string_view text) {
  for (std::size_t i = 0; i < text.size() && first1 + i <= field.size(); ++i) field[first1 - 1 + i] = text[i];
}

}  // namespace tovrin
