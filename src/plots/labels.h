// Text utilities of the plots.
#pragma once

#include <cstdint>
#include <span>

namespace tovrin {

// lalign: left-justifies a text in place: the characters from the first
// non-blank on move to the front, blanks fill the end. An all-blank text, or
// one that begins with a non-blank, stays as it is.
void lalign(std::span<char> text);

// stringclean: closes up the blanks inside the first n characters of a text in
// place: the non-blank characters keep their order and move left over the
// blanks; position n keeps its character (so a non-blank there also stands
// at n - 1 once the last gap is closed).
void stringclean(std::span<char> text, int32_t n);

}  // namespace tovrin
