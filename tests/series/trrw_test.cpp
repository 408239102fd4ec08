// Tucson ring-width and index lines: written lines worked out by hand from the
// line layouts, round trips over the awkward first years, text lines, and the
// public ring-width files.
#include "series/trrw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "series/test_dir.h"

namespace tovrin {
namespace {

class Trrw : public testing::TempDirTest {
 protected:
  // Write one series in a write mode to a fresh file and return its lines.
  std::vector<std::string> written(const char* mode, const std::string& name, int32_t first,
                                   std::vector<float> v, std::vector<int32_t> depths = {0}) {
    EXPECT_TRUE(units_.create_fresh(kWorkUnit, "out.txt"));
    TucsonSeries s{.first_year = first, .count = static_cast<int32_t>(v.size()), .values = v};
    s.id.set(name);
    depths.resize(std::max<std::size_t>(v.size(), 1));
    s.depths = depths;
    TucsonFile file{.units = units_, .unit = kWorkUnit, .title = title_.span(), .header = header_};
    trrw(s, file, mode, "raw");
    units_.close(kWorkUnit);
    return lines_of("out.txt");
  }
  struct Series {
    Ident id;
    int32_t first = 0, count = 0;
    std::vector<float> v = std::vector<float>(5000, -1.0f);
    std::vector<int32_t> depth = std::vector<int32_t>(5000, -1);
  };
  // Read the next series of unit 10.
  Series next(const char* mode, const char* id_in = "") {
    Series s;
    TucsonSeries read{.values = s.v, .depths = s.depth};
    read.id.set(id_in);
    TucsonFile file{
        .units = units_, .unit = kDataUnit, .counter = counter_, .title = title_.span(), .header = header_};
    trrw(read, file, mode, "   ");
    counter_ = file.counter;
    s.id = read.id, s.first = read.first_year, s.count = read.count;
    return s;
  }
  Field<80> title_;
  std::array<Field<85>, 3> header_;
  int32_t counter_ = 0;
};

TEST_F(Trrw, RingWidthLinesWrittenInThousandths) {
  // 1995 is the 6th year of its decade: 5 values on the first line, the rest
  // from 2000 on, then the end mark -9999 after the last value.
  auto lines = written("mw", "ABC01", 1995, {1.0f, 0.5f, 1.234f, 2.0f, 0.25f, 0.75f, 1.5f});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ABC01   1995  1000   500  1234  2000   250");
  EXPECT_EQ(lines[1], "ABC01   2000   750  1500 -9999");
  // A full decade line gets the kind word in columns 75-77; a series ending on
  // a decade boundary gets a line holding only the end mark. 0.999 is written
  // as 1000 so that it cannot read as the hundredths end mark.
  lines = written("mw", "LONGNAME9", 2000, {0.999f, 1, 1, 1, 1, 1, 1, 1, 1, -9.99f});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "LONGNAME2000  1000  1000  1000  1000  1000  1000  1000  1000  1000 -9990  raw");
  EXPECT_EQ(lines[1], "LONGNAME2010 -9999");
  // Negative years: -5 to -1 on the first line, and wider year fields.
  lines = written("mw", "NEG", -5, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(lines[0], "NEG       -5  1000  2000  3000  4000  5000");
  EXPECT_EQ(lines[1], "NEG        0  6000 -9999");
  lines = written("mw", "ABCDEFGH", -1001, {1, 2});
  EXPECT_EQ(lines[0], "ABCDEFG-1001  1000");        // 7-column identifier, 5-column year
  EXPECT_EQ(lines[1], "ABCDEF -1000  2000 -9999");  // -1000 takes the 6-column year
  lines = written("mw", "ABCDEFGH", -10000, {1});
  EXPECT_EQ(lines[0], "ABCDEF-10000  1000 -9999");
  EXPECT_TRUE(written("mw", "X", 1990, {}).empty());  // count 0 writes nothing
}

TEST_F(Trrw, IndexAndCrLinesWrittenByDecadeFields) {
  const std::vector<float> v = {1.0f, 0.5f, 1.234f, 2.0f, 0.25f, 0.75f, 1.5f};
  // 1995 stands in field 6; fields 1-5 hold 9990 with depth 0; depth 1
  // everywhere when the first depth is below 1.
  std::string pad5;
  for (int k = 0; k < 5; ++k) pad5 += "9990  0";
  std::string pad8;
  for (int k = 0; k < 8; ++k) pad8 += "9990  0";
  auto lines = written("iw", "ABC01", 1995, v);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ABC01 1995" + pad5 + "1000  1 500  11234  12000  1 250  1  raw");
  EXPECT_EQ(lines[1], "ABC01 2000 750  11500  1" + pad8 + "  raw");
  // "cr": the header line with first and last year, then the same lines.
  lines = written("cr", "ABC01", 1995, v);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ABC01 19952001");
  EXPECT_EQ(lines[1], "ABC01 1995" + pad5 + "1000  1 500  11234  12000  1 250  1  raw");
  // Depths taken from the array; a series ending in 2009: "iw" adds a line of
  // ten 9990 fields for 2010, "cr" stops after the line of 2000.
  std::vector<float> ten(10, 1.0f);
  std::vector<int32_t> depth = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  lines = written("iw", "SITE", 2000, ten, depth);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SITE  20001000  31000  41000  51000  61000  71000  81000  91000 101000 111000 12  raw");
  EXPECT_EQ(lines[1], "SITE  2010" + pad5 + pad5 + "  raw");
  lines = written("cr", "SITE", 2000, ten, depth);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SITE  20002009");
  // Years below -999: five-column header years; index lines with narrower identifiers.
  lines = written("cr", "ABCDEFGH", -1001, {1, 2});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ABCDEF-1001-1000");
  EXPECT_EQ(lines[1], "ABCDE-1001" + pad8 + pad5.substr(0, 7) + "1000  1  raw");
  EXPECT_EQ(lines[2], "ABCD -10002000  1" + pad8 + pad5.substr(0, 7) + "  raw");
}

// An independent builder of ring-width lines in hundredths: identifier and
// year columns by the year, six columns per value.
std::vector<std::string> hundredths_lines(const std::string& id, int32_t first, const std::vector<int>& v) {
  std::vector<std::string> out;
  std::vector<int> all = v;
  all.push_back(999);
  int32_t year = first;
  std::size_t k = 0;
  while (k < all.size()) {
    int idw = year >= -999 ? 8 : (year <= -1001 && year >= -9999) ? 7 : 6;
    char head[32];
    std::snprintf(head, sizeof head, "%-*.*s%*d", idw, idw, id.c_str(), 12 - idw, year);
    std::string line = head;
    // values up to the end of the decade of this line's year
    int32_t next = year - ((year % 10) + 10) % 10 + 10;  // first year of the next decade
    for (int32_t y = year; y < next && k < all.size(); ++y, ++k) {
      char f[8];
      std::snprintf(f, sizeof f, "%6d", all[k]);
      line += f;
    }
    out.push_back(line);
    year = next;
  }
  return out;
}

TEST_F(Trrw, RoundTripsOverFirstYearsAndEndings) {
  for (int32_t first : {1995, 2000, 1999, -1, -5, -10, -999, -1000, -1001, -10000}) {
    // one series ending inside a decade, one ending on a decade boundary
    int32_t on_boundary = 12;
    while (((first + on_boundary) % 10 + 10) % 10 != 0) ++on_boundary;
    for (int32_t n : {7, on_boundary}) {
      SCOPED_TRACE("first year " + std::to_string(first) + ", " + std::to_string(n) + " values");
      std::vector<float> v(static_cast<std::size_t>(n));
      std::vector<int32_t> depth(static_cast<std::size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        v[i] = static_cast<float>((137 * i) % 2900 + 10) / 1000.0f;
        depth[i] = i + 1;
      }
      // thousandths through "mw" and "mr"
      written("mw", "RT01", first, v);
      ASSERT_TRUE(units_.open_existing(kDataUnit, "out.txt"));
      counter_ = 0;
      Series s = next("mr");
      EXPECT_EQ(s.id.view(), "RT01    ");
      EXPECT_EQ(s.first, first);
      ASSERT_EQ(s.count, n);
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(s.v[i], v[i], 1e-6f);
      EXPECT_EQ(next("mr").count, -999);
      EXPECT_EQ(counter_, -999);
      // indices and depths through "iw" and "ir"
      written("iw", "RT01", first, v, depth);
      ASSERT_TRUE(units_.open_existing(kDataUnit, "out.txt"));
      counter_ = 0;
      s = next("ir");
      EXPECT_EQ(s.first, first);
      ASSERT_EQ(s.count, n);
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(s.v[i], v[i], 1e-6f);
        EXPECT_EQ(s.depth[i], i + 1);
      }
      // hundredths, from lines built independently
      std::vector<int> h(static_cast<std::size_t>(n));
      for (int32_t i = 0; i < n; ++i) h[i] = (53 * i) % 400 + 1;
      write_file("h.rwl", hundredths_lines("HUN1", first, h));
      ASSERT_TRUE(units_.open_existing(kDataUnit, "h.rwl"));
      counter_ = 0;
      s = next("mr");
      EXPECT_EQ(s.first, first);
      ASSERT_EQ(s.count, n);
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(s.v[i], h[i] / 100.0, 1e-6);
    }
  }
}

// Series crossing the year -1000 come back whole. Below
// -999 the lines carry shortened identifiers (7 or 6 columns of ring-width
// lines, 5 or 4 of index lines), and the line of -1000 is read with a blank
// standing in front of its minus sign; every line still belongs to the one
// series. Each value is a function of its year, so a value read back at the
// wrong year shows.
float value_of_year(int32_t y) { return float((y + 20000) % 997 + 50) / 1000.0f; }

TEST_F(Trrw, LongIdentifiersRoundTripAcrossTheYearMinus1000) {
  struct Case {
    const char* write;
    const char* read;
    const char* ident;
    int32_t first, last;
    const char* ident_read;  // the first line's identifier columns, by the layouts
  };
  const Case cases[] = {
      // ring widths: (a7,i5) from -1001 to -9999, (a6,i6) at -1000 and below -9999
      {"mw", "mr", "ABCDEFGH", -1005, -970, "ABCDEFG "},
      {"mw", "mr", "ABCDEFGH", -1000, -975, "ABCDEF  "},
      {"mw", "mr", "ABCDEFGH", -1015, -1000, "ABCDEFG "},  // the end mark on the line of -1000
      {"mw", "mr", "ABCDEFGH", -1012, -981, "ABCDEFG "},
      {"mw", "mr", "ABCDEFGH", -10005, -9975, "ABCDEF  "},
      {"mw", "mr", "AB", -1005, -970, "AB      "},
      // indices: (a5,i5) from -1001 to -9999, (a4,i6) at -1000 and below -9999
      {"iw", "ir", "ABCDEF", -1005, -970, "ABCDE   "},
      {"iw", "ir", "ABCDEF", -1000, -975, "ABCD    "},
      {"iw", "ir", "ABCDEF", -1015, -1000, "ABCDE   "},
      {"iw", "ir", "ABCDEF", -10005, -9975, "ABCD    "},
      {"iw", "ir", "AB", -1005, -970, "AB      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.write) + " " + c.ident + " " + std::to_string(c.first) + " to " +
                 std::to_string(c.last));
    const int32_t n = c.last - c.first + 1;
    std::vector<float> v(static_cast<std::size_t>(n));
    std::vector<int32_t> depth(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      v[i] = value_of_year(c.first + i);
      depth[i] = i + 3;
    }
    written(c.write, c.ident, c.first, v, depth);
    ASSERT_TRUE(units_.open_existing(kDataUnit, "out.txt"));
    counter_ = 0;
    con_.clear_output();
    Series s = next(c.read);
    EXPECT_EQ(s.id.view(), c.ident_read);
    EXPECT_EQ(s.first, c.first);
    ASSERT_EQ(s.count, n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(s.v[i], value_of_year(c.first + i), 1e-6f) << "year " << c.first + i;
      if (std::string(c.read) == "ir") {
        EXPECT_EQ(s.depth[i], i + 3) << "year " << c.first + i;
      }
    }
    EXPECT_EQ(con_.output(), "");  // no note of a series cut short
    EXPECT_EQ(next(c.read).count, -999);
  }
}

// A file typed by hand with six-column years below -999:
// "ABCDEFGH" from -1005 to -970 in hundredths is one series.
TEST_F(Trrw, HandWrittenSixColumnYearsBeforeMinus999) {
  write_file("h.rwl", {"ABCDEF -1005   101   102   103   104   105",
                       "ABCDEF -1000   106   107   108   109   110   111   112   113   114   115",
                       "ABCDEFGH-990   116   117   118   119   120   121   122   123   124   125",
                       "ABCDEFGH-980   126   127   128   129   130   131   132   133   134   135",
                       "ABCDEFGH-970   136   999",
                       "OTHER01  1990   200   999"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "h.rwl"));
  con_.clear_output();
  Series s = next("mr");
  EXPECT_EQ(s.id.view(), "ABCDEF  ");
  EXPECT_EQ(s.first, -1005);
  ASSERT_EQ(s.count, 36);
  for (int32_t i = 0; i < 36; ++i) EXPECT_NEAR(s.v[i], (101 + i) / 100.0, 1e-6) << "year " << -1005 + i;
  EXPECT_EQ(con_.output(), "");
  // a line of another series (column 6 differs) still ends a series that
  // has no end mark
  write_file("j.rwl", {"ABCDEF -1005   101   102   103   104   105",
                       "ABCDEF -1000   106   107   108   109   110   111   112   113   114   115",
                       "ABCDEGXY-990   116   999"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "j.rwl"));
  counter_ = 0;
  s = next("mr");
  EXPECT_EQ(s.count, 15);
  EXPECT_NE(con_.output().find("no end mark before this line"), std::string::npos);
  s = next("mr");
  EXPECT_EQ(s.id.view(), "ABCDEGXY");
  EXPECT_EQ(s.count, 1);
}

TEST_F(Trrw, EndMarksAndMissingValues) {
  // -9.99 written in thousandths reads back as -9.99; an index of 9.990 or
  // more ends the series when read back (and is reported when written).
  written("mw", "MISS", 1990, {1.5f, -9.99f, 0.0f});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "out.txt"));
  Series s = next("mr");
  ASSERT_EQ(s.count, 3);
  EXPECT_NEAR(s.v[1], -9.99f, 1e-6f);
  EXPECT_EQ(s.v[2], 0.0f);
  // "ir" with the identifier "********" takes no depths
  written("iw", "IDX", 1990, {1.0f, 9.995f, 1.0f});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "out.txt"));
  s = next("ir", "********");
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.depth[0], -1);
}

