// Reading the batch detail file into the detail table: rows in file order, a
// record with num 0 as the last, a faulty record refused alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "driver/run.h"
#include "driver/stages.h"
#include "driver_state.h"
#include "series/text.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

struct DetailRead : DriverState {
  void SetUp() override {
    DriverState::SetUp();
    ASSERT_TRUE(units.create_fresh(kReportUnit, (dir / "report.txt").string()));
    for (int j = 1; j <= 4; ++j) tsi1->d(j, cpa) = 100 + j;  // what stood before
  }
  void read(const std::string& records) {
    const std::string name = (dir / "abc_detail.txt").string();
    std::ofstream(name) << "1\n2\n3\n4\n5\n6\n7\n num  ident      ify\n" << records;
    read_detail(run, name);
  }
};

TEST_F(DetailRead, RowsInFileOrderUntilNumZero) {
  // "(i4,2x,a8,10i6)"
  read("   2  B002      1801  1900     5     0     1     0     0     1     1     7\n"
       "   1  A001      1750  1980     0  3000    -1     2     1     0     1     3\n"
       "   0  C003      1700  1701     0     0     0     0     0     0     0     0\n"
       "   4  D004      1600  1601     0     0     0     0     0     0     0     0\n");
  EXPECT_EQ(tsi1->ident(1).view(), "B002    ");
  EXPECT_EQ(tsi1->d(1, ify), 1801);
  EXPECT_EQ(tsi1->d(1, cpa), 7);
  EXPECT_EQ(tsi1->ident(2).view(), "A001    ");
  EXPECT_EQ(tsi1->d(2, itn), 3000);
  EXPECT_EQ(tsi1->d(2, idt), -1);
  EXPECT_EQ(tsi1->d(2, icu), 0);
  // the record with num 0 is stored, and ends the reading
  EXPECT_EQ(tsi1->ident(3).view(), "C003    ");
  EXPECT_EQ(tsi1->d(4, cpa), 104);
  EXPECT_EQ(console.output().rfind("\n batch detail file opened:  " + (dir / "abc_detail.txt").string(), 0), 0u);
}

// A refused record leaves only its own row as it stood; the records
// after it are read into their rows.
TEST_F(DetailRead, FaultyRecordIsRefusedAlone) {
  tsi1->d(5, cpa) = 105;
  read("   1  A001      1750  1980     0     0     1     0     0     1     1     3\n"
       "   2  B002      17x0  1980     0     0     1     0     0     1     1     3\n"
       "   3  C003      1750  1980     0     0     1     0     0     0     1     5\n"
       "   4  D004      1750  1980     0     0     1     0     0     1     1   \n"
       "   5  E005      1750  1980     0     0     1     0     0     7     1     6\n");
  EXPECT_EQ(tsi1->d(1, cpa), 3);
  EXPECT_EQ(tsi1->d(2, cpa), 102);  // what stood before
  EXPECT_EQ(tsi1->d(3, cpa), 5);
  EXPECT_EQ(tsi1->d(3, icu), 0);
  EXPECT_EQ(tsi1->ident(3).view(), "C003    ");
  EXPECT_EQ(tsi1->d(4, cpa), 104);
  EXPECT_EQ(tsi1->d(5, cpa), 105);
  EXPECT_EQ(run.detail_rows, 5);
  const std::string file = (dir / "abc_detail.txt").string();
  EXPECT_NE(console.output().find("\n *** " + file + " line     10: the detail record does not read\n"
                                  " *** series    2 keeps the default settings\n"
                                  "\n *** " + file + " line     12: the detail record is cut short\n"
                                  " *** series    4 keeps the default settings\n"
                                  "\n *** " + file + " line     13: the detail record holds a value out of range\n"
                                  " *** series    5 keeps the default settings\n"),
            std::string::npos)
      << console.output();
  EXPECT_EQ(console.output().find("defaults are used"), std::string::npos);
}

}  // namespace
}  // namespace tovrin

