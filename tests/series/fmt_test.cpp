// Format texts: written lines compared with what a Fortran compiler's runtime
// (gfortran 12) writes for the same format and values, and reads of fields
// worked out from the field rules.
#include "series/fmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tovrin {
namespace {

struct WriteCase {
  const char* format;
  std::vector<Out> items;
  const char* expected;  // records joined with '\n', '\n' at the end unless '$'
};

// Expected lines: gfortran output of the same write statements.
const std::vector<WriteCase>& write_cases() {
  static const std::vector<WriteCase> cases = {
      // fN.d rounds the exact binary value, half to even; the leading zero goes when the field is tight
      {"(f4.2,'|',f5.2,'|',f3.0,'|',f3.2)", {0.125f, 0.125f, 0.125f, 0.125f}, "0.12| 0.12| 0.|.12\n"},
      {"(f4.2,'|',f5.2,'|',f3.0,'|',f3.2)", {2.5f, 2.5f, 2.5f, 2.5f}, "2.50| 2.50| 2.|***\n"},
      {"(f4.2,'|',f5.2,'|',f3.0)", {-0.001f, -0.001f, -0.001f}, "-.00|-0.00|-0.\n"},
      {"(f4.2,'|',f8.3)", {-0.5f, -0.5f}, "-.50|  -0.500\n"},
      {"(f4.2,'|',f5.2,'|',f8.3)", {1234.5678f, 1234.5678f, 1234.5678f}, "****|*****|1234.568\n"},
      {"(f4.2,f4.2)", {0.015f, 0.025f}, "0.010.03\n"},  // float 0.015 lies below, 0.025 above
      {"(f4.2,1x,f3.0)", {9.995f, 9.995f}, "9.99 10.\n"},
      {"(f4.2)", {-0.0f}, "-.00\n"},
      {"(f6.0,f6.1)", {-0.4f, -0.04f}, "   -0.  -0.0\n"},
      {"(2f7.1)", {0.25f, 0.35f}, "    0.2    0.3\n"},
      {"(f8.3)", {-999.0f}, "-999.000\n"},
      {"(e12.4,d17.10)", {0.001f, static_cast<double>(-0.001f)}, "  0.1000E-02-0.1000000047D-02\n"},
      {"(e10.3,e9.3)", {123456.0f, 0.5f}, " 0.123E+060.500E+00\n"},
      // integers
      {"(i4,2x)", {5}, "   5\n"},  // trailing blanks are not written
      {"(i3)", {123456}, "***\n"},
      {"(i4.3)", {5}, " 005\n"},
      {"(i5,i3)", {0, 0}, "    0  0\n"},  // zero is a digit
      {"(i4.0,i2)", {0, 1}, "     1\n"},    // except under i.0
      {"(i5,i3)", {-42, -99}, "  -42-99\n"},
      {"(I4,A3)", {7, "ab"}, "   7 ab\n"},  // upper case, a short text right-justified
      // text
      {"(a5)", {"ab"}, "   ab\n"},
      {"(a2)", {"abcd"}, "ab\n"},
      {"(a,'|')", {"abc  "}, "abc  |\n"},
      // positions: a tab to the left overwrites
      {"(i4,t2,a)", {1234, "x"}, "1x34\n"},
      {"(a,t10,a,tl3,a)", {"ab", "cdef", "Z"}, "ab       cZef\n"},
      {"(a,tr2,a)", {"a", "b"}, "a  b\n"},
      // reversion to the last top-level group, stop at the first data descriptor without an item
      {"(a,2(i3,1x))", {"h", 1, 2, 3, 4, 5}, "h  1   2\n  3   4\n  5\n"},
      {"(i3,(i2,1x,i2))", {1, 2, 3, 4, 5, 6}, "  1 2  3\n 4  5\n 6\n"},
      {"(3i3)", {1, 2}, "  1  2\n"},
      {"(i3,'a',i3)", {1}, "  1a\n"},
      // records and no line end
      {"(/t2,'x'/)", {}, "\n x\n\n"},
      {"(' answer ==> ',$)", {}, " answer ==> "},
      {"('ab''cd')", {}, "ab'cd\n"},
      {"('ab' 'cd')", {}, "abcd\n"},  // adjacent literals join
      {"(\"it's\")", {}, "it's\n"},
      {"(1x,3hxyz)", {}, " xyz\n"},
      {"(2(1x,a8))", {"ABCDEFGHIJ", "K"}, " ABCDEFGH        K\n"},
      {"(i2,:,' and ',i2)", {1}, " 1\n"},
  };
  return cases;
}

TEST(FormatWrite, MatchesFortranRuntime) {
  for (const auto& c : write_cases()) {
    Format f(c.format);
    EXPECT_EQ(f.write(std::span<const Out>(c.items)), c.expected) << c.format;
  }
}

TEST(FormatWrite, ArraysExpandIntoItems) {
  std::vector<float> v = {1.5f, 2.25f, -3.0f, 4.0f, 5.0f};
  std::vector<int32_t> n = {7, 8};
  Format f("(a4,3f6.2/(4x,3f6.2))");
  EXPECT_EQ(f.write({"ID", std::span<const float>(v)}), "  ID  1.50  2.25 -3.00\n      4.00  5.00\n");
  // reversion without a top-level group starts again at the beginning
  Format g("(2i2,f5.1)");
  EXPECT_EQ(g.write({std::span<const int32_t>(n), 1.0f, 3, 4}), " 7 8  1.0\n 3 4\n");
}

TEST(FormatWrite, FormatParsedOnceRunsManyTimes) {
  Format f("(a8,i4,10i6)");
  for (int y = 1990; y < 1993; ++y)
    EXPECT_EQ(f.write({"ABC01", y, 1, 2}), "   ABC01" + std::to_string(y) + "     1     2\n");
}

TEST(FormatParse, MalformedTextsAreRefused) {
  for (const char* bad : {"i4", "(i4", "(f5)", "(q3)", "(i4,'abc)", "(i4))", "", "(3)"}) {
    std::string err;
    EXPECT_FALSE(Format::parse(bad, &err).has_value()) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
  EXPECT_THROW(Format("(f5)"), std::invalid_argument);
  EXPECT_TRUE(Format::parse("(10F8.3)").has_value());
  EXPECT_TRUE(Format::parse(" ( 2 ( 1X , F 8 . 3 ) ) ").has_value());  // blanks outside quotes carry no meaning
}

// ------------------------------------------------------------------ reading

struct ReadCase {
  const char* format;
  const char* line;
  ReadOutcome outcome;
  std::vector<double> values;  // expected reals/integers in order
};

TEST(FormatRead, FieldRules) {
  const std::vector<ReadCase> cases = {
      {"(f4.2)", "1000", ReadOutcome::done, {10.00}},       // no point: two implied decimals
      {"(f4.2)", "1.5 ", ReadOutcome::done, {1.5}},         // an explicit point wins
      {"(f6.3)", "   -12", ReadOutcome::done, {-0.012}},
      {"(f4.2)", "    ", ReadOutcome::done, {0.0}},         // all blank reads 0
      {"(f6.2)", "", ReadOutcome::done, {0.0}},             // short record padded with blanks
      {"(f6.2)", " 1 2 3", ReadOutcome::done, {1.23}},      // blanks inside are ignored
      {"(f8.0)", "1.5e2", ReadOutcome::malformed, {}},      // so does an exponent letter
      {"(f4.2)", " 1a2", ReadOutcome::malformed, {}},        // letters fail
      {"(f4.2)", "-1-2", ReadOutcome::malformed, {}},        // a second sign fails
      {"(i6)", "  -999", ReadOutcome::done, {-999}},
      {"(i3)", "1.0", ReadOutcome::malformed, {}},          // a point in an integer field
      {"(i3,i3)", "  1", ReadOutcome::done, {1, 0}},
      {"(i6)", " 3  -4", ReadOutcome::malformed, {}},  // blanks dropped: "3-4"
      {"(2x,i2)", "ab12", ReadOutcome::done, {12}},
      {"(t3,i2)", "ab12", ReadOutcome::done, {12}},
      // the 32-bit range, both ends: -2147483648 is -2^31, the smallest int32
      {"(i11)", "-2147483648", ReadOutcome::done, {-2147483648.0}},
      {"(i11)", " 2147483647", ReadOutcome::done, {2147483647.0}},
      {"(i11)", " 2147483648", ReadOutcome::malformed, {}},
      {"(i11)", "-2147483649", ReadOutcome::malformed, {}},
  };
  for (const auto& c : cases) {
    std::vector<float> got(c.values.size(), -7.0f);
    std::vector<int32_t> igot(c.values.size(), -7);
    Format f(c.format);
    bool ints = std::string(c.format).find('i') != std::string::npos;
    StringLines src(c.line);
    std::vector<In> items;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      if (ints)
        items.emplace_back(igot[k]);
      else
        items.emplace_back(got[k]);
    }
    if (items.empty()) {
      if (ints) items.emplace_back(igot.emplace_back());
      else items.emplace_back(got.emplace_back());
    }
    EXPECT_EQ(f.read(src, std::span<const In>(items)), c.outcome) << c.format << " [" << c.line << "]";
    if (c.outcome != ReadOutcome::done) continue;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      if (ints)
        EXPECT_EQ(igot[k], static_cast<int32_t>(c.values[k])) << c.format << " [" << c.line << "]";
      else
        EXPECT_EQ(got[k], static_cast<float>(c.values[k])) << c.format << " [" << c.line << "]";
    }
  }
}

