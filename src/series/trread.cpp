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

}  // namespace

void mia(const float* x, const Ident& id, int32_t series, int32_t* mask, int32_t n, int32_t& missing,
         int32_t first_year, int32_t transformation, Units& units, int unit) {
  missing = 0;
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
  if (missing == 0) return;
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
}

void trread(Tsi1& tsi1, float* work, int32_t* iwork, Ident& id_work, std::span<char> title,
            float& largest_mean, SeriesStats& stats, int32_t& gap_series, Units& units,
            const ICommands& ic, Commands& cmd) {
  Console& con = units.console();
  const int rep = kReportUnit;
  const Reader reader = reader_of(cmd.in_code_view());
  const bool batch = cmd.batch();
  const int32_t transformation = ic.transform();

  std::fill(tsi1.x.begin(), tsi1.x.end(), kMissing);
  // the span: the first and last years of the series kept
  int32_t first_all = 0, last_all = 0;
  gap_series = 0;
  tsi1.nc = 0;
  int32_t counter = 0;
  units.write(rep, kReadHead, {});

  Field<80> reader_title;
  // Series that held no values take no file position; the reader's own
  // counter runs on, so that the header lines read before such a series are
  // kept. The title met in front of it stands for the series that follows.
  int32_t empties = 0;
  Field<80> held_title;
  std::set<std::string> seen;  // identifiers of the series read
  while (true) {
    id_work.set(reader == Reader::ir ? "********" : "");
    int32_t first = 0, n = 0;
    switch (reader) {
      case Reader::mr:
      case Reader::ir: {
        TucsonSeries s{id_work, 0, 0, {work, kMaxYears}, {iwork, kMaxYears}};
        TucsonFile file{
            .units = units, .unit = kDataUnit, .counter = counter, .title = reader_title.span(), .header = cmd.header};
        trrw(s, file, reader == Reader::ir ? "ir" : "mr", "   ");
        id_work = s.id, first = s.first_year, n = s.count, counter = file.counter;
        break;
      }
      case Reader::cr:
        rinfrn(id_work, first, n, work, iwork, counter, units, kDataUnit, reader_title.span(), kMaxYears);
        break;
      case Reader::cd:
        cdf(id_work, work, first, n, counter, units, kDataUnit, kMaxYears, reader_title.span());
        break;
    }
    if (reader == Reader::mr && counter == 1) {
      units.write(rep, kHeaderLinesHead, {});
      for (const auto& h : cmd.header)
        if (h.view().substr(0, 6) != "      ") units.write(rep, kHeaderLine, {h});
    }
    if (counter == -999) break;  // end of the file
    const int32_t position = counter - empties;  // the series' place in the file
    if (n < 1) {
      // a header with no values (or a series cut off by the end of the file):
      // it takes no file position, so detail records stay with their series
      units.write(rep, kEmpty, {position, id_work});
      con.write(kEmpty, {position, id_work});
      ++empties;
      if (tsi1.nc == 0 && !all_blank(reader_title.view())) held_title = reader_title;
      continue;
    }

    if (n > kMaxYears) {
      con.fatal(kTooLong, {id_work, n, kMaxYears});
    }
    if (position > kMaxSeries) {
      con.fatal(kTooMany, {kMaxSeries});
    }
    // every series of the file, kept or not: no value beyond the reals, no
    // identifier twice
    const auto stored = std::min(n, kMaxYears);
    if (!std::all_of(work, work + stored, [](float v) { return std::isfinite(v); })) {
      con.write(kNotFinite, {units.name(kDataUnit), units.line_number(kDataUnit), id_work});
      con.pause("");
      con.stop("");
    }
    if (!seen.insert(std::string(id_work.view())).second) {
      units.write(rep, kAgain, {units.name(kDataUnit), units.line_number(kDataUnit), id_work});
      con.write(kAgain, {units.name(kDataUnit), units.line_number(kDataUnit), id_work});
    }
    if (batch && tsi1.d(position, icu) != 1) continue;
    check_years(id_work, first, n, tsi1.nc == 0, first_all, last_all, con);

    const int32_t j = ++tsi1.nc;
    tsi1.d(j, ify) = first;
    tsi1.d(j, ily) = first + n - 1;
    tsi1.ident(j) = id_work;
    if (batch && position != j)
      for (int col = yfp; col <= ics; ++col) tsi1.d(j, col) = tsi1.d(position, col);

    if (j == 1) {
      if (all_blank(reader_title.view())) reader_title = held_title;
      blank(title);
      std::copy_n(reader_title.c.begin(), std::min<std::size_t>(80, title.size()), title.begin());
      units.write(rep, kGapHead, {});
      if (transformation > 0) units.write(rep, kGapTransformed, {});
      units.write(rep, kGapColumns, {});
    }
    int32_t missing = 0;
    mia(work, id_work, j, iwork, n, missing, first, transformation, units, rep);
    if (missing > 0) ++gap_series;
    std::copy_n(work, n, tsi1.series(j));
    const Moments mo = moment1(counted(work, n), counted(iwork, n));
    const float row[7] = {static_cast<float>(n - missing), mo.ave, mo.sdev, mo.skew, mo.curt, mo.sens, mo.ac1};
    for (int k = 1; k <= 7; ++k) stats.at(j, k) = row[k - 1];
  }

  const int32_t nc = tsi1.nc;
  if (nc < 1) {
    con.line(" *** nc .le. 0 after reading tree-ring data");
    con.fatal();
  }
  if (gap_series == 0) units.write(rep, kNoGaps, {});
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
    largest_mean = stats.at(1, 2);
    return;
  }
  units.write(rep, kSummaryHead, {});
  summarize(stats, nc, work, iwork);
  largest_mean = stats.at(8, 2);
  summary_rows(stats, units, rep);
}

}  // namespace tovrin
