// Interactive mode through the real program: from the first prompt through
// the options menu to log files that the data-file loop then reads.
#include "driver/run_fixture.h"

namespace tovrin {
namespace {

using InteractiveRun = RunTest;

TEST_F(InteractiveRun, MenuOnceForTwoFilesThenProcessed) {
  copy_fixture("nm046.rwl", "nm046.rwl");
  copy_fixture("nm046.rwl", "second.txt");
  write("list.txt", "nm046.rwl\nsecond.txt\n");
  // start, list, title, interactive, same commands; menu: printout 1, common
  // period 1950-2000, help at option 19 then 2; continue; RETURN at the end
  EXPECT_EQ(run({"", "list.txt", "site test run", "n", "", "17", "1", "14", "1950", "2000", "19", "h", "2", "",
                 "", ""}),
            0)
      << console_;
  EXPECT_EQ(count_shown("tovrin run time menu"), 4);
  EXPECT_TRUE(shown("\n high-resolution summary plots of tree-ring data.\n"));
  EXPECT_TRUE(shown("\n    2  batch command files created\n"));

  const auto first = lines("nm046.rwl_log.txt"), second = lines("second_log.txt");
  ASSERT_EQ(first.size(), 24u);
  ASSERT_EQ(second.size(), 24u);
  EXPECT_EQ(first[0], "data file #  1  --  nm046.rwl" + std::string(31, ' '));
  EXPECT_EQ(second[0], "data file #  2  --  second.txt" + std::string(30, ' '));
  for (std::size_t i = 1; i < 24; ++i) EXPECT_EQ(first[i], second[i]) << i;
  // numbers in columns 1-19, the description from column 20
  EXPECT_EQ(first[14], "1950  2000" + std::string(9, ' ') + "!first and last years of common period" +
                           std::string(12, ' '));
  EXPECT_EQ(first[17], "1" + std::string(18, ' ') + "!summary statistics of ensemble printed" + std::string(11, ' '));
  EXPECT_EQ(first[19], "2" + std::string(18, ' ') + "!mean chronology plots" + std::string(28, ' '));

  // both data files were processed with these options
  for (const char* out : {"nm046.rwl_out.txt", "second_out.txt"}) {
    const std::string report = text(out);
    EXPECT_NE(report.find("!summary statistics of ensemble printed"), std::string::npos) << out;
    EXPECT_NE(report.find("!first and last years of common period"), std::string::npos) << out;
  }
  EXPECT_TRUE(shown(" |====== tovrin: end of run ======|"));
}

TEST_F(InteractiveRun, MenuForEachFileAndStopAfterTheLogFiles) {
  copy_fixture("nm046.rwl", "a.rwl");
  copy_fixture("nm046.rwl", "b.rwl");
  write("list.txt", "a.rwl\nb.rwl\n");
  // different commands: option 7 for the first file only; "n" at the continue
  // question keeps the log files for a later batch run
  EXPECT_EQ(run({"", "list.txt", "title", "n", "n", "7", "3", "", "", "n"}), 0) << console_;
  EXPECT_EQ(count_shown("tovrin run time menu"), 3);
  EXPECT_EQ(lines("a.rwl_log.txt")[7], "3" + std::string(18, ' ') + "!interactive gap and detrend" +
                                           std::string(22, ' '));
  EXPECT_EQ(lines("b.rwl_log.txt")[7], "0" + std::string(18, ' ') + "!no interactive detrending" +
                                           std::string(24, ' '));
  EXPECT_FALSE(exists("a.rwl_out.txt"));

  // a log file that would replace a listed data file: refused before any menu
  write("list.txt", "c.txt\nc_log.txt\n");
  write("c_log.txt", "ring widths\n");
  EXPECT_EQ(run({"", "list.txt", "title", "n", "", "never read"}), 1);
  EXPECT_FALSE(shown("tovrin run time menu"));
  EXPECT_TRUE(shown(" *** would replace data file #2 c_log.txt.\n"));
  EXPECT_EQ(text("c_log.txt"), "ring widths\n");
}

}  // namespace
}  // namespace tovrin
