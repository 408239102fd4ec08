// The data-file reader: report lines worked out by hand, the gap report, batch
// selection, the capacity stops and the public ring-width files.
#include "series/trread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "series/compact.h"
#include "series/test_dir.h"
#include "series/trrw.h"

namespace tovrin {
namespace {

class Trread : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    cmd_.set_in_code("mr");
    cmd_.batch_answer() = 'n';
    ic_.printout() = 1;
  }
  // Read the data file with trread; the report's lines come back.
  std::vector<std::string> run(const std::string& data) {
    EXPECT_TRUE(units_.open_existing(kDataUnit, data));
    EXPECT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
    try {
      const DataFileRead read = trread(*t_, *stats_, title_.span(), {work_, iwork_}, units_, ic_, cmd_);
      largest_ = read.largest_mean;
      gaps_ = read.gap_series;
    } catch (...) {
      units_.close(kReportUnit);
      throw;
    }
    units_.close(kReportUnit);
    return lines_of("out.txt");
  }
  static std::string row(const std::string& label, const std::string& rest) {
    std::string s = " " + label;
    s.resize(32, ' ');
    return s + rest;
  }

  std::unique_ptr<Tsi1> t_ = std::make_unique<Tsi1>();
  std::unique_ptr<SeriesStats> stats_ = std::make_unique<SeriesStats>();
  std::vector<float> work_ = std::vector<float>(kMaxYears);
  std::vector<int32_t> iwork_ = std::vector<int32_t>(kMaxYears);
  Field<85> title_;
  float largest_ = 0;
  int32_t gaps_ = -1;
  ICommands ic_;
  Commands cmd_;
};

TEST_F(Trread, ReportAndSummaryOfThreeSmallSeries) {
  // AAA01: 1.00 3.00; BBB02: 2.00 2.00 2.00; CCC03: 4.00. By hand:
  //   AAA01 mean 2, sd sqrt(2) = 1.414, sens |3-1|/2 = 1, ac(1): z = -1, 1 -> -1;
  //         skew: sum d^3 = 0; kurt: sum d^4 / (v^2 n) = 2 / (4 * 2) = 0.25 (no
  //         small-sample factors below 3 and 4 values)
  //   BBB02 mean 2, variance 0: sd, skew, kurt, ac(1) undefined; sens 0
  //   CCC03 one value: only the mean, 4
  // Summary over the series for which a statistic is defined:
  //   values present 2, 3, 1: mean 2, sd 1, median 2, hinges 1.5 and 2.5
  //   means 2, 2, 4: mean 8/3 = 2.667, sd sqrt((4/9+4/9+16/9)/2) = 1.155,
  //         median 2, hinges 2 and 3
  //   sd 1.414, skew 0 and kurt 0.25 alone (no spread); sens 1 and 0: mean 0.5, sd 0.707, hinges 0 and 1; ac(1): -1 alone
  write_file("s.rwl", {"AAA01   1990   100   300   999", "BBB02   1991   200   200   200   999",
                       "CCC03   1995   400   999"});
  ic_.printout() = 2;
  con_.clear_output();
  auto out = run("s.rwl");
  const std::vector<std::string> expected = {
      "",
      " |------------------- tree-ring series read in for processing ------------------|",
      "",
      "  data header lines:",
      "",
      " |------------ series gaps found based on any negative number found ------------|",
      "",
      "        series      ident      results of scans for gaps or missing values",
      "",
      "                            --- no gaps in data found ---",
      "",
      " |------------------ statistics of raw tree-ring measurements ------------------|",
      "",
      " series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)",
      "     1   AAA01    1990   1991      2   2.000   1.414  0.000  0.250  1.000  -1.000",
      "     2   BBB02    1991   1993      3   2.000 -99.000-99.000-99.000  0.000 -99.000",
      "     3   CCC03    1995   1995      1   4.000 -99.000-99.000-99.000-99.000 -99.000",
      "",
      "       number of series read in:    3   from   1990  to   1995       6 years",
      "",
      " |---------------- summary of raw tree-ring series statistics ------------------|",
      "",
      "                                year    mean   stdev   skew   kurt   sens   ac(1)",
      row("arithmetic mean", "   2   2.667   1.414  0.000  0.250  0.500  -1.000"),
      row("standard deviation", "   1   1.155 -99.000-99.000-99.000  0.707 -99.000"),
      row("median (50th quantile)", "   2   2.000   1.414  0.000  0.250  0.500  -1.000"),
      row("interquartile range", "   1   1.000   0.000  0.000  0.000  1.000   0.000"),
      row("minimum value", "   1   2.000   1.414  0.000  0.250  0.000  -1.000"),
      row("lower hinge (25th quantile)", "   1   2.000   1.414  0.000  0.250  0.000  -1.000"),
      row("upper hinge (75th quantile)", "   2   3.000   1.414  0.000  0.250  1.000  -1.000"),
      row("maximum value", "   3   4.000   1.414  0.000  0.250  1.000  -1.000"),
  };
  EXPECT_EQ(out, expected);
  EXPECT_EQ(con_.output(), "\n      3 series from   1990 to   1995       6 years\n");
  EXPECT_EQ(t_->nc, 3);
  EXPECT_EQ(t_->d(4, ify), 1990);
  EXPECT_EQ(t_->d(4, ily), 1995);
  EXPECT_EQ(t_->d(2, ify), 1991);
  EXPECT_EQ(t_->d(2, ily), 1993);
  EXPECT_EQ(t_->ident(3).view(), "CCC03   ");
  EXPECT_FLOAT_EQ(largest_, 4.0f);
  EXPECT_EQ(gaps_, 0);
  EXPECT_FLOAT_EQ(t_->at(2, 1), 3.0f);
  EXPECT_EQ(t_->at(3, 1), kMissing);  // everything else is missing
  EXPECT_FLOAT_EQ(t_->at(1, 3), 4.0f);
}