TEST(FormatRead, TextFieldsAndRecords) {
  Field<8> id;
  int32_t year = 0;
  std::vector<int32_t> v(3, -1);
  StringLines src({"ABC01   1995  123  456", "next line  7", "third"});
  Format f("(a8,i4,3i5)");
  ASSERT_EQ(f.read(src, {id, year, std::span<int32_t>(v)}), ReadOutcome::done);
  EXPECT_EQ(id.view(), "ABC01   ");
  EXPECT_EQ(year, 1995);
  EXPECT_EQ(v, (std::vector<int32_t>{123, 456, 0}));
  // each read takes a new record
  std::string rest;
  Format whole("(a)");
  ASSERT_EQ(whole.read(src, {In(rest, 80)}), ReadOutcome::done);
  EXPECT_EQ(rest.size(), 80u);
  EXPECT_EQ(rest.substr(0, 13), "next line  7 ");
  // aN wider than the variable keeps its rightmost characters
  Field<3> small;
  ASSERT_EQ(Format("(a5)").read(src, {small}), ReadOutcome::done);
  EXPECT_EQ(small.view(), "ird");
  EXPECT_EQ(whole.read(src, {In(rest, 80)}), ReadOutcome::eof);
}

TEST(FormatRead, SlashAndReversionTakeNewRecords) {
  std::vector<float> v(5, -1);
  StringLines src({"  1.0  2.0", "  3.0  4.0", "  5.0"});
  ASSERT_EQ(Format("(2f5.1)").read(src, {std::span<float>(v)}), ReadOutcome::done);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 5}));
  int32_t a = 0, b = 0;
  StringLines two({" 1", " 2"});
  ASSERT_EQ(Format("(i2/i2)").read(two, {a, b}), ReadOutcome::done);
  EXPECT_EQ(a + b, 3);
  StringLines one({" 1"});
  EXPECT_EQ(Format("(i2/i2)").read(one, {a, b}), ReadOutcome::eof);
  StringLines none({});
  EXPECT_EQ(Format("(i2)").read(none, {a}), ReadOutcome::eof);
}

