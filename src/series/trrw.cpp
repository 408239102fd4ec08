// Tucson ring-width and index lines.
#include "series/trrw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "series/lines.h"
#include "series/rinfrn.h"
#include "series/text.h"

namespace tovrin {

namespace {

// Ring-width lines: identifier and year columns by the size of the year.
const Format kMw8{"(a8,i4,10i6)"};
const Format kMw8Full{"(a8,i4,10i6,t75,a)"};
const Format kMw7{"(a7,i5,10i6)"};
const Format kMw7Full{"(a7,i5,10i6,t75,a)"};
const Format kMw6{"(a6,i6,10i6)"};
const Format kMw6Full{"(a6,i6,10i6,t75,a)"};

// Index lines, written and read.
const Format kIw6{"(a6,i4,10(i4,i3),2x,a)"};
const Format kIw5{"(a5,i5,10(i4,i3),2x,a)"};
const Format kIw4{"(a4,i6,10(i4,i3),2x,a)"};
const Format kIr6{"(a6,t7,i4,10(i4,i3))"};
const Format kIr5{"(a5,t6,i5,10(i4,i3))"};
const Format kIr4{"(a4,t5,i6,10(i4,i3))"};

// "cr" header lines.
const Format kCrHead4{"(a6,2i4)"};
const Format kCrHead5{"(a6,2i5)"};

// Title and text lines on the console and the listing unit.
const Format kTitleCon{"(/1x,'title of data:'/1x,a)"};
const Format kTitleList{"(/t10,'title of data:'/1x,a)"};
const Format kTextLine{"(1x,a)"};
const Format kHashTitleList{"(/t10,'title of data:  ',a/)"};

// Written values that will not read back as written.
const Format kTooWide{"(1x,'*** series ',a8,' year',i7,': ',a,i12,' too wide for its field, written as ',a)"};
const Format kEndMark{"(1x,'*** series ',a8,' year',i7,': ',a,i12,' reads back as the end of the series')"};

// Decade position of a first year: remainder with the sign of y.
int first_line_fields(int32_t y) {
  int32_t r = y % 10;
  if (y >= 0) return 10 - r;
  return r == 0 ? 10 : -r;
}

int first_index_field(int32_t y) {
  int32_t r = y % 10;
  if (y >= 0) return r + 1;
  return r == 0 ? 1 : 11 + r;
}

// Value times 1000 as a single-precision product, rounded half away from zero.
int32_t thousandths(float x) {
  float p = x * 1000.0f;
  if (!(p < 2147483520.0f)) return std::numeric_limits<int32_t>::max();
  if (!(p > -2147483520.0f)) return std::numeric_limits<int32_t>::min() + 1;
  return static_cast<int32_t>(std::lround(p));
}

bool fits(int32_t v, int width) {
  int32_t hi = 1, lo = 1;
  for (int k = 0; k < width; ++k) hi *= 10;
  for (int k = 1; k < width; ++k) lo *= 10;
  return v < hi && v > -lo;
}

void warn_wide(Units& units, const Ident& id, int32_t year, const char* what, int32_t v, int width) {
  units.console().write(kTooWide, {id, year, what, v, std::string(static_cast<std::size_t>(width), '*')});
}

// Notes on the lines of a series, on the console and in the main report when
// it is open: the file, the line number and the series, then what was found.
const Format kNoteHead{"(1x,'*** ',a,' line',i7,', series ',a8,': ',$)"};
const Format kUnreadable{"('fields do not read as numbers: line left out')"};
const Format kNotContinued{"('year',i7,' does not continue the series (',i6,' expected)',a)"};
const Format kNoEndMark{"('no end mark before ',a)"};
const Format kAfterEnd{"('text after the last value of the line left out')"};

void note(Units& units, int unit, const Ident& id, const Format& f, std::initializer_list<Out> items) {
  const std::string file = units.name(unit);
  const int32_t line = units.line_number(unit);
  units.console().write(kNoteHead, {file, line, id});
  units.console().write(f, items);
  if (units.is_open(kReportUnit)) {
    units.write(kReportUnit, kNoteHead, {file, line, id});
    units.write(kReportUnit, f, items);
  }
}

// The identifier width of a line's layout by the minus signs in front of the
// usual year columns: a "-" in the column before them gives one identifier
// column less, a "-" in the column before that two (the year -1000 and years
// from -10000 on); else the usual width, 8 (index lines: 6).
std::size_t width_by_minus_sign(const std::string& buf, bool index_mode) {
  const std::size_t usual = index_mode ? 6 : 8;
  if (buf[usual - 1] == '-') return usual - 1;
  if (buf[usual - 2] == '-') return usual - 2;
  return usual;
}

// A line in the layout its minus signs choose; an identifier that merely
// holds a "-" there reads with the usual layout. Returns the identifier
// width; got tells whether the whole line read.
std::size_t read_data_line(const std::string& buf, bool index_mode, Ident& line_id, int32_t& line_year,
                           std::span<int32_t> fields, ReadOutcome& got) {
  static const Format* const kLines[] = {&kMw8, &kMw7, &kMw6, &kIr6, &kIr5, &kIr4};
  const std::size_t usual = index_mode ? 6 : 8;
  const std::size_t width = width_by_minus_sign(buf, index_mode);
  const std::size_t base = index_mode ? 3 : 0;
  got = ReadOutcome::malformed;
  if (width != usual) {
    OneLine src(buf);
    got = kLines[base + usual - width]->read(src, {line_id, line_year, fields});
    if (got == ReadOutcome::done) return width;
  }
  OneLine src(buf);
  got = kLines[base]->read(src, {line_id, line_year, fields});
  return usual;
}

// The identifier and year of a line whose fields do not all read, in the
// layout read_data_line would have read the whole line with.
bool read_line_head(const std::string& buf, bool index_mode, Ident& line_id, int32_t& line_year,
                    std::size_t& width) {
  static const Format kHeads[] = {Format("(a8,i4)"), Format("(a7,i5)"), Format("(a6,i6)"),
                                  Format("(a6,t7,i4)"), Format("(a5,t6,i5)"), Format("(a4,t5,i6)")};
  const std::size_t usual = index_mode ? 6 : 8;
  const std::size_t base = index_mode ? 3 : 0;
  auto read_head = [&](std::size_t w) {
    OneLine src(buf);
    if (kHeads[base + usual - w].read(src, {line_id, line_year}) != ReadOutcome::done) return false;
    width = w;
    return true;
  };
  const std::size_t chosen = width_by_minus_sign(buf, index_mode);
  return (chosen != usual && read_head(chosen)) || read_head(usual);
}

// The identifier columns a line was written with. A line read with a
// shortened identifier may come from the next narrower layout (the year -1000,
// or a six-column year typed by hand): its year field then starts with the
// blank in front of the minus sign, which is no part of the identifier.
std::string_view written_identifier(const Ident& id, std::size_t width, std::size_t full) {
  std::string_view s = id.view().substr(0, width);
  if (width < full && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Two lines belong to one series when their identifiers agree the way the
// writer shortens them: over the columns both lines were written with.
bool same_series(const Ident& a, std::size_t wa, const Ident& b, std::size_t wb, bool index_mode) {
  const std::size_t full = index_mode ? 6 : 8;
  const std::string_view x = written_identifier(a, wa, full), y = written_identifier(b, wb, full);
  const std::size_t w = std::min(x.size(), y.size());
  return x.substr(0, w) == y.substr(0, w);
}

// Text standing in the columns after field k (1-based) of a line, up to the
// last field's end column.
bool text_after(const std::string& buf, bool index_mode, int k) {
  const std::size_t from = index_mode ? 10 + 7 * std::size_t(k) : 12 + 6 * std::size_t(k);
  const std::size_t to = index_mode ? 80 : 72;
  return from < to && !all_blank(std::string_view(buf).substr(from, to - from));
}

// A series being read: the caller's series and file, and how far the reading
// has come.
struct SeriesRead {
  TucsonSeries& s;
  TucsonFile& file;
  bool index_mode;           // index lines ("ir") rather than ring widths ("mr")
  bool take_depths;
  int32_t capacity;          // values stored at most
  int text_lines = 0;        // text lines in front of the series
  int data_lines = 0;        // lines of the series read
  std::size_t id_width = 8;  // identifier columns of the series' first line
  // Years that no line gave (a line left out, a year skipped): missing values.
  std::vector<std::pair<int32_t, int32_t>> holes{};
};

// The identifier, year and identifier width a line reads with.
struct LineHead {
  Ident id;
  int32_t year = 0;
  std::size_t width = 8;
};

// After a line: read the next one, or the series is complete.
enum class Next { line, done };

void note(SeriesRead& r, const Format& f, std::initializer_list<Out> items) {
  note(r.file.units, r.file.unit, r.s.id, f, items);
}

// A line that belongs to no series read so far ends the series; it is read
// again as the first line of the next one.
Next ends_before_line(SeriesRead& r) {
  note(r, kNoEndMark, {"this line"});
  r.file.units.backspace(r.file.unit);
  return Next::done;
}

// The end of the file: a series begun there has no end mark and is left out.
void end_of_file(SeriesRead& r) {
  if (r.data_lines > 0) note(r, kNoEndMark, {"the end of the file: series left out"});
  r.s.count = -999;
  r.file.counter = -999;
}

// A series in the headered layout, whose first line has "#" in column 80.
void headered_series(SeriesRead& r, std::string& buf) {
  Units& units = r.file.units;
  units.backspace(r.file.unit);
  datar(std::span<char>(buf.data(), 80), r.s.count, r.s.values, r.s.first_year, units, r.file.unit);
  r.s.id.set(std::string_view(buf).substr(0, 8));
  if (r.file.listing_unit > 0) units.write(r.file.listing_unit, kHashTitleList, {buf});
}

// A text line in front of a series: the first is the title, the first ones
// are the header lines; all go to the console.
void text_line(SeriesRead& r, const std::string& buf) {
  Units& units = r.file.units;
  Console& con = units.console();
  const std::span<char> title = r.file.title;
  ++r.text_lines;
  if (r.text_lines >= 26) con.stop("sbr trrw:  over 25 text lines");
  if (r.text_lines == 1) {
    con.write(kTitleCon, {buf});
    if (r.file.listing_unit > 0) units.write(r.file.listing_unit, kTitleList, {buf});
    blank(title);
    std::copy_n(buf.begin(), std::min<std::size_t>(80, title.size()), title.begin());
  } else {
    con.write(kTextLine, {buf});
    if (r.file.listing_unit > 0) units.write(r.file.listing_unit, kTextLine, {buf});
  }
  if (static_cast<std::size_t>(r.text_lines) <= r.file.header.size()) {
    auto& h = r.file.header[static_cast<std::size_t>(r.text_lines - 1)];
    std::copy_n(buf.begin(), std::min<std::size_t>(80, h.c.size()), h.c.begin());
  }
}

// A line inside a series whose fields do not all read: a line of the series
// leaves its years missing; any other line ends the series.
Next unreadable_line(SeriesRead& r, const std::string& buf, LineHead& head) {
  if (read_line_head(buf, r.index_mode, head.id, head.year, head.width) &&
      same_series(r.s.id, r.id_width, head.id, head.width, r.index_mode)) {
    note(r, kUnreadable, {});
    return Next::line;
  }
  return ends_before_line(r);
}

// The rings of a data line from its field nfields before the end of the
// decade (index lines) or its first field (ring widths), stored from index
// pos on. An end mark completes the series: thousandths are scaled, and the
// years no line gave are made missing.
Next store_rings(SeriesRead& r, const std::string& buf, std::span<const int32_t> f, int nfields, int32_t pos) {
  TucsonSeries& s = r.s;
  const bool index_mode = r.index_mode;
  const int32_t capacity = r.capacity;
  const int k0 = index_mode ? 11 - nfields : 1;
  for (int k = k0; k <= 10; ++k) {
    if (!index_mode && k > nfields) {
      // a first line that holds more than the rest of its decade
      if (text_after(buf, false, nfields)) note(r, kAfterEnd, {});
      break;
    }
    const int32_t v = f[static_cast<std::size_t>(index_mode ? 2 * (k - 1) : k - 1)];
    const bool ends = index_mode ? v >= 9990 : (v == -9999 || v == 999);
    if (ends) {
      if (!index_mode && text_after(buf, false, k)) note(r, kAfterEnd, {});
      if (v == -9999) {  // thousandths
        const int32_t stored = std::min(s.count, capacity);
        for (int32_t i = 0; i < stored; ++i) s.values[i] *= 0.1f;
      }
      for (auto [a, b] : r.holes)
        for (int32_t i = a; i < b && i < capacity; ++i) s.values[i] = kMissing;
      return Next::done;
    }
    if (pos < capacity) {
      s.values[pos] = index_mode ? static_cast<float>(v) * 0.001f : static_cast<float>(v) * 0.01f;
      if (r.take_depths && static_cast<std::size_t>(pos) < s.depths.size())
        s.depths[pos] = f[static_cast<std::size_t>(2 * (k - 1) + 1)];
    }
    ++pos;
    s.count = std::max(s.count, pos);
  }
  return Next::line;
}

// A data line: the first starts the series, a later one of the same series
// puts its rings at the years it gives (a line before the first year is left
// out), a line of another series ends it.
Next data_line(SeriesRead& r, const std::string& buf, const LineHead& head, std::span<const int32_t> f) {
  TucsonSeries& s = r.s;
  int nfields = 10;
  int32_t pos = s.count;
  if (r.data_lines == 0) {
    s.id = head.id;
    r.id_width = head.width;
    s.first_year = head.year;
    nfields = first_line_fields(head.year);
  } else if (!same_series(s.id, r.id_width, head.id, head.width, r.index_mode)) {
    return ends_before_line(r);
  } else if (head.year != s.first_year + s.count) {
    const bool before = head.year < s.first_year;
    note(r, kNotContinued,
         {head.year, s.first_year + s.count, before ? ": line left out" : ": its rings stand at its years"});
    if (before) return Next::line;
    pos = head.year - s.first_year;
    if (pos > s.count) r.holes.emplace_back(s.count, pos);
    for (int32_t i = s.count; i < pos && i < r.capacity; ++i) s.values[i] = kMissing;
  }
  ++r.data_lines;
  return store_rings(r, buf, f, nfields, pos);
}

// One series from ring-width or index lines, line by line.
void read_series(TucsonSeries& s, TucsonFile& file, bool index_mode) {
  SeriesRead r{s, file, index_mode, index_mode && s.id.view().substr(0, 6) != "******",
               static_cast<int32_t>(s.values.size())};
  s.count = 0;
  file.counter = std::max(file.counter, 0) + 1;
  if (file.counter == 1)
    for (auto& h : file.header) h.set("");

  std::string buf;
  LineHead head;
  std::array<int32_t, 20> f{};  // ring widths: ten values; index lines: value, depth pairs
  while (true) {
    if (file.units.read_line(file.unit, buf) != ReadOutcome::done) {
      end_of_file(r);
      return;
    }
    fit80(buf);
    if (s.count == 0 && buf[79] == '#') {
      headered_series(r, buf);
      return;
    }
    // Lines with blank year columns carry nothing.
    if (all_blank(std::string_view(buf).substr(index_mode ? 6 : 8, 4))) continue;

    std::span<int32_t> fields(f.data(), index_mode ? 20 : 10);
    ReadOutcome got = ReadOutcome::malformed;
    head.width = read_data_line(buf, index_mode, head.id, head.year, fields, got);
    Next next = Next::line;
    if (got != ReadOutcome::done && r.data_lines > 0) {
      next = unreadable_line(r, buf, head);
    } else if (got != ReadOutcome::done) {
      text_line(r, buf);
    } else {
      next = data_line(r, buf, head, fields);
    }
    if (next == Next::done) return;
  }
}

void write_ring_widths(const TucsonSeries& s, Units& units, int unit, std::string_view kind) {
  const Ident& id = s.id;
  const int32_t count = s.count;
  int32_t year = s.first_year;
  int nfields = first_line_fields(s.first_year);
  int32_t k = 0;
  std::array<int32_t, 10> f{};
  while (true) {
    int filled = 0;
    bool complete = false;
    for (int j = 1; j <= nfields; ++j) {
      ++k;
      filled = j;
      if (k > count) {
        f[static_cast<std::size_t>(j - 1)] = -9999;
        complete = true;
        break;
      }
      int32_t v = thousandths(s.values[k - 1]);
      if (v == 999) v = 1000;  // 999 would read as the end mark
      if (!fits(v, 6))
        warn_wide(units, id, year + j - 1, "value", v, 6);
      else if (v == -9999)
        units.console().write(kEndMark, {id, year + j - 1, "value", v});
      f[static_cast<std::size_t>(j - 1)] = v;
    }
    std::span<const int32_t> used(f.data(), static_cast<std::size_t>(filled));
    const bool full = filled == 10;
    const bool narrow = year >= -999;
    const bool seven = year <= -1001 && year >= -9999;
    if (full)
      units.write(unit, narrow ? kMw8Full : seven ? kMw7Full : kMw6Full, {id, year, used, kind});
    else
      units.write(unit, narrow ? kMw8 : seven ? kMw7 : kMw6, {id, year, used});
    if (complete) return;
    year += nfields;
    nfields = 10;
  }
}

void write_index_lines(const TucsonSeries& s, Units& units, int unit, bool cr, std::string_view kind) {
  const Ident& id = s.id;
  const int32_t first_year = s.first_year, count = s.count;
  if (cr) {
    int32_t last = first_year + count - 1;
    units.write(unit, first_year < -999 || last < -999 ? kCrHead5 : kCrHead4, {id, first_year, last});
  }
  int32_t year = first_year;
  int first_field = first_index_field(first_year);
  int32_t k = 0;
  std::array<int32_t, 20> f{};
  while (true) {
    if (cr && k >= count) return;
    for (int j = 0; j < 10; ++j) {
      f[static_cast<std::size_t>(2 * j)] = 9990;
      f[static_cast<std::size_t>(2 * j + 1)] = 0;
    }
    bool complete = false;
    for (int j = first_field; j <= 10; ++j) {
      ++k;
      if (k > count) {
        complete = true;
        break;
      }
      int32_t v = thousandths(s.values[k - 1]);
      int32_t d = s.depths[0] < 1 ? 1 : s.depths[k - 1];
      int32_t y = year - first_field + j;
      if (!fits(v, 4))
        warn_wide(units, id, y, "index", v, 4);
      else if (!cr && v >= 9990)
        units.console().write(kEndMark, {id, y, "index", v});
      if (!fits(d, 3)) warn_wide(units, id, y, "depth", d, 3);
      f[static_cast<std::size_t>(2 * (j - 1))] = v;
      f[static_cast<std::size_t>(2 * (j - 1) + 1)] = d;
    }
    std::span<const int32_t> pairs(f.data(), f.size());
    if (year >= -999)
      units.write(unit, kIw6, {id, year, pairs, kind});
    else if (year <= -1001 && year >= -9999)
      units.write(unit, kIw5, {id, year, pairs, kind});
    else
      units.write(unit, kIw4, {id, year, pairs, kind});
    if (complete) return;
    year = year - first_field + 11;
    first_field = 1;
  }
}

}  // namespace

void trrw(TucsonSeries& series, TucsonFile& file, std::string_view mode, std::string_view kind) {
  blank(file.title);
  if (mode == "mr" || mode == "ir") {
    read_series(series, file, mode == "ir");
    return;
  }
  if (series.count < 1) return;
  if (mode == "mw")
    write_ring_widths(series, file.units, file.unit, kind);
  else if (mode == "iw" || mode == "cr")
    write_index_lines(series, file.units, file.unit, mode == "cr", kind);
}

}  // namespace tovrin