TEST_F(Trread, HeaderLinesTitleAndOneSeries) {
  write_file("h.rwl", {"Title line of the site", "second header line", "third header line", "fourth text line",
                       "ONE01   1990   100   300   999"});
  auto out = run("h.rwl");
  auto pad = [](std::string s) { return s + std::string(85 - s.size(), ' '); };
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[3], "  data header lines:");
  EXPECT_EQ(out[4], "  " + pad("Title line of the site"));
  EXPECT_EQ(out[5], "  " + pad("second header line"));
  EXPECT_EQ(out[6], "  " + pad("third header line"));
  EXPECT_EQ(out[7], "");
  EXPECT_EQ(std::string(title_.view()), pad("Title line of the site"));
  // one series: no summary; the largest mean is its mean
  EXPECT_EQ(out.back(), "       number of series read in:    1   from   1990  to   1991       2 years");
  EXPECT_FLOAT_EQ(largest_, 2.0f);
  EXPECT_FLOAT_EQ(stats_->at(1, 2), 2.0f);
}

// A first series that holds no values (its first field is the end
// mark) is left out; the header lines and the title read in front of it stay
// the file's, shown once, and it takes no file position: in batch mode the
// detail rows 1 and 2 go to the two series after it.
TEST_F(Trread, EmptyFirstSeriesKeepsTheHeaderLines) {
  write_file("e.rwl", {"Title line of the site", "second header line", "third header line",
                       "EMP01   1990   999", "ONE01   1990   100   300   999", "TWO02   1991   200   999"});
  cmd_.batch_answer() = 'y';
  t_->d(1, icu) = 0;
  t_->d(2, icu) = 1;
  t_->d(3, icu) = 1;  // no third series: this row is never looked at
  auto out = run("e.rwl");
  auto pad = [](std::string s) { return s + std::string(85 - s.size(), ' '); };
  int heads = 0;
  for (const auto& l : out) heads += l == "  data header lines:";
  EXPECT_EQ(heads, 1);
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[3], "  data header lines:");
  EXPECT_EQ(out[4], "  " + pad("Title line of the site"));
  EXPECT_EQ(out[5], "  " + pad("second header line"));
  EXPECT_EQ(out[6], "  " + pad("third header line"));
  EXPECT_EQ(std::string(cmd_.header[0].view()), pad("Title line of the site"));
  EXPECT_EQ(std::string(cmd_.header[1].view()), pad("second header line"));
  EXPECT_EQ(std::string(cmd_.header[2].view()), pad("third header line"));
  EXPECT_EQ(std::string(title_.view()), pad("Title line of the site"));
  EXPECT_NE(con_.output().find(" *** series     1  EMP01    holds no values: left out ***"), std::string::npos);
  // ONE01 is file position 1 (switched off), TWO02 position 2
  ASSERT_EQ(t_->nc, 1);
  EXPECT_EQ(t_->ident(1).view(), "TWO02   ");
  EXPECT_EQ(t_->d(1, ify), 1991);
}

