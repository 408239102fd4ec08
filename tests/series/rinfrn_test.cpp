// The "cr" column reader and the headered-series reader, with lines built by
// hand from the column layouts.
#include "series/rinfrn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "series/test_dir.h"
#include "series/trrw.h"

namespace tovrin {
namespace {

class ColumnFormats : public testing::TempDirTest {
 protected:
  struct Series {
    Ident id;
    int32_t first = 0, count = 0;
    std::vector<float> v = std::vector<float>(5000, 7.0f);
    std::vector<int32_t> c = std::vector<int32_t>(5000, 7);
  };
  Series next_cr() {
    Series s;
    rinfrn(s.id, s.first, s.count, s.v, s.c, counter_, units_, kDataUnit, title_.span());
    return s;
  }
  Field<80> title_;
  int32_t counter_ = 0;
};

// Ten value/count pairs after ten columns of identifier and year.
std::string cr_line(const std::string& head, const std::vector<std::string>& pairs) {
  std::string l = head;
  l.resize(10, ' ');
  for (const auto& p : pairs) l += p;
  return l;
}

// A headered series' header: "n", count in columns 3-10, first year in 13-20,
// the format text from column 23.
std::string header_line(int n, int first, const char* fmt) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "n %8d  %8d  %s", n, first, fmt);
  return buf;
}

TEST_F(ColumnFormats, CrSeriesSkipsThePairsBeforeItsFirstYear) {
  // 1995-2003: n = 9, skip 5; values with two implied decimals, or a point.
  write_file("a.cr", {"ABC   19952003",
                      cr_line("ABC   1990", {"9990  0", "9990  0", "9990  0", "9990  0", "9990  0", " 123  1",
                                             "1.23  2", " 100  3", "   5  4", "1000  5"}),
                      cr_line("ABC   2000", {" 200  6", " 210  7", " 220  8", " 230  9", "9990  0"})});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "a.cr"));
  Series s = next_cr();
  EXPECT_EQ(s.id.view(), "ABC     ");
  EXPECT_EQ(s.first, 1995);
  ASSERT_EQ(s.count, 9);
  const float expected[9] = {1.23f, 1.23f, 1.0f, 0.05f, 10.0f, 2.0f, 2.1f, 2.2f, 2.3f};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(s.v[i], expected[i]) << i;
    EXPECT_EQ(s.c[i], i + 1) << i;
  }
  EXPECT_EQ(s.v[9], 7.0f);  // nothing stored beyond the series
  EXPECT_EQ(counter_, 1);
  EXPECT_EQ(next_cr().count, -999);
  EXPECT_EQ(counter_, -999);
}

TEST_F(ColumnFormats, CrFirstYearsBeforeZero) {
  // -5 skips five pairs as 1995 does; -10 skips none; "cr" lines written by
  // trrw read back ten times larger (the written form carries thousandths).
  for (int32_t first : {-5, -10, 1995}) {
    SCOPED_TRACE(first);
    ASSERT_TRUE(units_.create_fresh(kWorkUnit, "w.cr"));
    std::vector<float> v = {0.5f, 0.25f, 1.0f, 0.125f, 2.0f, 0.75f, 1.5f};
    int32_t depth = 0;
    TucsonSeries w{.first_year = first, .count = 7, .values = v, .depths = {&depth, 1}};
    w.id.set("NEG01");
    std::array<Field<85>, 3> header;
    TucsonFile file{.units = units_, .unit = kWorkUnit, .title = title_.span(), .header = header};
    trrw(w, file, "cr", "std");
    units_.close(kWorkUnit);
    ASSERT_TRUE(units_.open_existing(kDataUnit, "w.cr"));
    counter_ = 0;
    Series s = next_cr();
    EXPECT_EQ(s.first, first);
    ASSERT_EQ(s.count, 7);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(s.v[i], 10.0f * v[i]) << i;  // 500 reads as 5.00
  }
}

TEST_F(ColumnFormats, CrTitleTextLinesAndBlankLines) {
  // a title, then four more unreadable lines and a blank line: the series is read
  // (a line whose numeric columns are blank would read as a header: these are not)
  write_file("t.cr", {"Site ABC, ring widths", "text line 2", "text line 3", "", "text line 4", "text line 5",
                      "ABC   19981999", "",
                      cr_line("ABC   1990", {"9990  0", "9990  0", "9990  0", "9990  0", "9990  0", "9990  0",
                                             "9990  0", "9990  0", " 150  1", " 160  1"})});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "t.cr"));
  con_.clear_output();
  Series s = next_cr();
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.v[0], 1.5f);
  EXPECT_EQ(s.v[1], 1.6f);
  EXPECT_EQ(std::string(title_.view()).substr(0, 22), "Site ABC, ring widths ");
  EXPECT_EQ(con_.output(), "\n title of data:\n Site ABC, ring widths" + std::string(59, ' ') + "\n");
  // a sixth unreadable line stops the program
  write_file("six.cr", {"text line a", "text line b", "text line c", "text line d", "text line e", "text line f",
                        "ABC   19981999"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "six.cr"));
  con_.clear_output();
  EXPECT_THROW(next_cr(), ProgramStop);
  EXPECT_NE(con_.output().find("\n  *** too many read errors in rinfrn\n"), std::string::npos);
}

TEST_F(ColumnFormats, CrValueLineThatDoesNotReadStops) {
  write_file("bad.cr", {"BAD   19901991", cr_line("BAD   1990", {" 1x0  1"})});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "bad.cr"));
  con_.clear_output();
  EXPECT_THROW(next_cr(), ProgramStop);
  EXPECT_EQ(con_.output(),
            "\n *** error reading tree-ring data in uea cru data format: series BAD   \n"
            " line: BAD   1990 1x0  1" + std::string(63, ' ') + "\n\n");
}

