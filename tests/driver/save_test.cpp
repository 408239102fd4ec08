// The series save after a stage: file name, header lines with the stage's
// tag in its own columns, the title blanked for the index stages, no file
// when option 18 is 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "driver/stages.h"
#include "driver_state.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

struct Save : DriverState {
  void SetUp() override {
    DriverState::SetUp();
    cmd.set_name((dir / "abc.txt").string());
    // one series of three years, 1.5, 2.25, 3.0 from 1901
    tsi1->nc = 1;
    tsi1->d(1, ify) = 1901, tsi1->d(1, ily) = 1903, tsi1->d(1, ics) = 1;
    tsi1->d(2, ify) = 1901, tsi1->d(2, ily) = 1903;
    tsi1->ident(1).set("ABC01");
    tsi1->at(1, 1) = 1.5f, tsi1->at(2, 1) = 2.25f, tsi1->at(3, 1) = 3.0f;
    for (auto& h : run.header_copy) h.set(std::string(85, 'X'));
    run.data_title.set(std::string(85, 'T'));
  }
  void layout(int k) { icom.save_layout() = k, run.snap.save_layout() = k; }
  std::vector<std::string> lines(const std::string& name) const {
    std::ifstream in(dir / name);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

TEST_F(Save, TagsGoIntoTheirOwnColumns) {
  layout(1);
  const std::string x80(80, 'X'), x79(79, 'X');
  struct Case {
    SaveStage stage;
    const char* file;
    std::string header;     // each of the three lines after the save
    bool title_blanked;
  };
  // one after the other: each tag overwrites its own columns only
  const std::vector<Case> cases = {
      {kSaveRaw, "abc_raw.txt", x80 + "  raw", false},
      {kSaveInd1, "abc_ind1.txt", x79 + " ind1 ", true},
      {kSaveTrn, "abc_trn.txt", x79 + "   trn", true},  // the title stays blanked from before
      {kSaveRcsInd2, "abc_rcs_ind2.txt", x79 + "  rcs ", true},
      {kSaveEndoOuts, "abc_endo_outs.txt", x79 + "  eout", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    series_save(run, c.stage);
    const auto l = lines(c.file);
    ASSERT_GE(l.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l[std::size_t(i)], c.header);
    EXPECT_EQ(l[3].substr(0, 12), "ABC01   1901");
    EXPECT_EQ(run.data_title.view().substr(72), c.title_blanked ? std::string(13, ' ') : std::string(13, 'T'));
  }
}

TEST_F(Save, ColumnLayoutsHaveNoHeaderLinesAndZeroSavesNothing) {
  layout(6);
  series_save(run, kSaveRes);
  // the years in six columns, a TAB, the value with four decimals in eight
  EXPECT_EQ(lines("abc_res.txt"), (std::vector<std::string>{" year\tABC01   ", "  1901\t  1.5000", "  1902\t  2.2500",
                                                              "  1903\t  3.0000"}));
  EXPECT_EQ(run.header_copy[0].view(), std::string(85, 'X'));  // no tag without header lines
  layout(0);
  series_save(run, kSaveGap);
  EXPECT_FALSE(fs::exists(dir / "abc_gap.txt"));
}

}  // namespace
}  // namespace tovrin