TEST(FormatRead, CarriageReturnBeforeLineEndIsDropped) {
  Field<6> t;
  StringLines src("abc\r\nxyz\r\n");
  ASSERT_EQ(Format("(a6)").read(src, {t}), ReadOutcome::done);
  EXPECT_EQ(t.view(), "abc   ");
}

TEST(FormatRead, FormatFromADataFileCannotHang) {
  // a run-time format without a data descriptor while items remain is malformed
  auto f = Format::parse("('text')");
  ASSERT_TRUE(f);
  float x = 0;
  StringLines src({"1", "2", "3"});
  EXPECT_EQ(f->read(src, {x}), ReadOutcome::malformed);
  auto g = Format::parse("(f4.1,('x'))");
  ASSERT_TRUE(g);
  std::vector<float> v(3);
  StringLines src2({" 1.0", "", ""});
  EXPECT_EQ(g->read(src2, {std::span<float>(v)}), ReadOutcome::malformed);
  EXPECT_FALSE(Format::parse("(10f7.2").has_value());
}

TEST(ReadInts, FreeFormRecords) {
  std::vector<int32_t> v(3, 0);
  EXPECT_EQ(read_ints("1 -20,  300   !description 4 5", v), ReadOutcome::done);
  EXPECT_EQ(v, (std::vector<int32_t>{1, -20, 300}));
  EXPECT_EQ(read_ints("1 2", v), ReadOutcome::malformed);      // short line: never runs on
  EXPECT_EQ(read_ints("1 2.5 3", v), ReadOutcome::malformed);  // a decimal point fails
  EXPECT_EQ(read_ints("", v), ReadOutcome::malformed);
  EXPECT_EQ(read_ints("1,2,3", v), ReadOutcome::done);
}

// Regression: the most negative 32-bit integer was refused although it is
// written by the log files like any other value.
TEST(ReadInts, Int32Limits) {
  std::vector<int32_t> v(2, 0);
  EXPECT_EQ(read_ints("-2147483648 2147483647", v), ReadOutcome::done);
  EXPECT_EQ(v, (std::vector<int32_t>{INT32_MIN, INT32_MAX}));
  EXPECT_EQ(read_ints("2147483648 0", v), ReadOutcome::malformed);
  EXPECT_EQ(read_ints("-2147483649 0", v), ReadOutcome::malformed);
}

}  // namespace
}  // namespace tovrin