TEST_F(ColumnFormats, HeaderedSeriesInsideATucsonFile) {
  // two Tucson series, then a series with "#" in column 80 of its name line
  // and 120 values from 1850 in (10f7.2), then one more Tucson series
  std::vector<std::string> lines = {"AAA01   1990   100   200   999", "AAA02   1991   110   999"};
  std::string name = "HDR03 free series";
  name.resize(79, ' ');
  lines.push_back(name + "#");
  lines.push_back(header_line(120, 1850, "(10f7.2)"));
  for (int r = 0; r < 12; ++r) {
    std::string l;
    for (int k = 0; k < 10; ++k) {
      char f[8];
      std::snprintf(f, sizeof f, "%7.2f", (r * 10 + k) * 0.01 + 0.5);
      l += f;
    }
    lines.push_back(l);
  }
  lines.push_back("AAA04   1995   300   999");
  write_file("h.rwl", lines);
  ASSERT_TRUE(units_.open_existing(kDataUnit, "h.rwl"));
  std::array<Field<85>, 3> header;
  TucsonFile file{.units = units_, .unit = kDataUnit, .title = title_.span(), .header = header};
  auto next = [&] {
    Series s;
    TucsonSeries read{.values = s.v, .depths = s.c};
    trrw(read, file, "mr", "   ");
    s.id = read.id, s.first = read.first_year, s.count = read.count;
    return s;
  };
  EXPECT_EQ(next().count, 2);
  EXPECT_EQ(next().count, 1);
  Series s = next();
  EXPECT_EQ(s.id.view(), "HDR03 fr");
  EXPECT_EQ(s.first, 1850);
  ASSERT_EQ(s.count, 120);
  for (int i = 0; i < 120; ++i) EXPECT_FLOAT_EQ(s.v[i], i * 0.01f + 0.5f) << i;  // as written, no scaling
  EXPECT_EQ(file.counter, 3);
  s = next();
  EXPECT_EQ(s.id.view(), "AAA04   ");
  EXPECT_EQ(s.count, 1);
}

TEST_F(ColumnFormats, HeaderedSeriesSearchAndErrors) {
  std::vector<float> v(5000, 3.0f);
  int32_t count = 0, first = 0;
  std::string name(80, ' ');
  // a header whose format text has no parentheses is passed over; a blank
  // line does not replace the name line
  write_file("d.txt", {"first name", header_line(3, 1900, "10f8.3"), "", header_line(2, 1950, "(2f8.3)"),
                       "   1.500   2.250"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "d.txt"));
  datar(name, count, v, first, units_, kDataUnit);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(first, 1950);
  EXPECT_EQ(name.substr(0, 12), "first name  ");
  EXPECT_EQ(v[0], 1.5f);
  EXPECT_EQ(v[1], 2.25f);
  EXPECT_EQ(v[2], 3.0f);
  // a bad value line: the message, the header's count, values not read are -9.99
  write_file("e.txt", {"second", header_line(4, 1960, "(2f8.3)"), "   1.000   2.000", "   x.000   4.000"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "e.txt"));
  con_.clear_output();
  datar(name, count, v, first, units_, kDataUnit);
  EXPECT_EQ(con_.output(), ">> sbr datar:  error reading data\n");
  ASSERT_EQ(count, 4);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(v[2], kMissing);
  EXPECT_EQ(v[3], kMissing);
  // an early end of file
  write_file("f.txt", {"third", header_line(3, 1960, "(2f8.3)"), "   1.000   2.000"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "f.txt"));
  con_.clear_output();
  datar(name, count, v, first, units_, kDataUnit);
  EXPECT_EQ(con_.output(), ">> sbr datar:  unexpected end reading data\n");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(v[2], kMissing);
  datar(name, count, v, first, units_, kDataUnit);
  EXPECT_EQ(count, -999);
  // A format text lacking one of its parentheses is no header either:
  // the line is passed over like text and the next header is taken (the
  // value line after it reads as no header and becomes the name line, until
  // "fifth" replaces it)
  for (const char* lacking : {"(2f8.3", "2f8.3)"}) {
    SCOPED_TRACE(lacking);
    write_file("g.txt", {"fourth", header_line(2, 1960, lacking), "   1.000   2.000", "fifth",
                         header_line(1, 1970, "(f8.3)"), "   3.000"});
    ASSERT_TRUE(units_.open_existing(kDataUnit, "g.txt"));
    con_.clear_output();
    datar(name, count, v, first, units_, kDataUnit);
    EXPECT_EQ(con_.output(), "");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, 1970);
    EXPECT_EQ(name.substr(0, 8), "fifth   ");
    EXPECT_EQ(v[0], 3.0f);
  }
  // a text with both parentheses that is no format would hide this and every
  // later series: the file is refused at its header line
  write_file("g.txt", {"fourth", header_line(2, 1960, "(2q8.3)"), "   1.000   2.000", "fifth",
                       header_line(1, 1970, "(f8.3)"), "   3.000"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "g.txt"));
  con_.clear_output();
  EXPECT_THROW(datar(name, count, v, first, units_, kDataUnit), ProgramStop);
  EXPECT_EQ(con_.output(), "\n *** g.txt line      2: the format text (2q8.3)  cannot be read ***\n\n");
}

}  // namespace
}  // namespace tovrin
