// Series saves: the column tables line by line, the whole-series layouts, and
// missing years in the index layouts.
#include "series/sis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "series/test_dir.h"
#include "series/trrw.h"

namespace tovrin {
namespace {

class Sis : public testing::TempDirTest {
 protected:
  // Series j over [first, last] with values f(year), the span starting at span_first.
  void put(int j, const char* name, int32_t first, int32_t last, float (*f)(int32_t), int ics_flag = 1) {
    t_->ident(j).set(name);
    t_->d(j, ify) = first;
    t_->d(j, ily) = last;
    t_->d(j, ics) = ics_flag;
    for (int32_t y = first; y <= last; ++y) t_->at(y - span_first_ + 1, j) = f(y);
  }
  void finish(int nc, int32_t span_last) {
    t_->nc = nc;
    t_->d(nc + 1, ify) = span_first_;
    t_->d(nc + 1, ily) = span_last;
  }
  std::vector<std::string> save(int layout, const char* kind = "raw") {
    ic_.save_layout() = layout;
    EXPECT_TRUE(units_.create_fresh(kWorkUnit, "save.txt"));
    sis(*t_, work_.data(), iwork_.data(), list_.data(), "title", kind, units_, ic_);
    units_.close(kWorkUnit);
    return lines_of("save.txt");
  }

  std::unique_ptr<Tsi1> t_ = std::make_unique<Tsi1>();
  std::vector<float> work_ = std::vector<float>(kMaxYears);
  std::vector<int32_t> iwork_ = std::vector<int32_t>(kMaxYears);
  std::vector<int32_t> list_ = std::vector<int32_t>(kMaxSeries + 4);
  ICommands ic_;
  int32_t span_first_ = 1950;
};

float first_series(int32_t y) { return 1.0f + 0.25f * static_cast<float>(y - 1950); }
float second_series(int32_t y) { return 0.5f + 0.125f * static_cast<float>(y - 1955); }

TEST_F(Sis, ColumnTablesOfTwoOverlappingSeries) {
  put(1, "SER01", 1950, 1960, first_series);
  put(2, "SER02", 1955, 1970, second_series);
  finish(2, 1970);
  t_->at(4, 1) = -1.0f;  // a value not yet filled stays as it is
  // layout 5: blank-separated, missing years shown as a lone period
  auto lines = save(5);
  ASSERT_EQ(lines.size(), 22u);  // header and 1950 to 1970
  EXPECT_EQ(lines[0], "  year SER01    SER02   ");
  EXPECT_EQ(lines[1], "  1950   1.0000    .    ");
  EXPECT_EQ(lines[4], "  1953  -1.0000    .    ");
  EXPECT_EQ(lines[6], "  1955   2.2500   0.5000");
  EXPECT_EQ(lines[11], "  1960   3.5000   1.1250");
  EXPECT_EQ(lines[12], "  1961    .       1.2500");
  EXPECT_EQ(lines[21], "  1970    .       2.3750");
  // layout 6: TAB-separated, missing years as -9.9900
  lines = save(6);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], " year\tSER01   \tSER02   ");
  EXPECT_EQ(lines[1], "  1950\t  1.0000\t -9.9900");
  EXPECT_EQ(lines[6], "  1955\t  2.2500\t  0.5000");
  EXPECT_EQ(lines[21], "  1970\t -9.9900\t  2.3750");
  // layout 7: commas; a series not marked for saving is left out
  t_->d(1, ics) = 0;
  lines = save(7);
  ASSERT_EQ(lines.size(), 17u);  // 1955 to 1970
  EXPECT_EQ(lines[0], " year,SER02   ");
  EXPECT_EQ(lines[1], "  1955,  0.5000");
}

TEST_F(Sis, ColumnModeHoldsAThousandSeries) {
  for (int j = 1; j <= 1000; ++j) put(j, "S", 1950, 1950, first_series);
  finish(1000, 1950);
  auto lines = save(6);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].size(), 9006u);
  // 1001 series in the store: nothing is written, even with only two marked
  put(1001, "S", 1950, 1950, first_series);
  for (int j = 3; j <= 1001; ++j) t_->d(j, ics) = 0;
  finish(1001, 1950);
  con_.clear_output();
  EXPECT_TRUE(save(5).empty());
  EXPECT_EQ(con_.output(), "\n *** too many series to store in column mode ***\n");
}

TEST_F(Sis, WholeSeriesLayouts) {
  put(1, "SER01", 1955, 1960, first_series);
  put(2, "SKIP", 1950, 1952, second_series, 0);
  put(3, "SER03", 1950, 1951, second_series);
  finish(3, 1960);
  // layout 1: Tucson ring widths in thousandths, series in store order
  auto lines = save(1, "gap");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "SER01   1955  2250  2500  2750  3000  3250");
  EXPECT_EQ(lines[1], "SER01   1960  3500 -9999");
  EXPECT_EQ(lines[2], "SER03   1950  -125     0 -9999");
  // layout 3: the "cr" form
  lines = save(3, "ind");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "SER01 19551960");
  EXPECT_EQ(lines[3], "SER03 19501951");
  EXPECT_EQ(lines[4].substr(0, 24), "SER03 1950-999  1   0  1");  // -0.125: a missing value
  // layout 4: compact, the kind word as tag
  lines = save(4, "ind");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 27), "       6=n    1955=i SER01 ");
  EXPECT_EQ(lines[0].substr(79), "~ ind");
}

TEST_F(Sis, MissingYearsInIndexLayouts) {
  // -1 at 1952: the index layouts have no missing-value code; the year is
  // written as -999 with depth 1, which reads back as a missing (negative)
  // index rather than as a real index of 0, and the console says so
  put(1, "MISS01", 1950, 1954, [](int32_t y) { return y == 1952 ? -1.0f : 1.0f; });
  finish(1, 1954);
  con_.clear_output();
  auto lines = save(2, "ind");
  ASSERT_EQ(lines.size(), 1u);
  std::string pad5;
  for (int k = 0; k < 5; ++k) pad5 += "9990  0";
  EXPECT_EQ(lines[0], "MISS0119501000  11000  1-999  11000  11000  1" + pad5 + "  ind");
  EXPECT_EQ(con_.output(), " *** series MISS01  :    1 missing years, the first in  1952, written as index -999\n");
  ASSERT_TRUE(units_.open_existing(kDataUnit, "save.txt"));
  std::vector<float> v(5000);
  std::vector<int32_t> d(5000);
  Field<80> title;
  std::array<Field<85>, 3> header;
  TucsonSeries read{.values = v, .depths = d};
  TucsonFile file{.units = units_, .unit = kDataUnit, .title = title.span(), .header = header};
  trrw(read, file, "ir", "   ");
  ASSERT_EQ(read.count, 5);
  EXPECT_LT(v[2], 0.0f);
  EXPECT_EQ(v[3], 1.0f);
  // layout 1 keeps the value: -1 is written as -1000 and reads back as -1.000
  lines = save(1);
  EXPECT_EQ(lines[0], "MISS01  1950  1000  1000 -1000  1000  1000 -9999");
}

}  // namespace
}  // namespace tovrin
