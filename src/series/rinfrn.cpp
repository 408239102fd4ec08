// The "cr" column format and the headered format.
#include "series/rinfrn.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "series/lines.h"
#include "series/text.h"

namespace tovrin {

namespace {

const Format kCrHeader{"(a6,2i4)"};
const Format kCrValues{"((10x,10(f4.2,i3)))"};
const Format kTitleCon{"(/1x,'title of data:'/1x,a)"};
const Format kTooManyErrors{"(/1x,' *** too many read errors in rinfrn')"};
const Format kCrReadError{"(1x,/' *** error reading tree-ring data in uea ','cru data format: series ',a6)"};
const Format kShowLine{"(1x,'line: ',a)"};

const Format kDatarHeader{"(2(2x,i8),t23,a)"};
const Format kDatarReadError{"('>> sbr datar:  error reading data')"};
const Format kDatarBadFormat{"(/1x,'*** ',a,' line',i7,': the format text ',a,' cannot be read ***')"};
const Format kDatarEnd{"('>> sbr datar:  unexpected end reading data')"};
const Format kDatarNoHeader{
    "(/1x,'*** ',a,' line',i7,': series ',a8,' named on line',i7,"
    "' has no header line with a format text in parentheses; ',a,' ***')"};

// Items for one decade line: value, count, value, count ...
template <std::size_t... I>
std::array<In, 20> pair_items(float* v, int32_t* c, std::index_sequence<I...>) {
  return {(I % 2 == 0 ? In(v[I / 2]) : In(c[I / 2]))...};
}

// A headered series whose header search ran into the next series (at_end:
// the end of the file): the file, the line reached and the name line, on the
// console and in the main report; the program stops.
[[noreturn]] void no_header_line(Units& units, int unit, const Ident& name, int32_t name_line_number, bool at_end) {
  const std::string file = units.name(unit);
  const int32_t line = units.line_number(unit);
  const char* where = at_end ? "the file ends here" : "the next series begins here";
  Console& con = units.console();
  con.write(kDatarNoHeader, {file, line, name, name_line_number, where});
  if (units.is_open(kReportUnit))
    units.write(kReportUnit, kDatarNoHeader, {file, line, name, name_line_number, where});
  con.pause("");
  con.stop("");
}

}  // namespace

void rinfrn(Ident& id, int32_t& first_year, int32_t& count, std::span<float> values, std::span<int32_t> counts,
            int32_t& counter, Units& units, int unit, std::span<char> title) {
  Console& con = units.console();
  const int32_t capacity = static_cast<int32_t>(values.size());
  blank(title);
  int text_lines = 0;
  std::string buf;
  int32_t first = 0, last = 0;
  Field<6> head_id;
  while (true) {
    if (units.read_line(unit, buf) != ReadOutcome::done) {
      count = -999;
      counter = -999;
      return;
    }
    fit80(buf);
    if (all_blank(buf)) continue;  // a blank line is no header
    OneLine src(buf);
    if (kCrHeader.read(src, {head_id, first, last}) == ReadOutcome::done) break;
    ++text_lines;
    if (text_lines == 1) {
      con.write(kTitleCon, {buf});
      std::copy_n(buf.begin(), std::min<std::size_t>(80, title.size()), title.begin());
    } else if (text_lines >= 6) {
      con.fatal(kTooManyErrors, {});
    }
  }
  id.set(head_id.view());
  first_year = first;
  const int32_t n = last - first + 1;
  const int32_t skip = first - 10 * (first >= 0 ? first / 10 : -((-first + 9) / 10));
  const int32_t stored = std::clamp(n, 0, capacity);
  std::fill_n(values.begin(), stored, kMissing);
  std::fill_n(counts.begin(), stored, 0);

  float v[10];
  int32_t c[10];
  std::array<In, 20> items = pair_items(v, c, std::make_index_sequence<20>{});
  const int32_t total = skip + n;
  int32_t taken = 0;  // pairs read so far, the skipped ones included
  while (taken < total) {
    if (units.read_line(unit, buf) != ReadOutcome::done) break;  // truncated file
    fit80(buf);
    if (all_blank(buf)) continue;
    const int32_t m = std::min(10, total - taken);
    OneLine src(buf);
    if (kCrValues.read(src, std::span<const In>(items.data(), static_cast<std::size_t>(2 * m))) !=
        ReadOutcome::done) {
      con.write(kCrReadError, {id});
      con.fatal(kShowLine, {buf});
    }
    for (int32_t k = 0; k < m; ++k) {
      const int32_t i = taken + k - skip;  // position in the series
      if (i < 0 || i >= capacity) continue;
      values[i] = v[k];
      counts[i] = c[k];
    }
    taken += m;
  }
  counter = counter + 1;
  count = n;
}

void datar(std::span<char> name_line, int32_t& count, std::span<float> values, int32_t& first_year, Units& units,
           int unit) {
  Console& con = units.console();
  const int32_t capacity = static_cast<int32_t>(values.size());
  std::string buf;
  int32_t n = 0, year = 0;
  Field<8> fmt_text;
  int32_t name_line_number = 0;  // the series' first line (0 until it is read)
  Ident name;                    // its first 8 characters
  while (true) {
    const bool line_read = units.read_line(unit, buf) == ReadOutcome::done;
    if (line_read) fit80(buf);
    // The search for the header ends where the next series begins: a line
    // marked with "#" in column 80, or the end of the file. Passing on would
    // take a later series' header, or none, and lose this series and every
    // one after it: the file is refused.
    if (name_line_number > 0 && (!line_read || buf[79] == '#'))
      no_header_line(units, unit, name, name_line_number, !line_read);
    if (!line_read) {
      count = -999;
      return;
    }
    if (all_blank(buf)) continue;  // neither a name nor a header
    if (name_line_number == 0) {
      name_line_number = units.line_number(unit);
      name.set(std::string_view(buf).substr(0, 8));
    }
    if (buf.compare(0, 3, "n  ") != 0) put_field(name_line, buf);
    OneLine src(buf);
    if (kDatarHeader.read(src, {n, year, fmt_text}) != ReadOutcome::done) continue;
    std::string_view t = fmt_text.view();
    // a format text needs both parentheses; a line without them is text
    if (t.find('(') == std::string_view::npos || t.find(')') == std::string_view::npos) continue;
    break;
  }
  count = n;
  first_year = year;
  // a header whose format text does not parse would hide its series and
  // every series after it: the file is refused
  auto fmt = Format::parse(fmt_text.view());
  if (!fmt) {
    con.write(kDatarBadFormat, {units.name(unit), units.line_number(unit), fmt_text});
    con.pause("");
    con.stop("");
  }
  const int32_t stored = std::clamp(n, 0, capacity);
  std::fill_n(values.begin(), stored, kMissing);
  if (stored < 1) return;
  ReadOutcome got = units.read(unit, *fmt, {values.first(static_cast<std::size_t>(stored))});
  if (got == ReadOutcome::malformed)
    con.write(kDatarReadError, {});
  else if (got == ReadOutcome::eof)
    con.write(kDatarEnd, {});
}

}  // namespace tovrin
