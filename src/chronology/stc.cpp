/*
 * Gives series the same tree number when their idents agree over the first ns + nt characters, the
 * mask's S and T counts, capped at the ident size.
 */
#include "chronology/stc.h"

#include <algorithm>

namespace tovrin {

void stc(Tsi1& t, int32_t nc, std::string_view mask) {
  const std::size_t ns = std::size_t(std::count_if(mask.begin(), mask.end(), [](char c) { return c == 'S' || c == 's'; }));
  const std::size_t nt = std::size_t(std::count_if(mask.begin(), mask.end(), [](char c) { return c == 'T' || c == 't'; }));
  const std::size_t key_length = std::min<std::size_t>(ns + nt, Ident::size());
  for (int32_t k = 1; k <= nc; ++k) t.d(k, cpa) = 0;
  int32_t tree = 0;
  for (int32_t first = 1; first <= nc; ++first) {
    // A series that is already numbered belongs to an earlier tree; an unnumbered one starts a new
    // tree.
    if (t.d(first, cpa) != 0) continue;
    ++tree;
    const std::string_view key = t.ident(first).view().substr(0, key_length);
    for (int32_t k = first; k <= nc; ++k)
      if (t.d(k, cpa) == 0 && t.ident(k).view().substr(0, key_length) == key) t.d(k, cpa) = tree;
  }
}

}  // namespace tovrin
