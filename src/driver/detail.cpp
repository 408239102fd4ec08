// The batch detail file: the per-series settings of a data file, written at
// the end of the data file and read back at its start in batch mode.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "driver/run.h"
#include "series/lines.h"
#include "series/text.h"

namespace tovrin {

namespace {

const Format kRecord("(i4,2x,a8,10i6)");
constexpr std::size_t kRecordLength = 74;  // a record ends with the last digit of cpa

// The values a detail record may hold, column by column (ify ... cpa).
bool record_in_range(const std::array<int32_t, 10>& row) {
  struct Range {
    int32_t lo, hi;
  };
  static constexpr Range kRanges[10] = {{kFirstYear, kLastYear}, {kFirstYear, kLastYear}, {0, 99999},
                                        {-99999, 99999}, {-99999, 99999}, {-99999, 99999}, {-99999, 99999},
                                        {0, 1},          {0, 1},          {0, 99999}};
  for (std::size_t c = 0; c < 10; ++c)
    if (row[c] < kRanges[c].lo || row[c] > kRanges[c].hi) return false;
  return row[0] <= row[1];
}

// A file name shown in a 40-column field (a longer one is shown whole).
std::string shown40(const std::string& name) {
  std::string s = name;
  if (s.size() < 40) s.resize(40, ' ');
  return s;
}

}  // namespace

int32_t read_detail(Run& run, const std::string& name) {
  static const Format kFailed(
      "(/1x,'*** batch detail data file either not found or'/1x,'*** error in reading in data. defaults are used.')");
  static const Format kOpened("(/1x,'batch detail file opened:  ',a)");
  static const Format kBadRecord(
      "(/1x,'*** ',a,' line',i7,': the detail record ',a/1x,'*** series',i5,' keeps the default settings')");
  static const Format kProcessed("(t2,'batch detail file processed: ',t35,a/)");
  Units& units = run.units;
  Console& con = units.console();
  run.detail_rows = 0;
  if (!units.open_existing(kWorkUnit, name)) {
    con.write(kFailed, {});
    return 0;
  }
  con.write(kOpened, {shown40(name)});
  units.write(kReportUnit, kProcessed, {shown40(name)});
  std::string line;
  for (int i = 0; i < 8; ++i) {
    if (units.read_line(kWorkUnit, line) != ReadOutcome::done) break;
  }
  // one record per row, in file order; a record with num 0 is the last; the
  // table has kMaxSeries rows, records beyond them are not read. A record
  // that is cut short, does not read or holds a value out of range is
  // refused, named: its row keeps the defaults and the reading goes on, so
  // that every later record stays with its series.
  int32_t rows = 0;
  for (int j = 1; j <= kMaxSeries; ++j) {
    if (units.read_line(kWorkUnit, line) != ReadOutcome::done) break;
    int32_t num = 0;
    Ident id;
    std::array<int32_t, 10> row{};
    OneLine src(line);
    const char* fault = nullptr;
    if (line.find_last_not_of(' ') == std::string::npos || line.find_last_not_of(' ') + 1 < kRecordLength)
      fault = "is cut short";
    else if (kRecord.read(src, {num, id, std::span<int32_t>(row)}) != ReadOutcome::done)
      fault = "does not read";
    else if (!record_in_range(row))
      fault = "holds a value out of range";
    rows = j;
    if (fault) {
      con.write(kBadRecord, {name, units.line_number(kWorkUnit), fault, j});
      continue;
    }
    run.tsi1.ident(j) = id;
    std::copy(row.begin(), row.end(), &run.tsi1.d(j, 1));
    if (num == 0) break;
  }
  units.close(kWorkUnit, true);
  // the rows as read, before the data-file reader drops the series switched off
  std::copy_n(run.tsi1.detail.begin(), std::size_t(rows) * 10, run.detail_in.begin());
  std::copy_n(run.tsi1.idents.begin(), rows, run.idents_in.begin());
  run.detail_rows = rows;
  return rows;
}

void write_detail(Run& run) {
  static const Format kLegend(
      "(1x,'num = number of series',t37,'ident = series identification'/1x,'ify = first year of time "
      "series',t39,'ily = last year of time series'/1x,'yfp = years from pith for rcs',t39,'itn = transform "
      "(>3 = power*1000)'/1x,'idt = series detrending options',t39,'ips = series ar model order options'/1x,'isb "
      "= stabilize variance options',t39,'icu = use (1) or do not use (0)'/1x,'ics = save (1) or do not save "
      "(0)',t39,'cpa = common period analysis series'/19x,'-- do not delete these lines --')");
  static const Format kTitles("(' num  ident      ify   ily   yfp   itn   ','idt   ips   isb   icu   ics   cpa')");
  static const Format kSaved("(/1x,'batch detail file saved: ',a)");
  Units& units = run.units;
  Tsi1& t = run.tsi1;
  const std::string name = base_name(run.cmd.name_view()) + "_detail.txt";
  // the data file's own detail file may be replaced, never another input
  if (!units.create_output(kDetailUnit, name, true)) units.console().stop(" *** cannot create the file " + name);
  units.write(kDetailUnit, kLegend, {});
  units.write(kDetailUnit, kTitles, {});

  // Every series of the data file keeps its position: a series the batch
  // detail file switched off (icu other than 1) was not read, and its record
  // is written back as it was read, so that the next run gives every other
  // series its own settings.
  const int32_t rows = run.detail_rows;
  auto used_at = [&](int32_t p) { return p > rows || run.detail_in[std::size_t(p - 1) * 10 + (icu - 1)] == 1; };
  int32_t kept = 0;
  for (int32_t p = 1; p <= kMaxSeries; ++p) {
    if (used_at(p)) {
      if (kept == t.nc) break;
      const int32_t j = ++kept;
      // first differences advanced the first years of the series they
      // differenced (once a pass); the file gives them back as read
      if (run.first_differenced) t.d(j, ify) = run.first_read[std::size_t(j - 1)];
      units.write(kDetailUnit, kRecord, {p, t.ident(j), std::span<const int32_t>(&t.d(j, 1), 10)});
    } else {
      units.write(kDetailUnit, kRecord,
                  {p, run.idents_in[std::size_t(p - 1)],
                   std::span<const int32_t>(&run.detail_in[std::size_t(p - 1) * 10], 10)});
    }
  }
  units.close(kDetailUnit, true);
  units.console().write(kSaved, {shown40(name)});
}

}  // namespace tovrin
