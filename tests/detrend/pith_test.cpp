// Pith offsets from the detail table or a pith offset file, and the lister.
#include "detrend/pith.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "series/test_dir.h"

namespace tovrin {
namespace {

class PithTest : public testing::TempDirTest {
 public:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(units_.create_fresh(kReportUnit, "report.txt"));
    t_ = std::make_unique<Tsi1>();
  }
  // nc series of n years each from 1901.
  void series(int nc, int n = 10) {
    t_->nc = nc;
    for (int j = 1; j <= nc; ++j) {
      t_->ident(j).set("tree" + std::to_string(j));
      t_->d(j, ify) = 1901;
      t_->d(j, ily) = 1900 + n;
    }
  }
  // The file dialogue with these answers; the status of a program stop, or
  // -1 when the offsets were read.
  int dialogue(const std::vector<std::string>& answers, int printout = 1) {
    for (const auto& a : answers) con_.add(a);
    try {
      pith_offsets(pith_.data(), *t_, false, printout, units_);
    } catch (const ProgramStop& s) {
      return s.status;
    }
    return -1;
  }
  bool shown(const std::string& s) const { return con_.output().find(s) != std::string::npos; }

  std::unique_ptr<Tsi1> t_;
  std::vector<int32_t> pith_ = std::vector<int32_t>(kMaxSeries, -1);
};

// name, end of the listing, no reformat, free form
std::vector<std::string> plain(const std::string& name) { return {name, "m", "", ""}; }

TEST_F(PithTest, TitleThenOneValuePerSeries) {
  series(3);
  write_file("offsets.txt", {"pith offsets of site x", "3", "0", "  17"});
  EXPECT_EQ(dialogue(plain("offsets.txt"), 2), -1);
  EXPECT_EQ(pith_[0], 3);
  EXPECT_EQ(pith_[1], 0);
  EXPECT_EQ(pith_[2], 17);
  EXPECT_TRUE(shown("\n *** pith offset title:\n pith offsets of site x                  \n"));
  EXPECT_TRUE(shown("\n pith offset values read:     3\n"));
  units_.flush_all();
  const auto report = lines_of("report.txt");
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[1], "         rcs pith offset file processed:  offsets.txt                   ");
  EXPECT_EQ(report[3], "  id:  tree1    tree2    tree3   ");
  EXPECT_EQ(report[4], "           3        0       17");
}

// Files the reader stops at: a second unreadable line (with the count of
// values read so far), and one value more than there are series.
TEST_F(PithTest, FilesThatStopTheProgram) {
  struct Case {
    std::vector<std::string> file;
    std::string message;
  } cases[] = {
      {{"title", "3", "second title", "0", "7"}, " *** error reading rcs pith offset file\n *** error in line number:    1\n"},
      {{"3", "0", "7", "1"}, " pith offset values read:     4\n\n *** pith offset values read .ne. number of series. oops!\n"},
  };
  for (const Case& c : cases) {
    con_.clear_output();
    series(3);
    write_file("offsets.txt", c.file);
    std::vector<std::string> answers = plain("offsets.txt");
    answers.push_back("");  // the pause
    EXPECT_EQ(dialogue(answers), 1);
    EXPECT_TRUE(shown(c.message)) << con_.output();
  }
}

// An offset below 0, or one that ages its series beyond the rows of the
// series matrix, is refused with the line named, and the name asked again;
// "0" then gives every series offset 0.
TEST_F(PithTest, BadOffsetsAreRefusedAndTheNameAskedAgain) {
  struct Case {
    std::vector<std::string> file;
    std::string message;
  } cases[] = {
      {{"3", "-1", "7"}, " *** rcs pith offset file refused, line    2: offset -1 is below 0\n"},
      // 4991 + 10 years - m (0) = 5001 rows
      {{"title", "0", "4991", "7"},
       " *** rcs pith offset file refused, line    3: series tree2    aged by its offset ends beyond row 5000\n"},
  };
  for (const Case& c : cases) {
    con_.clear_output();
    series(3);
    write_file("offsets.txt", c.file);
    std::vector<std::string> answers = plain("offsets.txt");
    answers.push_back("0");
    EXPECT_EQ(dialogue(answers), -1);
    EXPECT_TRUE(shown(c.message)) << con_.output();
    EXPECT_EQ(con_.remaining(), 0u);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(pith_[std::size_t(j)], 0);
  }
  // 4990 + 10 years: row 5000 is the last one there is
  series(3);
  write_file("offsets.txt", {"0", "4990", "7"});
  EXPECT_EQ(dialogue(plain("offsets.txt")), -1);
  EXPECT_EQ(pith_[1], 4990);
}

