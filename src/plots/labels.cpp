// Text utilities of the plots.
#include "plots/labels.h"

#include <algorithm>

namespace tovrin {

void lalign(std::span<char> text) {
  if (text.empty() || text[0] != ' ') return;
  const auto first = std::find_if(text.begin(), text.end(), [](char c) { return c != ' '; });
  if (first == text.end()) return;
  const auto end = std::copy(first, text.end(), text.begin());
  std::fill(end, text.end(), ' ');
}

// While some position i < n holds a blank followed by a non-blank, every
// blank met scanning positions 1 to n-1 is removed by moving positions i+1 to
// n one place left (position n keeps its character).
void stringclean(std::span<char> text, int32_t n) {
  n = std::min<int32_t>(n, int32_t(text.size()));
  auto gap = [&] {
    for (int32_t i = 0; i + 1 < n; ++i)
      if (text[std::size_t(i)] == ' ' && text[std::size_t(i + 1)] != ' ') return true;
    return false;
  };
  while (gap()) {
    for (int32_t i = 0; i + 1 < n; ++i) {
      if (text[std::size_t(i)] != ' ') continue;
      for (int32_t k = i; k + 1 < n; ++k) text[std::size_t(k)] = text[std::size_t(k + 1)];
    }
  }
}

}  // namespace tovrin
