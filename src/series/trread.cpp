// The data-file reader and its scan for missing values.
#include "series/trread.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "series/compact.h"
#include "series/counted.h"
#include "series/lines.h"
#include "series/rinfrn.h"
#include "series/stats.h"
#include "series/summary.h"
#include "series/text.h"
#include "series/trrw.h"

namespace tovrin {

namespace {

const Format kReadHead{"(/t2,'|------------------- tree-ring series read ','in for processing ------------------|')"};
const Format kHeaderLinesHead{"(/2x,'data header lines:')"};
const Format kHeaderLine{"(2x,a)"};
const Format kTooLong{"(/t2,'*** series read in exceeds maximum allowable ','length: ',a8,2x,i5,' > ',i5,' max ***')"};
const Format kTooMany{"(/t2,'*** number of series exceeds maximum allowed: ',i4,' max ***')"};
const Format kGapHead{"(/t2,'|------------ series gaps found ','based on any negative number found ------------|')"};
const Format kGapTransformed{"(t2,'      *** when data are transformed, ','zeros are also treated as missing ***')"};
const Format kGapColumns{"(/t2,'       series      ident      ','results of scans for gaps or missing values')"};
const Format kNoGaps{"(/28x,'--- no gaps in data found ---')"};
const Format kStatsHead{"(/t2,'|------------------ statistics of ','raw tree-ring measurements ------------------|')"};
const Format kStatsColumns{"(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')"};
const Format kStatsLine{"(t2,i5,3x,a7,i6,2i7,2f8.3,3f7.3,f8.3)"};
const Format kCountCon{"(/1x,i6,' series from',i7,' to',i7,i8,' years')"};
const Format kCountReport{"(/t8,'number of series read in: ',i4,'   from',i7,'  to',i7,i8,' years')"};
const Format kSummaryHead{"(/t2,'|---------------- summary of raw tree-ring ','series statistics ------------------|'/)"};
const Format kSpanTooLong{"(/t2,'*** total series length exceeds maximum ','allowable length: ',i6,' > ',i6,' max ***')"};
const Format kSpanSeries{"(t2,'*** series ',a8,' (',i6,' to',i6,') makes the span',i7,' to',i6,' ***')"};
const Format kYearsOut{"(/t2,'*** series ',a8,' runs from',i10,' to',i10,'; years must lie within',i7,' to',i5,' ***')"};
const Format kAgain{"(1x,'*** ',a,' line',i7,', series ',a8,': identifier met again after its series ended')"};
const Format kNotFinite{"(/1x,'*** ',a,' line',i7,', series ',a8,': a value that is not a finite number ***')"};
const Format kEmpty{"(/t2,'*** series ',i5,2x,a8,' holds no values: left out ***')"};
const Format kMiaLine{"(i12,7x,a8,7x,'missing values found:',i4,' in',i4,' gaps')"};
const Format kMiaGaps{"((13x,'/',4(i5,1x,i5,' /')))"};
const Format kMiaRule{"(7x,68('-'))"};

enum class Reader { mr, ir, cr, cd };

Reader reader_of(std::string_view code) {
  std::string c;
  for (char ch : code) c.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  if (c == "ir") return Reader::ir;
  if (c == "cr") return Reader::cr;
  if (c == "cd") return Reader::cd;
  return Reader::mr;
}

// A series kept: its years must be writable in every year field of the
// written layouts, and the span with it must fit the capacity. Widens the
// span [first_all, last_all] (set by the first series) or stops the program.
void check_years(const Ident& id, int32_t first, int32_t n, bool first_series, int32_t& first_all,
                 int32_t& last_all, Console& con) {
  const int64_t last = int64_t(first) + n - 1;
  if (first < kFirstYear || last > kLastYear) {
    con.write(kYearsOut, {id, first, int32_t(std::min<int64_t>(last, INT32_MAX)), kFirstYear, kLastYear});
    con.pause("");
    con.stop("");
  }
  const int32_t lo = first_series ? first : std::min(first_all, first);
  const int32_t hi = first_series ? int32_t(last) : std::max(last_all, int32_t(last));
  if (hi - lo + 1 > kMaxYears) {
    con.write(kSpanTooLong, {hi - lo + 1, kMaxYears});
    con.write(kSpanSeries, {id, first, int32_t(last), lo, hi});
    con.pause("");
    con.stop("");
  }
  first_all = lo;
  last_all = hi;
}

// A data file being read: where its series go, the series just read, and
// what carries from one series to the next.
struct DataFile {
  Tsi1& tsi1;
  SeriesStats& stats;
  std::span<char> title;  // the caller's title of the data
  Units& units;
  Commands& cmd;
  Reader reader;
  bool batch;
  int32_t transformation;
  TucsonSeries series;       // the series just read, in the scratch
  std::span<int32_t> ints;   // the scratch integers: depths, then the gap mask
  Field<80> reader_title{};  // the title the reader met in front of a series
  TucsonFile file;           // the data unit and its series counter
  // Series that held no values take no file position; the reader's own
  // counter runs on, so that the header lines read before such a series are
  // kept. The title met in front of it stands for the series that follows.
  int32_t empties = 0;
  Field<80> held_title{};
  std::set<std::string> seen{};       // identifiers of the series read
  int32_t first_all = 0, last_all = 0;  // the span: first and last years of the series kept
  DataFileRead result{};
};

// The next series of the file with the reader of the input code.
void read_next(DataFile& f) {
  TucsonSeries& s = f.series;
  s.id.set(f.reader == Reader::ir ? "********" : "");
  s.first_year = 0;
  s.count = 0;
  switch (f.reader) {
    case Reader::mr:
    case Reader::ir:
      trrw(s, f.file, f.reader == Reader::ir ? "ir" : "mr", "   ");
      break;
    case Reader::cr:
      rinfrn(s.id, s.first_year, s.count, s.values, f.ints, f.file.counter, f.units, kDataUnit,
             f.reader_title.span());
      break;
    case Reader::cd:
      cdf(s.id, s.values, s.first_year, s.count, f.file.counter, f.units, kDataUnit, f.reader_title.span());
      break;
  }
  if (f.reader == Reader::mr && f.file.counter == 1) {
    f.units.write(kReportUnit, kHeaderLinesHead, {});
    for (const auto& h : f.cmd.header)
      if (h.view().substr(0, 6) != "      ") f.units.write(kReportUnit, kHeaderLine, {h});
  }
}

// A header with no values (or a series cut off by the end of the file): it
// takes no file position, so detail records stay with their series.
void empty_series(DataFile& f, int32_t position) {
  f.units.write(kReportUnit, kEmpty, {position, f.series.id});
  f.units.console().write(kEmpty, {position, f.series.id});
  ++f.empties;
  if (f.tsi1.nc == 0 && !all_blank(f.reader_title.view())) f.held_title = f.reader_title;
}

// Every series of the file, kept or not: within the capacity, no value beyond
// the reals, no identifier twice.
void check_series(DataFile& f, int32_t position) {
  Units& units = f.units;
  Console& con = units.console();
  const TucsonSeries& s = f.series;
  const int32_t n = s.count;
  if (n > kMaxYears) {
    con.fatal(kTooLong, {s.id, n, kMaxYears});
  }
  if (position > kMaxSeries) {
    con.fatal(kTooMany, {kMaxSeries});
  }
  const auto stored = std::min(n, kMaxYears);
  if (!std::all_of(s.values.begin(), s.values.begin() + stored, [](float v) { return std::isfinite(v); })) {
    con.write(kNotFinite, {units.name(kDataUnit), units.line_number(kDataUnit), s.id});
    con.pause("");
    con.stop("");
  }
  if (!f.seen.insert(std::string(s.id.view())).second) {
    units.write(kReportUnit, kAgain, {units.name(kDataUnit), units.line_number(kDataUnit), s.id});
    con.write(kAgain, {units.name(kDataUnit), units.line_number(kDataUnit), s.id});
  }
}

// The first series kept: the title of the data and the heading of the gap report.
void first_kept(DataFile& f) {
  if (all_blank(f.reader_title.view())) f.reader_title = f.held_title;
  blank(f.title);
  std::copy_n(f.reader_title.c.begin(), std::min<std::size_t>(80, f.title.size()), f.title.begin());
  f.units.write(kReportUnit, kGapHead, {});
  if (f.transformation > 0) f.units.write(kReportUnit, kGapTransformed, {});
  f.units.write(kReportUnit, kGapColumns, {});
}

// A series kept from its file position: its years, identifier and values into
// the store, its gaps reported, its statistics into the table.
void keep_series(DataFile& f, int32_t position) {
  Tsi1& tsi1 = f.tsi1;
  const TucsonSeries& s = f.series;
  const int32_t first = s.first_year, n = s.count;
  check_years(s.id, first, n, tsi1.nc == 0, f.first_all, f.last_all, f.units.console());

  const int32_t j = ++tsi1.nc;
  tsi1.d(j, ify) = first;
  tsi1.d(j, ily) = first + n - 1;
  tsi1.ident(j) = s.id;
  if (f.batch && position != j)
    for (int col = yfp; col <= ics; ++col) tsi1.d(j, col) = tsi1.d(position, col);

  if (j == 1) first_kept(f);
  const float* work = s.values.data();
  int32_t* mask = f.ints.data();
  const int32_t missing =
      mia(counted(work, n), s.id, j, counted(mask, n), first, f.transformation, f.units, kReportUnit);
  if (missing > 0) ++f.result.gap_series;
  // the column: the values from row 1, missing in every row after them
  float* column = tsi1.series(j);
  std::copy_n(work, n, column);
  std::fill(column + n, column + kMaxYears, kMissing);
  const Moments mo = moment1(counted(work, n), counted(mask, n));
  const float row[7] = {static_cast<float>(n - missing), mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1};
  for (int k = 1; k <= 7; ++k) f.stats.at(j, k) = row[k - 1];
}

// After the last series: the span, the statistics of every series (option
// 17 above 1), the counts, and the summary of the statistics.
void finish(DataFile& f, const ICommands& ic) {
  Tsi1& tsi1 = f.tsi1;
  SeriesStats& stats = f.stats;
  Units& units = f.units;
  Console& con = units.console();
  const int rep = kReportUnit;
  const int32_t nc = tsi1.nc;
  if (nc < 1) {
    con.line(" *** nc .le. 0 after reading tree-ring data");
    con.fatal();
  }
  if (f.result.gap_series == 0) units.write(rep, kNoGaps, {});
  const int32_t first_all = f.first_all, last_all = f.last_all;
  const int32_t span = last_all - first_all + 1;
  tsi1.d(nc + 1, 1) = first_all;
  tsi1.d(nc + 1, 2) = last_all;

  if (ic.printout() > 1) {
    units.write(rep, kStatsHead, {});
    for (int32_t i = 1; i <= nc; ++i) {
      if (i == 1 || i % 20 == 0) units.write(rep, kStatsColumns, {});
      const int32_t a = tsi1.d(i, ify), b = tsi1.d(i, ily);
      units.write(rep, kStatsLine,
                  {i, tsi1.ident(i), a, b, b - a + 1, stats.at(i, 2), stats.at(i, 3), stats.at(i, 4),
                   stats.at(i, 5), stats.at(i, 6), stats.at(i, 7)});
    }
  }
  con.write(kCountCon, {nc, first_all, last_all, span});
  units.write(rep, kCountReport, {nc, first_all, last_all, span});

  if (nc == 1) {
    f.result.largest_mean = stats.at(1, 2);
    return;
  }
  units.write(rep, kSummaryHead, {});
  summarize(stats, nc, f.series.values.data(), f.ints.data());
  f.result.largest_mean = stats.at(8, 2);
  summary_rows(stats, units, rep);
}

}  // namespace

int32_t mia(std::span<const float> x, const Ident& id, int32_t series, std::span<int32_t> mask, int32_t first_year,
            int32_t transformation, Units& units, int unit) {
  const int32_t n = static_cast<int32_t>(x.size());
  int32_t missing = 0;
  int32_t gaps = 0;
  bool in_gap = false;
  for (int32_t i = 0; i < n; ++i) {
    const bool miss = transformation > 0 ? x[i] <= 0.0f : x[i] < 0.0f;
    mask[i] = miss ? 0 : 1;
    if (miss) {
      ++missing;
      if (!in_gap) ++gaps;
    }
    in_gap = miss;
  }
  if (missing == 0) return 0;
  units.write(unit, kMiaLine, {series, id, missing, gaps});
  // the gaps, four to a line: first and last year of each
  std::array<int32_t, 8> line{};
  std::size_t used = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] != 0 || (i > 0 && mask[i - 1] == 0)) continue;
    int32_t j = i;
    while (j + 1 < n && mask[j + 1] == 0) ++j;
    line[used++] = first_year + i;
    line[used++] = first_year + j;
    if (used == line.size()) {
      units.write(unit, kMiaGaps, {std::span<const int32_t>(line.data(), used)});
      used = 0;
    }
  }
  if (used > 0) units.write(unit, kMiaGaps, {std::span<const int32_t>(line.data(), used)});
  units.write(unit, kMiaRule, {});
  return missing;
}

