// Pith offsets: from the batch detail table, or from a pith offset file that
// the user names, lists, may reformat, and reads.
#include "detrend/pith.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "options/help.h"
#include "series/ask.h"
#include "series/fmt.h"
#include "series/text.h"

namespace tovrin {

namespace {

// A text with its trailing blanks removed.
std::string trim(std::string_view s) {
  int32_t used = 0;
  csr(s, used, 2);
  return std::string(s.substr(0, std::size_t(used)));
}

// Writes the offsets in blocks of eight series, a line of idents with the offsets beneath it; nc =
// 19 gives blocks of 8, 8 and 3.
void listing(const int32_t* pith, const Tsi1& t, Units& units) {
  static const Format kIds{"('  id: ',8(1x,a8))"};
  static const Format kOffsets{"(3x,8i9)"};
  for (int32_t j0 = 0; j0 < t.nc; j0 += 8) {
    const std::size_t k = std::size_t(std::min(8, t.nc - j0));
    units.write(kReportUnit, kIds, {std::span<const Ident>(t.idents.data() + j0, k)});
    units.write(kReportUnit, kOffsets, {std::span<const int32_t>(pith + j0, k)});
  }
}

// Reformat the file open on the work unit: after the three questions the
// values are taken from the file, then the user's file is renamed to
// "<name>_save" (kept as it was, byte for byte), and the file of the user's
// name is written anew with value j of each record (less 1 for first cambial
// ages) "(i5)" a line. Records that do not hold k integers are passed over.
// A dialogue left before the values are written leaves the file as it was.
void reformat(const std::string& name, Units& units) {
  static const Format kColumns{"(1x,'how many columns in file',t45,'==> ',$)"};
  static const Format kWhich{"(1x,'which column has the pith offset data?',t45,'==> ',$)"};
  static const Format kKind{
      "(1x,'is each listed pith offset value the'/1x,'      number of years missing         (1)'"
      "/1x,'              or the'/1x,'  first cambial age year present?     (2)',t45,'==> ',$)"};
  static const Format kDone{"(/1x,'reformatted pith offset data: ',i5,' values'/)"};
  static const Format kFree{"(1x,'  *** read them in free format mode ***')"};
  static const Format kValue{"(i5)"};
  static const Format kCannot{"(/1x,'*** the file is not reformatted: ',a,' would replace ',a)"};
  static const Format kNoRename{"(/1x,'*** the file is not reformatted: it cannot be renamed to ',a)"};
  Console& con = units.console();
  const std::string save = name + "_save";
  // Both the save name and the user's name are checked with units.clash before any question is
  // asked; a non-empty answer names the file it would replace, and the reformat stops with the
  // file left as it is.
  for (const std::string& n : {save, name}) {
    const std::string other = units.clash(n);
    if (other.empty()) continue;
    con.write(kCannot, {n, other});
    return;
  }

  int32_t k = 0;
  // Each question repeats until its answer is in range: 1 to 1000 columns, a column among those,
  // and a kind of 1 or 2.
  do k = ask_int(con, &kColumns);
  while (k < 1 || k > 1000);
  con.write(kWhich, {});
  int32_t j = 0;
  do j = ask_int(con, nullptr);
  while (j < 1 || j > k);
  int32_t kind = 0;
  do kind = ask_int(con, &kKind);
  while (kind != 1 && kind != 2);

  std::vector<int32_t> values(std::size_t(k), 0), offsets;
  std::string line;
  units.rewind(kWorkUnit);
  // Reads every record from the start of the file, skipping any that does not read k integers;
  // from the rest it keeps column j, less 1 for kind 2, so a first cambial age of 12 becomes an
  // offset of 11.
  while (units.read_line(kWorkUnit, line) == ReadOutcome::done) {
    if (read_ints(line, values) != ReadOutcome::done) continue;
    offsets.push_back(values[std::size_t(j - 1)] - (kind - 1));
  }

  // The work unit is closed before the rename; when the rename fails, the file is reopened under
  // its own name so the caller can still read it unchanged.
  units.close(kWorkUnit, true);
  if (std::rename(name.c_str(), save.c_str()) != 0) {
    con.write(kNoRename, {save});
    units.open_existing(kWorkUnit, name);
    return;
  }
  // The save name goes to units.protect; if the new file cannot be created, the save file is
  // renamed back and reopened, which again leaves the caller with the file as it was.
  units.protect(save);
  if (!units.create_output(kWorkUnit, name)) {
    std::rename(save.c_str(), name.c_str());
    units.open_existing(kWorkUnit, name);
    return;
  }
  for (const int32_t v : offsets) units.write(kWorkUnit, kValue, {v});
  con.write(kDone, {int32_t(offsets.size())});
  con.write(kFree, {});
  // The caller reads the rewritten file, one value per line, from its first record.
  units.rewind(kWorkUnit);
}

// The reading format: "*" for free form, else a format text typed by the
// user; h shows the file again.
std::optional<Format> data_format(Units& units) {
  static const Format kPrompt{"(1x,'data format (h to help, <ret> = free form)',t45,'==> ',$)"};
  static const Format kBad{"(1x,'*** not a format text with a number field: ',a)"};
  Console& con = units.console();
  for (;;) {
    con.write(kPrompt, {});
    const std::string line = answer_line(con).substr(0, 40);
    // An empty answer, or one that starts with a blank, means free form and returns no format;
    // only the first 40 characters count.
    if (line.empty() || line[0] == ' ') return std::nullopt;
    if (line[0] == 'h' || line[0] == 'H') {
      snoop(units, kWorkUnit);
      continue;
    }
    std::string error;
    std::optional<Format> f = Format::parse(trim(line), &error);
    // A text that parses but has no data descriptor could read no number, so it is refused and the
    // question is asked again.
    if (f && f->has_data_descriptor()) return f;
    con.write(kBad, {trim(line)});
  }
}

// Why a pith offset file was refused: the line and what is wrong with it.
void refuse(Console& con, int32_t line, const std::string& why) {
  static const Format kRefused{"(/1x,'*** rcs pith offset file refused, line',i5,': ',a)"};
  con.write(kRefused, {line, why});
}

// Read the offsets of the file open on the work unit. True when the file
// holds nc good offsets; false when it was refused (the name is asked again).
bool read_offsets(int32_t* pith, const Tsi1& t, const std::optional<Format>& fmt, Units& units) {
  static const Format kTitle{"(/1x,'*** pith offset title:'/1x,a40)"};
  static const Format kError{"(/1x,'*** error reading rcs pith offset file')"};
  static const Format kErrorLine{"(1x,'*** error in line number: ',i4)"};
  static const Format kRead{"(/1x,'pith offset values read: ',i5)"};
  static const Format kCount{"(/1x,'*** pith offset values read .ne. ','number of series. oops!')"};
  Console& con = units.console();
  std::vector<int32_t> values, lines;
  int32_t errors = 0, number = 0;
  std::string line;
  while (units.read_line(kWorkUnit, line) == ReadOutcome::done) {
    ++number;
    int32_t v = 0;
    ReadOutcome r;
    // Without a format each line is read freely for one integer; with a format, the line is read
    // through it as a single record.
    if (!fmt) {
      // free form: a blank record holds no value
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      r = read_ints(line, std::span<int32_t>(&v, 1));
    } else {
      StringLines one(line);
      r = fmt->read(one, {v});
    }
    if (r == ReadOutcome::done) {
      // A negative offset refuses the whole file, so pith_offsets asks for another name instead of
      // stopping.
      if (v < 0) {
        refuse(con, number, "offset " + std::to_string(v) + " is below 0");
        return false;
      }
      values.push_back(v);
      lines.push_back(number);
      continue;
    }
    // The first line that cannot be read is taken as the file's title and shown; a second such
    // line closes the file and stops the program with status 1.
    if (++errors == 1) {
      Field<85> title;
      title.set(line);
      con.write(kTitle, {title});
      continue;
    }
    con.write(kError, {});
    con.write(kErrorLine, {int32_t(values.size())});
    units.close(kWorkUnit, true);
    con.pause(" ");
    con.stop("", 1);
  }
  const int32_t count = int32_t(values.size());
  con.write(kRead, {count});
  // A count that differs from the number of series stops the program instead of asking for another
  // file.
  if (count != t.nc) {
    con.write(kCount, {});
    con.pause(" ");
    con.stop("", 1);
  }
  std::copy(values.begin(), values.end(), pith);
  // The offsets go into pith before this check because aged_overflow reads them from there; lines
  // maps series j to the file line of its offset for the message.
  if (const int32_t j = aged_overflow(pith, t); j > 0) {
    refuse(con, lines[std::size_t(j - 1)],
           "series " + std::string(t.ident(j).view()) + " aged by its offset ends beyond row " +
               std::to_string(kMaxYears));
    return false;
  }
  return true;
}

}  // namespace

// Ages each series relative to the smallest offset, so series j ends at row pith - min + length;
// offsets 5 and 2 with lengths 300 and 100 give ends 303 and 100. Returns the first j past
// kMaxYears, or 0 when none is.
int32_t aged_overflow(const int32_t* pith, const Tsi1& t) {
  if (t.nc < 1) return 0;
  const int32_t m = *std::min_element(pith, pith + t.nc);
  for (int32_t j = 1; j <= t.nc; ++j) {
    // 64-bit arithmetic keeps a very large offset from wrapping the sum.
    const int64_t end = int64_t(pith[j - 1]) - m + (t.d(j, ily) - t.d(j, ify) + 1);
    if (end > kMaxYears) return j;
  }
  return 0;
}

// In batch mode the offsets come from each series' yfp detail entry; otherwise the user names
// files until one is read, or answers blank or 0 to keep every offset at 0.
void pith_offsets(int32_t* pith, const Tsi1& t, bool batch, int32_t printout, Units& units) {
  static const Format kOpen{"(/1x,'open rcs pith offset file:')"};
  static const Format kName{"(1x,'file name (/ to exit, 0 = none)',t45,'==> ',$)"};
  static const Format kCannotOpen{"(/1x,'*** error opening rcs pith offset file: ',a)"};
  static const Format kReformat{
      "(/1x,'reformat the data? this act might be useful if the'/1x,"
      "'pith offset data are stored columnwise, are in some '/1x,"
      "'column other than column #1, and are left-justified'/1x,"
      "'in that column. in this case, you can not use either'/1x,"
      "'the formated or free format read option. also, if'/1x,"
      "'your data are in the form of the number of the first'/1x,"
      "'cambial age years present, you will want to reformat'/1x,"
      "'the data as well because the program assumes that'/1x,"
      "'the pith offset data are the number of years missing.'/1x,"
      "'in any case, do not worry about doing this. if you'/1x,"
      "'reformat the data, your original file will be saved.'//1x,"
      "'so, again, reformat the data? y/<n>',t45,'==> ',$)"};
  static const Format kProcessed{"(/9x,'rcs pith offset file processed:  ',a30/)"};
  static const Format kBatch{"(/t17,'rcs pith offset data read in from ','batch detail file'/)"};
  static const Format kZero{"(20x,'***   all pith offset data are zero   ***')"};
  static const Format kTooOld{"(/1x,'*** series ',a8,' aged by its pith offset ends beyond row',i6)"};
  Console& con = units.console();
  const int32_t nc = t.nc;

  if (batch) {
    int64_t sum = 0;
    // The sum only chooses between the all-zero message and the listing, with a sum below 1 giving
    // the message; a series that does not fit once aged stops the run.
    for (int32_t j = 1; j <= nc; ++j) sum += pith[j - 1] = t.d(j, yfp);
    if (const int32_t j = aged_overflow(pith, t); j > 0) {
      con.write(kTooOld, {t.ident(j), kMaxYears});
      con.stop("", 1);
    }
    if (printout > 1) {
      units.write(kReportUnit, kBatch, {});
      if (sum < 1)
        units.write(kReportUnit, kZero, {});
      else
        listing(pith, t, units);
    }
    return;
  }

  // Offsets start at 0, so leaving by a blank or 0 answer gives no series an offset.
  std::fill(pith, pith + nc, 0);
  for (;;) {
    con.write(kOpen, {});
    con.write(kName, {});
    Field<40> name40;
    name40.set(answer_line_stop(con));
    if (name40[1] == ' ' || name40[1] == '0') return;
    const std::string name = trim(name40.view());
    if (!units.open_existing(kWorkUnit, name)) {
      con.write(kCannotOpen, {name});
      continue;
    }
    // The file is shown, with help first and then snoop, before the reformat question; snoop
    // rewinds it, and h at the format question shows it again.
    helpm(8, con);
    snoop(units, kWorkUnit);
    con.write(kReformat, {});
    if (answer_yes(con)) reformat(name, units);
    const std::optional<Format> fmt = data_format(units);
    units.rewind(kWorkUnit);
    // A refused file is closed and the offsets are zeroed before the name is asked again, so none
    // of its values remain.
    if (!read_offsets(pith, t, fmt, units)) {
      units.close(kWorkUnit, true);
      std::fill(pith, pith + nc, 0);
      continue;
    }
    if (printout > 1) {
      units.write(kReportUnit, kProcessed, {name40});
      listing(pith, t, units);
    }
    units.close(kWorkUnit, true);
    return;
  }
}

// Shows the file five numbered lines at a time; 'e' reads on to the end and shows only the last
// five lines, and 'm' returns at once. Every way out rewinds the unit, so the caller reads from
// the first line.
void snoop(Units& units, int unit) {
  static const Format kHead{"(/1x,'snooping in the data file ','(first 80 characters/line):')"};
  static const Format kRuler{
      "(5x,'.........1.........2.........3.........4.....','....5.........6.........7.........8')"};
  static const Format kLine{"(1x,i3,1x,a)"};
  static const Format kMore{"(/1x,'more <ret>, read to end <e>, ','return to main program <m> ',$)"};
  static const Format kLast{"(/1x,'last 5 lines in file (first 80 characters):')"};
  static const Format kEndQuick{"(/1x,'end-of-snoop: ',i5,' lines read')"};
  static const Format kEnd{"(/1x,'end-of-snoop: ',i5,' lines read'/)"};
  static const Format kAgain{"(1x,'more <ret> or return to main program <m> ',$)"};
  Console& con = units.console();

  // a line as shown: its first 80 characters, TABs as blanks
  auto shown = [](const std::string& line) {
    Field<80> f;
    f.set(line);
    std::replace(f.c.begin(), f.c.end(), '\t', ' ');
    return f;
  };
  // the first character typed; 'm' at end of input
  auto choice = [&](const Format& prompt) {
    con.write(prompt, {});
    return answer_char(con, 'm');
  };

  units.rewind(unit);
  con.write(kHead, {});
  con.write(kRuler, {});
  for (;;) {
    int32_t count = 0;
    std::array<std::string, 5> last;  // the last five lines read
    std::string line;
    bool to_end = false;
    while (units.read_line(unit, line) == ReadOutcome::done) {
      last[std::size_t(count % 5)] = line;
      ++count;
      if (to_end) continue;
      con.write(kLine, {count, shown(line)});
      if (count % 5 != 0) continue;
      const char c = choice(kMore);
      if (c == 'e' || c == 'E') {
        to_end = true;
      } else if (c == 'm' || c == 'M') {
        units.rewind(unit);
        con.write(kEndQuick, {count});
        return;
      } else {
        con.write(kRuler, {});
      }
    }
    if (to_end) {
      con.write(kLast, {});
      con.write(kRuler, {});
      // Starting from max(count-4, 1) means a file of fewer than five lines shows all of its
      // lines.
      for (int32_t k = std::max(count - 4, 1); k <= count; ++k)
        con.write(kLine, {k, shown(last[std::size_t((k - 1) % 5)])});
    }
    units.rewind(unit);
    con.write(kEnd, {count});
    // Any answer but 'm' shows the file again from its first line.
    const char c = choice(kAgain);
    if (c == 'm' || c == 'M') return;
  }
}

}  // namespace tovrin