namespace tovrin {
namespace {

TEST_F(DetailRead, NeverBeyondTheLastRowOfTheTable) {
  // 1501 records: the reader fills rows 1 to 1500 and leaves row 1501 alone
  tsi1->d(kMaxSeries + 1, ify) = 4242;
  tsi1->d(kMaxSeries + 1, cpa) = 4343;
  std::string records;
  char buf[96];
  for (int j = 1; j <= kMaxSeries + 1; ++j) {
    std::snprintf(buf, sizeof buf, "%4d  S%-7d%6d%6d%6d%6d%6d%6d%6d%6d%6d%6d\n", j, j, 1000 + j, 1100 + j, 0, 0, 0,
                  0, 0, 1, 1, j);
    records += buf;
  }
  read(records);
  EXPECT_EQ(run.detail_rows, kMaxSeries);
  EXPECT_EQ(tsi1->d(kMaxSeries, ify), 1000 + kMaxSeries);
  EXPECT_EQ(tsi1->ident(kMaxSeries).view(), "S1500   ");
  EXPECT_EQ(tsi1->d(kMaxSeries + 1, ify), 4242);
  EXPECT_EQ(tsi1->d(kMaxSeries + 1, cpa), 4343);
}

TEST(ReleaseSettings, EndOfInputEndsTheProgram) {
  ScriptConsole con({"7", "30"});
  int32_t w = 0, p = 0, s = 0;
  char f = 'N';
  try {
    release_settings(con, w, p, s, f);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 0);
  }
  EXPECT_EQ(w, 0);  // nothing is stored before all answers are in
}

}  // namespace
}  // namespace tovrin

namespace tovrin {
namespace {

TEST_F(DetailRead, FirstDifferencesWrittenBackOneYearEarlier) {
  cmd.set_name((dir / "abc.txt").string());
  tsi1->nc = 1;
  for (int c = 1; c <= 10; ++c) tsi1->d(1, c) = 0;
  tsi1->d(1, ify) = 1801, tsi1->d(1, ily) = 1900, tsi1->d(1, idt) = -1, tsi1->d(1, icu) = 1, tsi1->d(1, ics) = 1;
  tsi1->ident(1).set("A001");
  run.snap.curve_option(1) = kFirstDifferences;
  auto record = [&] {
    std::ifstream in(dir / (base_name(cmd.name_view()) + "_detail.txt"));
    std::string l;
    for (int i = 0; i < 9; ++i) std::getline(in, l);
    return l;
  };
  // the detrending advanced the first year from 1800 to 1801
  run.first_read[0] = 1800;
  run.first_differenced = true;
  write_detail(run);
  EXPECT_EQ(record(), "   1  A001      1800  1900     0     0    -1     0     0     1     1     0");
  EXPECT_EQ(tsi1->d(1, ify), 1800);
  // no first differences taken: the first year as it stands (another data
  // file: the run writes each detail file once)
  cmd.set_name((dir / "abd.txt").string());
  run.first_differenced = false;
  write_detail(run);
  EXPECT_EQ(record(), "   1  A001      1800  1900     0     0    -1     0     0     1     1     0");
}

// Two passes of first differences advance the first year twice; a series of
// four rings or fewer falls back to the mean and keeps its first year. Each
// goes back to the first year it was read with.
TEST_F(DetailRead, FirstYearsAsReadAfterTwoPassesAndAFallback) {
  cmd.set_name((dir / "abc.txt").string());
  tsi1->nc = 2;
  for (int j = 1; j <= 2; ++j) {
    for (int c = 1; c <= 10; ++c) tsi1->d(j, c) = 0;
    tsi1->d(j, icu) = 1, tsi1->d(j, ics) = 1;
  }
  tsi1->d(1, ify) = 1802, tsi1->d(1, ily) = 1900, tsi1->d(1, idt) = -1;  // read from 1800
  tsi1->d(2, ify) = 1850, tsi1->d(2, ily) = 1853, tsi1->d(2, idt) = 6;   // read from 1850
  tsi1->ident(1).set("A001");
  tsi1->ident(2).set("A002");
  run.snap.curve_option(1) = kFirstDifferences, run.snap.curve_option(2) = kFirstDifferences;
  run.first_read[0] = 1800, run.first_read[1] = 1850;
  run.first_differenced = true;
  write_detail(run);
  std::ifstream in(dir / "abc_detail.txt");
  std::string l;
  for (int i = 0; i < 9; ++i) std::getline(in, l);
  EXPECT_EQ(l, "   1  A001      1800  1900     0     0    -1     0     0     1     1     0");
  std::getline(in, l);
  EXPECT_EQ(l, "   2  A002      1850  1853     0     0     6     0     0     1     1     0");
}

}  // namespace
}  // namespace tovrin
