#include "options/defaults.h"

#include <algorithm>
#include <string_view>

namespace tovrin {

void menu_defaults(ICommands& t, std::span<char> mask) {
  t(1, 1) = 1;
  t(2, 1) = -9;
  t(3, 1) = 0, t(3, 2) = 0;
  t(4, 1) = 1, t(4, 2) = 0, t(4, 3) = 0;
  t(5, 1) = 0, t(5, 2) = 0, t(5, 3) = 0;
  t(6, 1) = 1;
  t(7, 1) = 0;
  t(8, 1) = 1;
  t(9, 1) = 1, t(9, 2) = 0;
  t(10, 1) = 0, t(10, 2) = 0;
  t(11, 1) = 0;
  t(12, 1) = 2, t(12, 2) = 0, t(12, 3) = 0, t(12, 4) = 0;
  t(13, 1) = 0;
  t(14, 1) = 0, t(14, 2) = 0;
  t(16, 1) = 50, t(16, 2) = 25, t(16, 3) = 0;
  t(17, 1) = 2;
  t(18, 1) = 0;
  t(19, 1) = 0;
  t(20, 1) = 0, t(20, 2) = 0, t(20, 3) = 0, t(20, 4) = 0;
  constexpr std::string_view kMask = "SSSTTCC ";
  std::fill(mask.begin(), mask.end(), ' ');
  std::copy_n(kMask.begin(), std::min(kMask.size(), mask.size()), mask.begin());
}

}  // namespace tovrin