TEST_F(Trread, GapReport) {
  // -1 at 1950, 1951 and 1955: 3 missing values in 2 gaps
  write_file("g.rwl", {"GAP01   1946   100   100   100   100",
                       "GAP01   1950  -100  -100   100   100   100  -100   100   100   100   100",
                       "GAP01   1960     0   100   999"});
  auto out = run("g.rwl");
  const std::vector<std::string> gap_lines = {
      "           1       GAP01          missing values found:   3 in   2 gaps",
      "             / 1950  1951 / 1955  1955 /",
      "       " + std::string(68, '-'),
  };
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(out.begin() + 8, out.begin() + 11), gap_lines);
  EXPECT_EQ(out[11], "");
  EXPECT_NE(out[12], "                            --- no gaps in data found ---");
  EXPECT_EQ(gaps_, 1);
  EXPECT_EQ(stats_->at(1, 1), 13.0f);  // 16 values, 3 missing
  // with a transformation a 0 is missing too, and the section says so
  ic_.transform() = 1;
  out = run("g.rwl");
  EXPECT_EQ(out[6], "       *** when data are transformed, zeros are also treated as missing ***");
  EXPECT_EQ(out[9], "           1       GAP01          missing values found:   4 in   3 gaps");
  EXPECT_EQ(out[10], "             / 1950  1951 / 1955  1955 / 1960  1960 /");
  // five gaps take two lines
  std::vector<float> x(12, 1.0f);
  for (int i : {0, 2, 4, 6, 11}) x[i] = -1.0f;
  std::vector<int32_t> mask(12, 7);
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "mia.txt"));
  Ident id;
  id.set("FIVE");
  const int32_t missing = mia(x, id, 12, mask, 1900, 0, units_, kReportUnit);
  units_.close(kReportUnit);
  EXPECT_EQ(missing, 5);
  EXPECT_EQ(mask, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(lines_of("mia.txt"),
            (std::vector<std::string>{"          12       FIVE           missing values found:   5 in   5 gaps",
                                      "             / 1900  1900 / 1902  1902 / 1904  1904 / 1906  1906 /",
                                      "             / 1911  1911 /", "       " + std::string(68, '-')}));
}

TEST_F(Trread, BatchKeepsSeriesMarkedForUse) {
  write_file("b.rwl", {"AAA01   1990   100   999", "BBB02   1991   200   999", "CCC03   1992   300   310   999"});
  cmd_.batch_answer() = 'y';
  for (int r = 1; r <= 3; ++r)
    for (int c = yfp; c <= cpa; ++c) t_->d(r, c) = 10 * r + c;  // recognisable cells
  t_->d(1, icu) = 1;
  t_->d(2, icu) = 0;
  t_->d(3, icu) = 1;
  run("b.rwl");
  ASSERT_EQ(t_->nc, 2);
  EXPECT_EQ(t_->ident(1).view(), "AAA01   ");
  EXPECT_EQ(t_->ident(2).view(), "CCC03   ");
  EXPECT_EQ(t_->d(2, ify), 1992);
  EXPECT_EQ(t_->d(2, ily), 1993);
  for (int c = yfp; c <= ics; ++c) EXPECT_EQ(t_->d(2, c), c == icu ? 1 : 30 + c) << c;
  EXPECT_EQ(t_->d(2, cpa), 20 + cpa);  // cpa keeps what the row held
  EXPECT_EQ(t_->d(1, idt), 10 + idt);
  EXPECT_EQ(t_->d(3, ify), 1990);  // the span
  EXPECT_EQ(t_->d(3, ily), 1993);
  EXPECT_FLOAT_EQ(t_->at(2, 2), 3.1f);
}

