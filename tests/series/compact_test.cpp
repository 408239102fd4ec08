// The compact format: header and value lines worked out by hand from the
// scaling rules, round trips within half a unit of the scale, text lines.
#include "series/compact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "series/test_dir.h"

namespace tovrin {
namespace {

class Compact : public testing::TempDirTest {
 protected:
  std::vector<std::string> written(const std::string& name, int32_t first, const std::vector<float>& v) {
    EXPECT_TRUE(units_.create_fresh(kWorkUnit, "c.txt"));
    std::vector<int32_t> work(v.size() + 1);
    datw(name, v.data(), work.data(), static_cast<int32_t>(v.size()), first, units_, kWorkUnit, "raw", 5000);
    units_.close(kWorkUnit);
    return lines_of("c.txt");
  }
  struct Series {
    Ident name;
    int32_t first = 0, n = 0;
    std::vector<float> v = std::vector<float>(5000, 7.0f);
  };
  Series next() {
    Series s;
    cdf(s.name, s.v, s.first, s.n, counter_, units_, kDataUnit, title_.span());
    return s;
  }
  Field<80> title_;
  int32_t counter_ = 0;
};

// Header columns: count 1-8, "=n", first year 11-18, "=i ", name from 22,
// exponent 69-71, read format 72-79, "~" in 80, the tag from 82.
std::string header(const std::string& count_year_name, const char* exponent_and_format, const char* tag = "raw") {
  std::string h = count_year_name;
  h.resize(68, ' ');
  return h + exponent_and_format + "~ " + tag;
}

TEST_F(Compact, ScaledIntegersWorkedOutByHand) {
  // 1.234 and 0.567: scale 10^5 gives 123400 and 56700, two shared zeros,
  // width 4, exponent -3, (20f4.0)
  auto lines = written("ABC", 1995, {1.234f, 0.567f});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], header("       2=n    1995=i ABC", " -3(20f4.0)"));
  EXPECT_EQ(lines[1], "1234 567");
  // -0.5 and 1.0: the largest of 1, x and -10x is 5; scale 10^5 gives -50000
  // and 100000, four shared zeros, width 2, exponent -1, (40f2.0)
  lines = written("NEG", -3, {-0.5f, 1.0f});
  EXPECT_EQ(lines[0], header("       2=n      -3=i NEG", " -1(40f2.0)"));
  EXPECT_EQ(lines[1], "-510");
  // all zeros: width 1, exponent 0, 80 to a line
  lines = written("ZERO", 1, std::vector<float>(100, 0.0f));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], header("     100=n       1=i ZERO", "  0(80f1.0)"));
  EXPECT_EQ(lines[1], std::string(80, '0'));
  EXPECT_EQ(lines[2], std::string(20, '0'));
  // a 12-character name in full; 12.5: scale 10^4 gives 125000, three shared
  // zeros, width 3, exponent -1; nothing for an empty series
  lines = written("ABCDEFGHIJKL  ", 1900, {12.5f});
  EXPECT_EQ(lines[0], header("       1=n    1900=i ABCDEFGHIJKL", " -1(26f3.0)"));
  EXPECT_EQ(lines[1], "125");
  ASSERT_TRUE(units_.open_existing(kDataUnit, "c.txt"));
  Series s = next();
  EXPECT_EQ(s.name.view(), "ABCDEFGH");
  EXPECT_FLOAT_EQ(s.v[0], 12.5f);
  EXPECT_TRUE(written("X", 1, {}).empty());
}

TEST_F(Compact, RoundTripWithinHalfAUnitOfTheScale) {
  const std::vector<std::vector<float>> cases = {
      {1.234f, 0.567f},
      {-0.5f, 1.0f},
      {0.0f, 0.0f, 0.0f},
      {0.312f, 1.745f, 2.011f, 0.0f, -9.99f, 0.456f, 3.3f},
      {12345.678f, -2.5f, 0.001f},
      {0.000123f, 0.000456f, 0.0000789f},
      {999999.0f, 1.0f},
  };
  ASSERT_TRUE(units_.create_fresh(kWorkUnit, "rt.txt"));
  std::vector<int32_t> work(64);
  for (std::size_t c = 0; c < cases.size(); ++c)
    datw("RT" + std::to_string(c), cases[c].data(), work.data(), static_cast<int32_t>(cases[c].size()),
         1800 + static_cast<int32_t>(c), units_, kWorkUnit, "ind", 5000);
  units_.close(kWorkUnit);
  // the exponent of each header gives the unit of its series
  std::vector<std::string> lines = lines_of("rt.txt");
  ASSERT_TRUE(units_.open_existing(kDataUnit, "rt.txt"));
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    Series s = next();
    EXPECT_EQ(s.name.view(), ("RT" + std::to_string(c) + "      ").substr(0, 8));
    EXPECT_EQ(s.first, 1800 + static_cast<int32_t>(c));
    ASSERT_EQ(s.n, static_cast<int32_t>(cases[c].size()));
    EXPECT_EQ(counter_, static_cast<int32_t>(c + 1));
    std::string head;
    for (const auto& l : lines)
      if (l.find("=i RT" + std::to_string(c) + " ") != std::string::npos) head = l;
    const double unit = std::pow(10.0, std::stoi(head.substr(68, 3)));
    for (std::size_t i = 0; i < cases[c].size(); ++i)
      EXPECT_LE(std::fabs(s.v[i] - cases[c][i]), 0.5 * unit * (1 + 1e-5) + 1e-6 * std::fabs(cases[c][i])) << i;
    // the same values rounded in memory, bit for bit
    std::vector<float> kept = cases[c];
    compact_round(kept.data(), work.data(), static_cast<int32_t>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], s.v[i]) << i;
  }
  EXPECT_EQ(next().n, -999);
  EXPECT_EQ(counter_, -999);
}

