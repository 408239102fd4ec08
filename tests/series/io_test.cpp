// Console and file units.
#include "series/io.h"
#include "test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// Each test owns a temporary folder; Units made in a test use con_.
using UnitsTest = testing::TempDirTest;

// create_fresh must truncate the old file, since only the two records written here are expected
// back.
TEST_F(UnitsTest, CreateFreshReplacesAnOldFile) {
  { std::ofstream("out.txt") << "old contents\n"; }
  Units u(con_);
  ASSERT_TRUE(u.create_fresh(kReportUnit, "out.txt"));
  u.line(kReportUnit, "first");
  u.write(kReportUnit, Format("(a4,i5)"), {"ab", 42});
  u.close(kReportUnit);
  // a4 right-justifies "ab" in four columns and i5 puts 42 in five, giving "  ab   42". The file
  // is closed before it is read, so its contents are complete.
  EXPECT_EQ(slurp("out.txt"), "first\n  ab   42\n");
}

// The file is written in binary mode so each "\r\n" reaches the disk as it stands. The last record
// has no line end.
TEST_F(UnitsTest, ReadsRecordsWithCrLfAndReportsEndOfFile) {
  { std::ofstream("data.rwl", std::ios::binary) << "ABC01   1990   123   456\r\nline two\r\nlast"; }
  Units u(con_);
  ASSERT_TRUE(u.open_existing(kDataUnit, "data.rwl"));
  Field<8> id;
  int32_t year = 0, a = 0, b = 0;
  // The widths 8+4+6+6 split the first record into "ABC01   ", "1990", "   123" and "   456".
  EXPECT_EQ(u.read(kDataUnit, Format("(a8,i4,2i6)"), {id, year, a, b}), ReadOutcome::done);
  EXPECT_EQ(id.view(), "ABC01   ");
  EXPECT_EQ(year, 1990);
  EXPECT_EQ(b, 456);
  std::string line;
  EXPECT_EQ(u.read_line(kDataUnit, line), ReadOutcome::done);
  // The carriage return before the line end has been dropped.
  EXPECT_EQ(line, "line two");
  // step back one record and read it again
  u.backspace(kDataUnit);
  EXPECT_EQ(u.read_line(kDataUnit, line), ReadOutcome::done);
  EXPECT_EQ(line, "line two");
  // "last" still follows, so the unit is not at its end yet.
  EXPECT_FALSE(u.at_eof(kDataUnit));
  EXPECT_EQ(u.read_line(kDataUnit, line), ReadOutcome::done);
  EXPECT_EQ(line, "last");
  // at_eof is already true after the final record, even though that record has no line end, and
  // before any read has returned eof.
  EXPECT_TRUE(u.at_eof(kDataUnit));
  EXPECT_EQ(u.read_line(kDataUnit, line), ReadOutcome::eof);
  // rewind makes the unit readable again after eof.
  u.rewind(kDataUnit);
  EXPECT_EQ(u.read_line(kDataUnit, line), ReadOutcome::done);
  EXPECT_EQ(line.substr(0, 5), "ABC01");
}

// The same unit is written and then read; rewind is what moves it back to the first record.
TEST_F(UnitsTest, WrittenWorkFileReadsBackAfterRewind) {
  Units u(con_);
  ASSERT_TRUE(u.create_fresh(kWorkUnit, "index.tmp"));
  std::vector<float> v = {1.0f, 0.5f, 1.25f};
  u.write(kWorkUnit, Format("(a8,3i6)"), {"ABC01", 1990, 1992, 3});
  // Ten f9.4 descriptors with three items write three fields, since output stops at the first
  // descriptor without an item.
  u.write(kWorkUnit, Format("(10f9.4)"), {std::span<const float>(v)});
  u.rewind(kWorkUnit);
  Field<8> id;
  int32_t f = 0, l = 0, n = 0;
  std::vector<float> back(3);
  ASSERT_EQ(u.read(kWorkUnit, Format("(a8,3i6)"), {id, f, l, n}), ReadOutcome::done);
  ASSERT_EQ(u.read(kWorkUnit, Format("(10f9.4)"), {std::span<float>(back)}), ReadOutcome::done);
  // Each value has at most four decimals, so it comes back equal.
  EXPECT_EQ(back, v);
  // close with false deletes the file instead of keeping it.
  u.close(kWorkUnit, false);
  EXPECT_FALSE(fs::exists("index.tmp"));
}