TEST_F(Trrw, ValuesThatWillNotReadBackAreReported) {
  con_.clear_output();
  auto lines = written("mw", "BIG", 1990, {1000.0f, 1.0f});
  EXPECT_EQ(lines[0], "BIG     1990******  1000 -9999");
  EXPECT_EQ(con_.output(),
            " *** series BIG      year   1990: value     1000000 too wide for its field, written as ******\n");
  con_.clear_output();
  lines = written("mw", "END", 1990, {-9.999f, 1.0f});
  EXPECT_EQ(lines[0], "END     1990 -9999  1000 -9999");
  EXPECT_EQ(con_.output(), " *** series END      year   1990: value       -9999 reads back as the end of the series\n");
  con_.clear_output();
  lines = written("iw", "IDX", 1990, {9.995f, 12.0f, 1.0f}, {1, 1, 1000});
  EXPECT_EQ(lines[0], "IDX   19909995  1****  11000***" + std::string() + [] {
    std::string s;
    for (int k = 0; k < 7; ++k) s += "9990  0";
    return s;
  }() + "  raw");
  EXPECT_EQ(con_.output(),
            " *** series IDX      year   1990: index        9995 reads back as the end of the series\n"
            " *** series IDX      year   1991: index       12000 too wide for its field, written as ****\n"
            " *** series IDX      year   1992: depth        1000 too wide for its field, written as ***\n");
}