TEST_F(Trread, CapacityStops) {
  // 1500 series pass, 1501 stop after the 1501st is read
  for (int n : {1500, 1501}) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      char l[64];
      std::snprintf(l, sizeof l, "S%05d  1990   100   999", i);
      lines.push_back(l);
    }
    write_file("many.rwl", lines);
    con_.clear_output();
    if (n == 1500) {
      run("many.rwl");
      EXPECT_EQ(t_->nc, 1500);
    } else {
      EXPECT_THROW(run("many.rwl"), ProgramStop);
      EXPECT_EQ(con_.output(), "\n *** number of series exceeds maximum allowed: 1500 max ***\n\n");
    }
  }
  // a series of 5001 values
  {
    ASSERT_TRUE(units_.create_fresh(kWorkUnit, "long.rwl"));
    std::vector<float> v(5001, 1.0f);
    std::vector<int32_t> d(1, 0);
    TucsonSeries s{.first_year = 1000, .count = 5001, .values = v, .depths = d};
    s.id.set("LONG01");
    TucsonFile file{.units = units_, .unit = kWorkUnit};
    trrw(s, file, "mw", "raw");
    units_.close(kWorkUnit);
  }
  con_.clear_output();
  EXPECT_THROW(run("long.rwl"), ProgramStop);
  EXPECT_EQ(con_.output(), "\n *** series read in exceeds maximum allowable length: LONG01     5001 >  5000 max ***\n\n");
  // an empty file
  write_file("empty.rwl", {});
  con_.clear_output();
  EXPECT_THROW(run("empty.rwl"), ProgramStop);
  EXPECT_EQ(con_.output(), " *** nc .le. 0 after reading tree-ring data\n\n");
  // a span of more than 5000 years
  write_file("wide.rwl", {"EARLY   1000   100   999", "LATE    6001   100   999"});
  con_.clear_output();
  EXPECT_THROW(run("wide.rwl"), ProgramStop);
  // refused as the series that widens the span is read, naming it and its years
  EXPECT_EQ(con_.output(), "\n *** total series length exceeds maximum allowable length:   5002 >   5000 max ***\n"
                           " *** series LATE     (  6001 to  6001) makes the span   1000 to  6001 ***\n\n");
}

TEST_F(Trread, OtherInputCodes) {
  // "CR" reads like "cr"
  write_file("c.cr", {"ABC   19951996", "ABC   1990" + std::string(5 * 7, ' ') + " 150  1 160  1"});
  cmd_.set_in_code("CR");
  run("c.cr");
  ASSERT_EQ(t_->nc, 1);
  EXPECT_EQ(t_->d(1, ify), 1995);
  EXPECT_FLOAT_EQ(t_->at(2, 1), 1.6f);
  // "cd": a series of count 0 is reported and left out, takes no file
  // position and no year of the span; only the end of the file ends the file
  ASSERT_TRUE(units_.create_fresh(kWorkUnit, "c.cd"));
  std::vector<float> v = {0.5f, 0.75f};
  std::vector<int32_t> w(2);
  datw("CD01", v.data(), w.data(), 2, 1800, units_, kWorkUnit, "raw", 5000);
  std::string empty = "       0=n    1900=i EMPTY";
  empty.resize(68, ' ');
  units_.line(kWorkUnit, empty + "  0(80f1.0)~ raw");
  datw("CD03", v.data(), w.data(), 2, 1805, units_, kWorkUnit, "raw", 5000);
  units_.close(kWorkUnit);
  cmd_.set_in_code("cd");
  con_.clear_output();
  run("c.cd");
  ASSERT_EQ(t_->nc, 2);
  EXPECT_EQ(t_->ident(2).view(), "CD03    ");
  EXPECT_EQ(t_->d(3, ify), 1800);
  EXPECT_EQ(t_->d(3, ily), 1806);
  EXPECT_FLOAT_EQ(t_->at(2, 2), 0.75f);
  EXPECT_NE(con_.output().find(" *** series     2  EMPTY    holds no values: left out ***"), std::string::npos);
}