TEST_F(Compact, TextLinesBlankLinesAndStops) {
  const std::string h = header("       2=n    1995=i ABC", " -3(20f4.0)");
  // one title line; a blank line between two series is passed over
  write_file("one.txt", {"Title of the site", h, "1234 567", "", h, "1234 567"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "one.txt"));
  con_.clear_output();
  Series s = next();
  EXPECT_EQ(s.n, 2);
  EXPECT_EQ(std::string(title_.view()).substr(0, 18), "Title of the site ");
  EXPECT_FLOAT_EQ(s.v[0], 1.234f);
  EXPECT_FLOAT_EQ(s.v[1], 0.567f);
  EXPECT_EQ(con_.output(), "\n title of data:\n Title of the site" + std::string(63, ' ') + "\n");
  EXPECT_EQ(next().n, 2);
  EXPECT_EQ(next().n, -999);

  // three text lines: the second and third are shown, reading goes on
  write_file("three.txt", {"Title line one", "line two", "line three", h, "1234 567"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "three.txt"));
  con_.clear_output();
  counter_ = 0;
  EXPECT_EQ(next().n, 2);
  EXPECT_EQ(con_.output(), "\n title of data:\n Title line one" + std::string(66, ' ') + "\n line two" +
                               std::string(72, ' ') + "\n line three" + std::string(70, ' ') + "\n");

  // a fourth text line stops the program
  write_file("four.txt", {"Title line one", "line two", "line three", "line four", h, "1234 567"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "four.txt"));
  con_.clear_output();
  EXPECT_THROW(next(), ProgramStop);
  EXPECT_NE(con_.output().find("\n *** header line read error in sbr cdf: \n"), std::string::npos);

  // a count above the capacity stops before any value is read
  write_file("long.txt", {header("    5001=n    1000=i LONG", "  0(80f1.0)")});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "long.txt"));
  con_.clear_output();
  EXPECT_THROW(next(), ProgramStop);
  EXPECT_EQ(con_.output(), "\n *** series length exceeds maximum allowable length: LONG      5001 > 5000\n\n");

  // values that do not read stop the program after showing the line
  write_file("bad.txt", {h, "12x4 567"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "bad.txt"));
  con_.clear_output();
  EXPECT_THROW(next(), ProgramStop);
  EXPECT_EQ(con_.output(), "\n *** error reading data in sbr cdf: \n ABC        1995     2  (20f4.0)\n 12x4 567\n\n");
}

TEST_F(Compact, FreeSpacedHeaders) {
  // datw's header read back by datr; then a "|" header with free-form values
  std::vector<float> v = {0.25f, 1.5f, 2.0f};
  std::vector<int32_t> work(3);
  ASSERT_TRUE(units_.create_fresh(kWorkUnit, "f.txt"));
  units_.line(kWorkUnit, "a text line that is no header");
  datw("SPACED01", v.data(), work.data(), 3, 1700, units_, kWorkUnit, "raw", 5000);
  units_.line(kWorkUnit, "|BAR01         3    1750  1.5 2.5");
  units_.line(kWorkUnit, "3.5");
  units_.close(kWorkUnit);
  ASSERT_TRUE(units_.open_existing(kDataUnit, "f.txt"));
  std::string name(8, ' ');
  std::vector<float> out(5000, 0.0f);
  int32_t n = 0, first = 0;
  datr(name, n, out, first, units_, kDataUnit);
  EXPECT_EQ(name, "SPACED01");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(first, 1700);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], v[i], 0.5e-2);
  datr(name, n, out, first, units_, kDataUnit);
  EXPECT_EQ(name, "BAR01   ");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(first, 1750);
  EXPECT_EQ(out[0], 1.5f);
  EXPECT_EQ(out[1], 2.5f);
  EXPECT_EQ(out[2], 3.5f);
  n = 12345;
  datr(name, n, out, first, units_, kDataUnit);  // end of file: nothing changes
  EXPECT_EQ(n, 12345);
}

}  // namespace
}  // namespace tovrin