// Reads start at the first record, while each line() call appends at the end of the file.
TEST_F(UnitsTest, WritesAfterReadsGoToTheEnd) {
  { std::ofstream("log.txt", std::ios::binary) << "one\n"; }
  Units u(con_);
  ASSERT_TRUE(u.open_existing(kLogUnit, "log.txt"));
  u.line(kLogUnit, "two");
  std::string line;
  ASSERT_EQ(u.read_line(kLogUnit, line), ReadOutcome::done);
  EXPECT_EQ(line, "one");
  // After "one" is read, "two" is not overwritten; new records still go after it.
  u.line(kLogUnit, "three");
  u.line(kLogUnit, "four");
  u.rewind(kLogUnit);
  std::vector<std::string> all;
  while (u.read_line(kLogUnit, line) == ReadOutcome::done) all.push_back(line);
  EXPECT_EQ(all, (std::vector<std::string>{"one", "two", "three", "four"}));
  // A write after reading up to eof still appends.
  u.line(kLogUnit, "five");
  u.close(kLogUnit);
  EXPECT_EQ(slurp("log.txt"), "one\ntwo\nthree\nfour\nfive\n");
}

TEST_F(UnitsTest, OpeningAUnitThatHoldsAFileClosesAndKeepsIt) {
  Units u(con_);
  ASSERT_TRUE(u.create_fresh(kWorkUnit, "a.txt"));
  u.line(kWorkUnit, "kept");
  // Creating a file on a unit that is already open closes the earlier file first, and its contents
  // stay on disk.
  ASSERT_TRUE(u.create_fresh(kWorkUnit, "b.txt"));
  EXPECT_EQ(slurp("a.txt"), "kept\n");
  EXPECT_EQ(u.name(kWorkUnit), "b.txt");
  // A failed open leaves the unit closed.
  EXPECT_FALSE(u.open_existing(kDataUnit, "missing.txt"));
  EXPECT_FALSE(u.is_open(kDataUnit));
  u.line(kConsoleUnit, "to the console");
  EXPECT_EQ(con_.output(), "to the console\n");
}

TEST_F(UnitsTest, OutputsNeverReplaceProtectedFilesOrEarlierOutputs) {
  { std::ofstream("site.rwl") << "ring widths\n"; }
  Units u(con_);
  u.protect("site.rwl");
  // the same file however its name is written
  EXPECT_FALSE(u.create_output(kWorkUnit, "./sub/../site.rwl"));
  EXPECT_EQ(con_.output(), "\n *** output file ./sub/../site.rwl would replace site.rwl\n");
  EXPECT_EQ(slurp("site.rwl"), "ring widths\n");
  ASSERT_TRUE(u.create_output(kWorkUnit, "site_raw.txt"));
  u.close(kWorkUnit);
  // clash reports the earlier output that a new name would replace.
  EXPECT_EQ(u.clash("site_raw.txt"), "site_raw.txt");  // an earlier output of the run
  EXPECT_FALSE(u.create_output(kDetailUnit, "site_raw.txt"));
  // a deleted output may be made again (scratch files of a pass)
  ASSERT_TRUE(u.create_output(kWorkUnit, "index.tmp"));
  u.close(kWorkUnit, false);
  // An output deleted by close(…, false) no longer blocks its name.
  EXPECT_TRUE(u.create_output(kWorkUnit, "index.tmp"));
}

TEST(ConsoleTest, PromptsPausesStopsAndEndOfInput) {
  // The console answers from the two scripted lines, "12" and then an empty line.
  ScriptConsole con({"12", ""});
  // t45 places "==> " in columns 45 to 48, and '$' leaves the prompt without a line end.
  con.write(Format("(' number of series',t45,'==> ',$)"), {});
  std::string answer;
  ASSERT_TRUE(con.get_line(answer));
  EXPECT_EQ(answer, "12");
  EXPECT_EQ(con.output().substr(0, 48), " number of series                           ==> ");
  con.clear_output();
  // The pause uses up the scripted empty line.
  con.pause(" ");
  EXPECT_EQ(con.output(), "\n\n");  // an empty line, then the RETURN typed
  // At end of input, get_line returns false and empties the answer.
  EXPECT_FALSE(con.get_line(answer));  // end of input
  EXPECT_EQ(answer, "");
  con.clear_output();
  con.pause("press return");  // end of input does not hang a pause
  EXPECT_EQ(con.output(), "press return\n");
  try {
    // stop writes its message and throws ProgramStop with status 1.
    con.stop("fatal error in biwgt: n is zero or negative");
    FAIL();
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.status, 1);
  }
  EXPECT_NE(con.output().find("fatal error in biwgt"), std::string::npos);
}

}  // namespace
}  // namespace tovrin
