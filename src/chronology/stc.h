// Tree numbers from the site-tree-core mask.
#pragma once

#include <cstdint>
#include <string_view>

#include "series/blocks.h"

namespace tovrin {

// stc: the tree numbers of the series from the site-tree-core mask: the
// trees numbered 1, 2, ... into the cpa column of series 1..nc, in the order
// of each tree's first series. The mask's count of S (or s) is the length of
// the site part of an ident, its count of T (or t) the length of the tree
// part after it; two series are of one tree when both parts match exactly
// (case counts). Every other mask character is ignored.
void stc(Tsi1& t, int32_t nc, std::string_view mask);

}  // namespace tovrin
