// Bad input and failing disks through the whole program: each case a small
// folder of files that once crashed the program, dated series wrongly, wrote
// without end or emptied a file of the user. Each must end with a clear
// message, the documented status, and every input file as it was.
#include <map>

#include "run_fixture.h"

namespace tovrin {
namespace {

// A Tucson ring-width series in thousandths (end mark -9999), a decade to a
// line, in the layout of its line years: 8-, 7- or 6-column identifiers.
std::string tucson(const std::string& id, int first, int n) {
  std::string s;
  char buf[32];
  for (int i = 0; i <= n;) {
    const int year = first + i;
    if (year >= -999)
      std::snprintf(buf, sizeof buf, "%-8.8s%4d", id.c_str(), year);
    else if (year >= -9999 && year != -1000)
      std::snprintf(buf, sizeof buf, "%-7.7s%5d", id.c_str(), year);
    else
      std::snprintf(buf, sizeof buf, "%-6.6s%6d", id.c_str(), year);
    s += buf;
    do {
      std::snprintf(buf, sizeof buf, "%6d", i == n ? -9999 : 500 + (i * 37) % 900);
      s += buf;
      ++i;
    } while (i <= n && (first + i) % 10 != 0);
    s += "\r\n";
  }
  return s;
}

// A compact header line: count, first year, name, exponent and format text.
std::string compact_head(int n, int first, const std::string& name, int e, const std::string& fmt) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%8d=n%8d=i %-47s%3d%s~ raw\n", n, first, name.c_str(), e, fmt.c_str());
  return buf;
}

struct Case {
  const char* name;
  std::map<std::string, std::string> files;  // data files and the list, as written
  std::string list;                          // the list's name
  int data_type = 1;                         // option 1
  int save_layout = 0;                       // option 18
  std::string log_line4;                     // replaces the option 4 line of every log when set
  std::string log_line13;                    // ... the option 13 line
  int status;
  std::vector<std::string> shown;            // console texts
  std::string short_save = "";               // a series save that must stay short
};

class BadInput : public RunTest {
 protected:
  void logs_for(const Case& c) {
    Commands cmd;
    ICommands t;
    menu_defaults(t, cmd.mask());
    t.data_type() = c.data_type;
    t.save_layout() = c.save_layout;
    int number = 0;
    for (const auto& [name, text] : c.files) {
      if (name == c.list) continue;
      write_log(name, ++number, t, cmd.mask_view());
      auto ls = lines(log_file_name(name));
      if (!c.log_line4.empty()) ls[5] = c.log_line4;
      if (!c.log_line13.empty()) ls[14] = c.log_line13;
      std::string all;
      for (const auto& l : ls) all += l + "\n";
      write(log_file_name(name), all);
    }
  }
};

TEST_F(BadInput, EachEndsWithAMessageAndNoInputChanged) {
  std::string nm046;
  {
    std::ifstream in(fs::path(TOVRIN_FIXTURES) / "nm046.rwl", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nm046 = ss.str();
  }
  // a letter in a value field of series 644021's line of 1850
  const std::size_t at = nm046.find("644021  1850");
  ASSERT_NE(at, std::string::npos);
  nm046.replace(at + 18, 4, "12a4");

  const std::vector<Case> cases = {
      // the span once started from 9999 / -9999: a series before -9999 overran the chronology
      {"FirstYearMinus99999", {{"neg.rwl", tucson("ABCDEF", -99999, 25)}, {"list.txt", "neg.rwl\n"}}, "list.txt",
       1, 0, "", "", 0, {"\n      1 series from -99999 to -99975      25 years\n"}},
      {"SixtyRingsFromMinus10100", {{"old.rwl", tucson("OLD01", -10100, 60)}, {"list.txt", "old.rwl\n"}},
       "list.txt", 1, 0, "", "", 0, {"\n      1 series from -10100 to -10041      60 years\n"}},
      // years no layout can write back
      {"CompactFromTheYear20000",
       {{"c.cd", compact_head(5, 20000, "C1", -2, "(20f4.0)") + " 100 120 130 140 150\n"}, {"list.txt", "c.cd\n"}},
       "list.txt", 4, 0, "", "", 1,
       {" *** series C1       runs from     20000 to     20004; years must lie within -99999 to 9999 ***\n"}},
      // an empty series from -9999999 once made the column saves ten million rows long
      {"EmptyCompactSeries",
       {{"e.cd", compact_head(0, -9999999, "E0", 0, "(80f1.0)") + compact_head(5, 1900, "C1", -2, "(20f4.0)") +
                     " 100 120 130 140 150\n"},
        {"list.txt", "e.cd\n"}},
       "list.txt", 4, 6, "", "", 0,
       {" *** series     1  E0       holds no values: left out ***\n",
        "\n      1 series from   1900 to   1904       5 years\n"},
       "e.cd_raw.txt"},
      // an exponent that makes every value infinite
      {"CompactInfiniteValues",
       {{"i.cd", compact_head(5, 1900, "C1", 60, "(20f4.0)") + " 100 120 130 140 150\n"}, {"list.txt", "i.cd\n"}},
       "list.txt", 4, 0, "", "", 1, {"i.cd line      2, series C1      : a value that is not a finite number ***"}},
      // log values no question takes, once an overflow in the percentage rules
      {"LogOption4Minus2147483648", {{"a.rwl", tucson("A01", 1900, 30)}, {"list.txt", "a.rwl\n"}}, "list.txt", 1, 0,
       "-2147483648 0 0", "", 1, {" *** error reading batch commands. re-run the\n"}},
      {"LogOption13Minus2147483648", {{"a.rwl", tucson("A01", 1900, 30)}, {"list.txt", "a.rwl\n"}}, "list.txt", 1,
       0, "", "-2147483648", 1, {" *** error reading batch commands. re-run the\n"}},
      // a folder in the list once ended in an internal error
      {"ListNamesAFolder", {{"list.txt", "sub\n"}}, "list.txt", 1, 0, "", "", 1,
       {" *** data file sub cannot be read: a folder\n"}},
      // the detail file of "a" would have replaced the listed data file a_detail.txt
      {"DetailFileNamesAListedFile",
       {{"a", tucson("A01", 1900, 30)}, {"a_detail.txt", tucson("B01", 1900, 30)}, {"list.txt", "a\na_detail.txt\n"}},
       "list.txt", 1, 0, "", "", 1, {" *** output file a_detail.txt would replace a_detail.txt\n"}},
      // a data or list file named like a run-wide file was once emptied at start-up
      {"DataFileNamedLikeARunWideFile", {{"crns_raw.txt", tucson("A01", 1900, 30)}, {"list.txt", "crns_raw.txt\n"}},
       "list.txt", 1, 0, "", "", 1, {" *** output file crns_raw.txt would replace crns_raw.txt\n"}},
      {"ListFileNamedLikeARunWideFile", {{"a.rwl", tucson("A01", 1900, 30)}, {"crns_std.txt", "a.rwl\n"}},
       "crns_std.txt", 1, 0, "", "", 1, {" *** output file crns_std.txt would replace crns_std.txt\n"}},
      // a letter in a value field once moved every later ring ten years earlier
      {"LetterInAValueField", {{"nm.rwl", nm046}, {"list.txt", "nm.rwl\n"}}, "list.txt", 1, 0, "", "", 0,
       {" *** nm.rwl line     37, series 644021  : fields do not read as numbers: line left out\n",
        "\n      8 series from   1681 to   1969     289 years\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [name, text] : c.files) write(name, text);
    if (std::string(c.name) == "ListNamesAFolder") fs::create_directories(dir_ / "sub");
    logs_for(c);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.is_regular_file()) before[e.path().filename().string()] = text(e.path().filename().string());

    EXPECT_EQ(run({"", c.list, "bad input", "y", ""}), c.status) << console_;
    for (const auto& s : c.shown) EXPECT_TRUE(shown(s)) << s << "\n" << console_;
    for (const auto& [name, content] : before) EXPECT_EQ(text(name), content) << name;
    // a column save: a title row and the five years of the series with values
    if (!c.short_save.empty()) {
      EXPECT_EQ(lines(c.short_save).size(), 6u);
    }
  }
}

// An output on a full device: the run stops with the file's name and status
// 1; it never reports a normal end.
TEST_F(BadInput, OutputOnAFullDisk) {
  write("a.rwl", tucson("A01", 1900, 30));
  write("list.txt", "a.rwl\n");
  Commands cmd;
  ICommands t;
  menu_defaults(t, cmd.mask());
  write_log("a.rwl", 1, t, cmd.mask_view());
  fs::create_symlink("/dev/full", dir_ / "a.rwl_out.txt");
  EXPECT_EQ(run({"", "list.txt", "full disk", "y", ""}), 1);
  EXPECT_TRUE(shown("\n *** cannot write file: a.rwl_out.txt\n")) << console_;
  EXPECT_FALSE(shown("end of run")) << console_;
  EXPECT_TRUE(fs::is_symlink(dir_ / "a.rwl_out.txt"));
}

}  // namespace
}  // namespace tovrin
