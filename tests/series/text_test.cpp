/*
 * Checks the fixed-field text helpers: blank fills a field with spaces, csr finds a length or
 * position in a field by mode, intfrm strips leading blanks from an integer answer and writes an
 * "(iN)" format for it, and intfrm1 writes the format an integer value needs. Each case starts its
 * output from a sentinel, so an output the helper leaves untouched shows up in the comparison.
 */
#include "series/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrin {
namespace {

TEST(Blank, FillsWholeFieldAndLeavesEmptyFieldAlone) {
  std::string f(85, 'x');
  f[40] = '\t';
  blank(f);
  EXPECT_EQ(f, std::string(85, ' '));

  std::string outside = "abc";
  // A zero-length span over "abc" checks that blank writes nothing beyond the span it is given.
  blank(std::span<char>(outside.data(), 0));
  EXPECT_EQ(outside, "abc");
}

TEST(Csr, TableOfModes) {
  struct Case {
    std::string field;
    int32_t mode;
    int32_t expected;  // -7: result left as it was
  };
  const Case cases[] = {
      // mode 2: last non-blank
      {"tucsn" + std::string(35, ' '), 2, 5},
      {"abcdef", 2, 6},
      {std::string(40, ' '), 2, 0},
      {"  ab  ", 2, 4},
      {"ab\t   ", 2, 3},  // a TAB is not a blank
      // mode 3: stem before the first blank or "."
      {"abc.txt     ", 3, 3},
      {"ab cd.e", 3, 2},
      {"abcdef", 3, -7},
      {" abc.d", 3, 0},
      {".rwl", 3, 0},
      // other modes: first word, falling back to the last non-blank
      {"ab cd", 1, 2},
      {" abcd", 1, 0},
      {"abcdef", 1, 6},
      {"ab cd", 0, 2},
  };
  for (const auto& c : cases) {
    // The -7 sentinel exposes the cases where csr sets no result, such as mode 3 on a field with
    // neither a blank nor a period.
    int32_t result = -7;
    csr(c.field, result, c.mode);
    EXPECT_EQ(result, c.expected) << "field '" << c.field << "' mode " << c.mode;
  }
}

TEST(Csr, EmptyFieldLeavesResultInEveryMode) {
  for (int32_t mode : {1, 2, 3}) {
    int32_t result = 42;
    // An empty view in each of modes 1 to 3 must leave the caller's 42 as it was.
    csr(std::string_view{}, result, mode);
    EXPECT_EQ(result, 42) << "mode " << mode;
  }
}

TEST(Intfrm, TableOfAnswers) {
  struct Case {
    std::string answer;
    std::string moved;
    std::string format;
  };
  const std::string b20(20, ' ');
  const Case cases[] = {
      {"   12     ", "12        ", "(i2)"},
      {"-5        ", "-5        ", "(i2)"},
      {"7   9     ", "7   9     ", "(i2)"},    // starts non-blank: never moved
      {"  1 5     ", "1         ", "(i2)"},    // inner blank: first k characters kept
      {"          ", "          ", "(i0)"},    // all blank: count 0
      {"  123456  ", "123456    ", "(i6)"},
      {"1234567890", "1234567890", "(i10)"},   // two-digit count
      {" -3     ", "-3      ", "(i2)"},        // 8-character answer
  };
  for (const auto& c : cases) {
    std::string answer = c.answer;
    // Filling with 'z' proves that intfrm overwrites all 20 characters, padding the format text
    // with blanks.
    std::string format(20, 'z');
    intfrm(answer, format);
    EXPECT_EQ(answer, c.moved) << "answer '" << c.answer << "'";
    EXPECT_EQ(format, c.format + b20.substr(c.format.size())) << "answer '" << c.answer << "'";
  }
}

TEST(Intfrm1, TableOfValues) {
  struct Case {
    int32_t value;
    std::string format;  // "" = blank field
  };
  // The width counts the digits plus one for a minus sign, so -100 takes "(i4)"; values of seven
  // digits or more, either sign, leave a blank field.
  const Case cases[] = {
      {0, "(i1)"},      {9, "(i1)"},      {-1, "(i2)"},     {10, "(i2)"},
      {99, "(i2)"},     {-9, "(i2)"},     {100, "(i3)"},    {-10, "(i3)"},
      {-99, "(i3)"},    {999, "(i3)"},    {-100, "(i4)"},   {1000, "(i4)"},
      {9999, "(i4)"},   {-1000, "(i5)"},  {99999, "(i5)"},  {-10000, "(i6)"},
      {999999, "(i6)"}, {-100000, "(i7)"}, {-999999, "(i7)"}, {1000000, ""},
      {-1000000, ""},   {2147483647, ""}, {-2147483647 - 1, ""},
  };
  for (const auto& c : cases) {
    std::string format(20, 'z');
    intfrm1(c.value, format);
    EXPECT_EQ(format, c.format + std::string(20 - c.format.size(), ' ')) << c.value;
  }
}

}  // namespace
}  // namespace tovrin