TEST_F(Trrw, MinusSignInIdentifierOrYear) {
  write_file("m.rwl", {"TST11A -1734   100   200   300   400", "TST11A -1730   999",
                       "SITE12-A1990   100   200   300   400   500   600   700   800   900   100",
                       "SITE12-A2000   150   999"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "m.rwl"));
  Series s = next("mr");
  EXPECT_EQ(s.id.view(), "TST11A  ");
  EXPECT_EQ(s.first, -1734);
  EXPECT_EQ(s.count, 4);  // -1734 to -1731
  s = next("mr");
  EXPECT_EQ(s.id.view(), "SITE12-A");
  EXPECT_EQ(s.first, 1990);
  ASSERT_EQ(s.count, 11);
  EXPECT_NEAR(s.v[10], 1.5f, 1e-6f);
  // the same in index lines: "-" in column 6 or 5
  write_file("i.crn", {"SIT1-A1990 900  1 950  1" + std::string(8 * 7, ' '),
                       "SIT1-A20009990  0"});
  ASSERT_TRUE(units_.open_existing(kDataUnit, "i.crn"));
  counter_ = 0;
  s = next("ir");
  EXPECT_EQ(s.id.view(), "SIT1-A  ");
  EXPECT_EQ(s.first, 1990);
}

TEST_F(Trrw, TextLinesGiveTitleAndHeaderLines) {
  std::vector<std::string> lines = {"Site title line", "Header two", "Header three", "Header four",
                                    "", "AB01    1995   100   200   999"};
  write_file("t.rwl", lines);
  ASSERT_TRUE(units_.open_existing(kDataUnit, "t.rwl"));
  header_[0].set("old header line one that is replaced up to column 80, not beyond it              XXXXX");
  con_.clear_output();
  Series s = next("mr");
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(std::string(title_.view()), "Site title line" + std::string(65, ' '));
  EXPECT_EQ(std::string(header_[0].view()), "Site title line" + std::string(70, ' '));  // blanked at the first series
  EXPECT_EQ(std::string(header_[1].view()).substr(0, 12), "Header two  ");
  EXPECT_EQ(std::string(header_[2].view()).substr(0, 14), "Header three  ");
  auto pad = [](std::string s) { return s + std::string(80 - s.size(), ' '); };
  EXPECT_EQ(con_.output(), "\n title of data:\n " + pad("Site title line") + "\n " + pad("Header two") + "\n " +
                               pad("Header three") + "\n " + pad("Header four") + "\n");

  // 25 text lines pass, the 26th stops the program
  for (int n : {25, 26}) {
    std::vector<std::string> t(static_cast<std::size_t>(n), "some text");
    t.push_back("AB01    1995   100   999");
    write_file("many.rwl", t);
    ASSERT_TRUE(units_.open_existing(kDataUnit, "many.rwl"));
    counter_ = 0;
    if (n == 25) {
      EXPECT_EQ(next("mr").count, 1);
    } else {
      con_.clear_output();
      EXPECT_THROW(next("mr"), ProgramStop);
      EXPECT_NE(con_.output().find("sbr trrw:  over 25 text lines\n"), std::string::npos);
    }
  }
}

TEST_F(Trrw, PublicRingWidthFilesReadCompletely) {
  struct Case {
    const char* file;
    int series, first, last;
  };
  // series count and span from the files' own lines (identifiers and decade years)
  for (Case c : {Case{"ca533.rwl", 34, 626, 1983}, Case{"co021.rwl", 35, 1176, 1963}}) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(units_.open_existing(kDataUnit, fixture(c.file)));
    counter_ = 0;
    int n = 0, lo = 99999, hi = -99999;
    while (true) {
      Series s = next("mr");
      if (s.count < 1) break;
      ++n;
      lo = std::min(lo, s.first);
      hi = std::max(hi, s.first + s.count - 1);
      for (int32_t i = 0; i < s.count; ++i) ASSERT_GE(s.v[i], 0.0f) << s.id.view();
    }
    EXPECT_EQ(n, c.series);
    EXPECT_EQ(lo, c.first);
    EXPECT_EQ(hi, c.last);
  }
}

}  // namespace
}  // namespace tovrin