// Two ways a file once lost series without a stop. A headered series (name
// line with "#" in column 80) whose header's format text lacks ")": the
// search for its header read every later line, so the series after it were
// lost too and the run ended normally. A damaged line of the year -1000,
// written with two identifier columns fewer than usual: its identifier was
// read in the usual layout, no longer matched the series, and the series was
// cut in two. Next to them a good file with both kinds of series reads whole.
TEST_F(Trread, HeaderWithoutParenthesisAndDamagedLineOfMinus1000) {
  struct Kept {
    const char* ident;
    int32_t first;
    std::vector<float> values;
  };
  struct Case {
    const char* name;
    std::vector<std::string> file;
    int status;                           // 0: read through; 1: the program stops
    std::string console;                  // all the console shows
    std::vector<std::string> report_has;  // lines that stand in the report
    std::vector<Kept> kept;               // the series stored, read through only
    const char* code = "mr";              // the input format code
  };
  // A headered series: the name line, a header ("n", count, first year,
  // format text from column 23), the values as written.
  auto name_line = [](std::string name) {
    name.resize(79, ' ');
    return name + "#";
  };
  auto header = [](int n, int first, const char* fmt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "n %8d  %8d  %s", n, first, fmt);
    return std::string(buf);
  };
  // ABCDEFGH from -1005 to -981 in hundredths, in the layouts of its line
  // years: seven identifier columns before -1000, six at -1000, eight after.
  const std::vector<std::string> across = {
      "ABCDEFG-1005   101   102   103   104   105",
      "ABCDEF -1000   106   107   108   109   110   111   112   113   114   115",
      "ABCDEFGH-990   116   117   118   119   120   121   122   123   124   125",
      "ABCDEFGH-980   999"};
  std::vector<std::string> damaged = across;
  damaged[1] = "ABCDEF -1000   106   107   1x8   109   110   111   112   113   114   115";
  // The same in index lines, ABCDEF: five identifier columns before -1000,
  // four at -1000, six after; every decade in fields 1-10 (9990 outside the
  // series), value and depth pairs.
  auto pairs = [](const char* head, int from, int n, int before = 0) {
    std::string l = head;
    for (int k = 0; k < before; ++k) l += "9990  0";
    for (int k = 0; k < n; ++k) l += std::to_string(from + k) + "  1";
    return l;
  };
  std::vector<std::string> index_damaged = {pairs("ABCDE-1005", 1001, 5, 5), pairs("ABCD -1000", 1006, 10),
                                            pairs("ABCDEF-990", 1016, 10), pairs("ABCDEF-980", 0, 0, 10)};
  index_damaged[1].replace(24, 4, "1x08");
  // the values 1.01, 1.02 ... from the file's integers 101, 102 ... (index
  // lines: 1.001, 1.002 ... from 1001, 1002 ...); the years of a line left
  // out are missing
  std::vector<float> whole, holed, index_holed;
  for (int v = 101; v <= 125; ++v) {
    const bool left_out = v >= 106 && v <= 115;
    whole.push_back(v / 100.0f);
    holed.push_back(left_out ? kMissing : v / 100.0f);
    index_holed.push_back(left_out ? kMissing : (v + 900) / 1000.0f);
  }
  auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string to_end_of_file =
      " *** t.rwl line      6: series H1 free  named on line      2 has no header line with a format text in "
      "parentheses; the file ends here ***";
  const std::string to_next_series =
      " *** t.rwl line      5: series H1 free  named on line      2 has no header line with a format text in "
      "parentheses; the next series begins here ***";
  const std::string left_out = " *** t.rwl line      2, series ABCDEFG : fields do not read as numbers: line left out";
  const std::string moved_on =
      " *** t.rwl line      3, series ABCDEFG : year   -990 does not continue the series ( -1000 expected): its "
      "rings stand at its years";
  const std::vector<Case> cases = {
      {"HeaderWithoutParenthesisThenTucsonSeries",
       {"AAA01   1990   100   200   999", name_line("H1 free series"), header(3, 1920, "(3f8.3"),
        "   1.000   2.000   3.000", "BBB02   1991   110   999", "CCC03   1992   120   999"},
       1, "\n" + to_end_of_file + "\n\n", {to_end_of_file}, {}},
      {"HeaderWithoutParenthesisThenHeaderedSeries",
       {"AAA01   1990   100   200   999", name_line("H1 free series"), header(3, 1920, "(3f8.3"),
        "   1.000   2.000   3.000", name_line("H2 free series"), header(2, 1930, "(2f8.3)"), "   4.000   5.000",
        "BBB02   1991   110   999"},
       1, "\n" + to_next_series + "\n\n", {to_next_series}, {}},
      {"DamagedLineOfMinus1000",
       damaged,
       0,
       left_out + "\n" + moved_on + "\n\n      1 series from  -1005 to   -981      25 years\n",
       {left_out, moved_on, "           1       ABCDEFG        missing values found:  10 in   1 gaps",
        "             /-1000  -991 /"},
       {{"ABCDEFG ", -1005, holed}}},
      {"DamagedIndexLineOfMinus1000",
       index_damaged,
       0,
       " *** t.rwl line      2, series ABCDE   : fields do not read as numbers: line left out\n"
       " *** t.rwl line      3, series ABCDE   : year   -990 does not continue the series ( -1000 expected): its "
       "rings stand at its years\n"
       "\n      1 series from  -1005 to   -981      25 years\n",
       {},
       {{"ABCDE   ", -1005, index_holed}},
       "ir"},
      // the header lacking ")" is passed over up to the good one
      {"GoodFile",
       joined({"AAA01   1990   100   200   999", name_line("H1 free series"), header(3, 1920, "(3f8.3"),
               header(3, 1920, "(3f8.3)"), "   1.000   2.000   3.000"},
              across),
       0,
       "\n      3 series from  -1005 to   1991    2997 years\n",
       {"                            --- no gaps in data found ---"},
       {{"AAA01   ", 1990, {1.0f, 2.0f}}, {"H1 free ", 1920, {1.0f, 2.0f, 3.0f}}, {"ABCDEFG ", -1005, whole}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("t.rwl", c.file);
    cmd_.set_in_code(c.code);
    con_.clear_output();
    int status = 0;
    std::vector<std::string> out;
    try {
      out = run("t.rwl");
    } catch (const ProgramStop& stop) {
      status = stop.status;
      out = lines_of("out.txt");
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(con_.output(), c.console);
    for (const auto& l : c.report_has) EXPECT_TRUE(std::find(out.begin(), out.end(), l) != out.end()) << l;
    if (c.status != 0) continue;
    EXPECT_EQ(t_->nc, int32_t(c.kept.size()));
    if (t_->nc != int32_t(c.kept.size())) continue;
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      const Kept& e = c.kept[k];
      const int32_t j = int32_t(k + 1);
      EXPECT_EQ(t_->ident(j).view(), e.ident);
      EXPECT_EQ(t_->d(j, ify), e.first);
      EXPECT_EQ(t_->d(j, ily), e.first + int32_t(e.values.size()) - 1);
      for (std::size_t i = 0; i < e.values.size(); ++i)
        EXPECT_NEAR(t_->at(int32_t(i + 1), j), e.values[i], 1e-6f) << e.ident << " value " << i + 1;
    }
  }
}

TEST_F(Trread, PublicRingWidthFiles) {
  struct Case {
    const char* file;
    int series, first, last;
  };
  for (Case c : {Case{"ca533.rwl", 34, 626, 1983}, Case{"co021.rwl", 35, 1176, 1963}}) {
    SCOPED_TRACE(c.file);
    ic_.printout() = 2;
    con_.clear_output();
    auto out = run(fixture(c.file));
    ASSERT_EQ(t_->nc, c.series);
    EXPECT_EQ(t_->d(c.series + 1, ify), c.first);
    EXPECT_EQ(t_->d(c.series + 1, ily), c.last);
    char line[128];
    std::snprintf(line, sizeof line, "\n%7d series from%7d to%7d%8d years\n", c.series, c.first, c.last,
                  c.last - c.first + 1);
    EXPECT_EQ(con_.output(), line);
    // the first series' mean, summed independently from the file's own integers
    std::istringstream in(slurp(fixture(c.file)));
    std::string l, first_id;
    double sum = 0;
    int n = 0;
    while (std::getline(in, l)) {
      if (first_id.empty()) first_id = l.substr(0, 8);
      if (l.substr(0, 8) != first_id) break;
      std::istringstream f(l.substr(12));
      int v;
      while (f >> v)
        if (v != 999) sum += v, ++n;
    }
    EXPECT_EQ(t_->d(1, ily) - t_->d(1, ify) + 1, n);
    // the report holds one statistics line per series and the eight summary rows
    int stat_lines = 0, first_series = 0;
    bool summary = false;
    for (const auto& r : out) {
      if (r.size() > 20 && r.substr(9, 7) == t_->ident(1).view().substr(0, 7)) {
        ++first_series;
        EXPECT_NEAR(std::stof(r.substr(36, 8)), sum / n / 100.0, 0.0005) << r;
      }
      if (r.size() == 81 && r[5] != ' ' && r.substr(0, 2) == "  ") ++stat_lines;
      if (r.rfind(" maximum value", 0) == 0) summary = true;
    }
    EXPECT_EQ(stat_lines, c.series);
    EXPECT_EQ(first_series, 1);
    EXPECT_TRUE(summary);
  }
}

}  // namespace
}  // namespace tovrin