TEST_F(PithTest, NoFileMeansOffsetZeroAndSlashEndsTheProgram) {
  series(2);
  EXPECT_EQ(dialogue({""}), -1);
  EXPECT_EQ(pith_[0], 0);
  EXPECT_EQ(pith_[1], 0);
  EXPECT_EQ(dialogue({"missing.txt", "/"}), 0);
  EXPECT_TRUE(shown("\n *** error opening rcs pith offset file: missing.txt\n"));
}

// Column 3 holds first cambial ages (answer 2): 12 is written "   11". The
// user's file is kept byte for byte as "<name>_save"; its title line has no
// three numbers and is passed over.
TEST_F(PithTest, ReformatColumnThreeOfFirstAges) {
  series(3);
  write_file("ages.txt", {"site  tree  age", "1 2 12", "3 4\t5", "6 7 8"});
  const std::string original = slurp("ages.txt");
  // name, end of listing, reformat: 3 columns, column 3, first ages; free form
  EXPECT_EQ(dialogue({"ages.txt", "m", "y", "3", "3", "2", ""}), -1);
  EXPECT_TRUE(shown("\n reformatted pith offset data:     3 values\n\n   *** read them in free format mode ***\n"));
  EXPECT_EQ(slurp("ages.txt"), "   11\n    4\n    7\n");
  EXPECT_EQ(slurp("ages.txt_save"), original);
  EXPECT_EQ(pith_[0], 11);
  EXPECT_EQ(pith_[1], 4);
  EXPECT_EQ(pith_[2], 7);
}

TEST_F(PithTest, BatchOffsetsFromTheDetailTable) {
  series(2);
  EXPECT_NO_THROW(pith_offsets(pith_.data(), *t_, true, 2, units_));
  units_.flush_all();
  auto report = lines_of("report.txt");
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[1], "                rcs pith offset data read in from batch detail file");
  EXPECT_EQ(report[3], "                    ***   all pith offset data are zero   ***");
  t_->d(2, yfp) = 25;
  pith_offsets(pith_.data(), *t_, true, 2, units_);
  EXPECT_EQ(pith_[1], 25);
  units_.flush_all();
  report = lines_of("report.txt");
  EXPECT_EQ(report.back(), "           0       25");
}

// Seven lines: RETURN after the fifth shows the other two, then the end; e
// reads to the end and shows the last five, numbered 3 to 7.
TEST_F(PithTest, SnoopListsFiveLinesAtATime) {
  write_file("seven.txt", {"one", "two", "three", "four", "five", "six", "seven"}, "\n");
  ASSERT_TRUE(units_.open_existing(kWorkUnit, "seven.txt"));
  const std::string ruler =
      "     .........1.........2.........3.........4.........5.........6.........7.........8\n";
  auto line = [](int k, const std::string& s) {
    std::string l = (k < 10 ? "   " : "  ") + std::to_string(k) + " " + s;
    return l + std::string(85 - l.size(), ' ') + "\n";
  };
  con_.add("");
  con_.add("m");
  snoop(units_, kWorkUnit);
  const std::string more = "\n more <ret>, read to end <e>, return to main program <m> ";
  std::string expected = "\n snooping in the data file (first 80 characters/line):\n" + ruler;
  for (int k = 1; k <= 5; ++k) expected += line(k, k == 1 ? "one" : k == 2 ? "two" : k == 3 ? "three" : k == 4 ? "four" : "five");
  expected += more + "\n" + ruler + line(6, "six") + line(7, "seven");
  expected += "\n end-of-snoop:     7 lines read\n\n more <ret> or return to main program <m> m\n";
  EXPECT_EQ(con_.output(), expected);

  con_.clear_output();
  con_.add("e");
  con_.add("m");
  snoop(units_, kWorkUnit);
  EXPECT_NE(con_.output().find("\n last 5 lines in file (first 80 characters):\n" + ruler + line(3, "three") +
                               line(4, "four") + line(5, "five") + line(6, "six") + line(7, "seven") +
                               "\n end-of-snoop:     7 lines read\n"),
            std::string::npos)
      << con_.output();
}

}  // namespace
}  // namespace tovrin