DataFileRead trread(Tsi1& tsi1, SeriesStats& stats, std::span<char> title, ReadScratch scratch, Units& units,
                    const ICommands& ic, Commands& cmd) {
  const std::span<float> values = scratch.values.first(kMaxYears);
  const std::span<int32_t> ints = scratch.ints.first(kMaxYears);
  DataFile f{.tsi1 = tsi1,
             .stats = stats,
             .title = title,
             .units = units,
             .cmd = cmd,
             .reader = reader_of(cmd.in_code_view()),
             .batch = cmd.batch(),
             .transformation = ic.transform(),
             .series = {.values = values, .depths = ints},
             .ints = ints,
             .file = {.units = units, .unit = kDataUnit, .header = cmd.header}};
  f.file.title = f.reader_title.span();

  // the columns of the file read before; each series kept sets its own
  const int32_t columns_before = tsi1.nc;
  tsi1.nc = 0;
  units.write(kReportUnit, kReadHead, {});
  while (true) {
    read_next(f);
    if (f.file.counter == -999) break;  // end of the file
    const int32_t position = f.file.counter - f.empties;  // the series' place in the file
    if (f.series.count < 1) {
      empty_series(f, position);
      continue;
    }
    check_series(f, position);
    if (f.batch && tsi1.d(position, icu) != 1) continue;
    keep_series(f, position);
  }
  // columns the file before used and this one does not: all missing
  for (int32_t j = tsi1.nc + 1; j <= columns_before; ++j) std::fill_n(tsi1.series(j), kMaxYears, kMissing);
  finish(f, ic);
  return f.result;
}

}  // namespace tovrin
