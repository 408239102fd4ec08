// The rows of the option table that are no option's (beyond the menu
// options): tests mark them and see that nothing wrote over them.
#pragma once

#include <cstdint>

#include "series/blocks.h"

namespace tovrin {

inline void mark_spare_rows(ICommands& t, int32_t v) {
  for (int k = ICommands::kOptions + 1; k <= ICommands::kRows; ++k)
    for (int c = 1; c <= ICommands::kColumns; ++c) t(k, c) = v;
}

inline bool spare_rows_hold(const ICommands& t, int32_t v) {
  for (int k = ICommands::kOptions + 1; k <= ICommands::kRows; ++k)
    for (int c = 1; c <= ICommands::kColumns; ++c)
      if (t(k, c) != v) return false;
  return true;
}

}  // namespace tovrin
