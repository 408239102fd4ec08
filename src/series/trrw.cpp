// Tucson ring-width and index lines.
#include "series/trrw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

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

void read_series(Ident& id, int32_t& first_year, int32_t& count, float* values, int32_t* depths,
                 int32_t& counter, Units& units, int unit, int listing_unit, bool index_mode,
                 std::span<char> title, int32_t capacity, std::array<Field<85>, 3>& header) {
  Console& con = units.console();
  const bool take_depths = index_mode && id.view().substr(0, 6) != "******";
  count = 0;
  counter = std::max(counter, 0) + 1;
  if (counter == 1)
    for (auto& h : header) h.set("");

  int text_lines = 0;
  int data_lines = 0;
  std::string buf;
  Ident line_id;
  int32_t line_year = 0;
  std::array<int32_t, 20> f{};  // ring widths: ten values; index lines: value, depth pairs
  while (true) {
    if (units.read_line(unit, buf) != ReadOutcome::done) {
      count = -999;
      counter = -999;
      return;
    }
    fit80(buf);

    if (count == 0 && buf[79] == '#') {
      units.backspace(unit);
      datar(std::span<char>(buf.data(), 80), count, values, first_year, units, unit, capacity);
      id.set(std::string_view(buf).substr(0, 8));
      if (listing_unit > 0) units.write(listing_unit, kHashTitleList, {buf});
      return;
    }

    // Lines with blank year columns carry nothing.
    if (all_blank(std::string_view(buf).substr(index_mode ? 6 : 8, 4))) continue;

    // A minus sign in front of the usual year columns widens the year field;
    // an identifier that merely holds a "-" there reads with the usual layout.
    const Format* wide = nullptr;
    if (index_mode)
      wide = buf[5] == '-' ? &kIr5 : buf[4] == '-' ? &kIr4 : nullptr;
    else
      wide = buf[7] == '-' ? &kMw7 : buf[6] == '-' ? &kMw6 : nullptr;
    const Format& normal = index_mode ? kIr6 : kMw8;
    std::span<int32_t> fields(f.data(), index_mode ? 20 : 10);
    ReadOutcome got = ReadOutcome::malformed;
    if (wide) {
      OneLine src(buf);
      got = wide->read(src, {line_id, line_year, fields});
    }
    if (got != ReadOutcome::done) {
      OneLine src(buf);
      got = normal.read(src, {line_id, line_year, fields});
    }

    if (got != ReadOutcome::done) {  // a text line
      ++text_lines;
      if (text_lines >= 26) con.stop("sbr trrw:  over 25 text lines");
      if (text_lines == 1) {
        con.write(kTitleCon, {buf});
        if (listing_unit > 0) units.write(listing_unit, kTitleList, {buf});
        blank(title);
        std::copy_n(buf.begin(), std::min<std::size_t>(80, title.size()), title.begin());
      } else {
        con.write(kTextLine, {buf});
        if (listing_unit > 0) units.write(listing_unit, kTextLine, {buf});
      }
      if (text_lines <= 3) {
        auto& h = header[static_cast<std::size_t>(text_lines - 1)];
        std::copy_n(buf.begin(), std::min<std::size_t>(80, title.size()), h.c.begin());
      }
      continue;
    }

    int nfields = 10;
    if (data_lines == 0) {
      id = line_id;
      first_year = line_year;
      nfields = first_line_fields(line_year);
    }
    ++data_lines;

    if (index_mode) {
      for (int k = 11 - nfields; k <= 10; ++k) {
        int32_t v = f[static_cast<std::size_t>(2 * (k - 1))];
        if (v >= 9990) return;
        ++count;
        if (count <= capacity) {
          values[count - 1] = static_cast<float>(v) * 0.001f;
          if (take_depths) depths[count - 1] = f[static_cast<std::size_t>(2 * (k - 1) + 1)];
        }
      }
    } else {
      for (int k = 1; k <= nfields; ++k) {
        int32_t v = f[static_cast<std::size_t>(k - 1)];
        if (v == -9999) {  // thousandths
          int32_t stored = std::min(count, capacity);
          for (int32_t i = 0; i < stored; ++i) values[i] *= 0.1f;
          return;
        }
        if (v == 999) return;  // hundredths
        ++count;
        if (count <= capacity) values[count - 1] = static_cast<float>(v) * 0.01f;
      }
    }
  }
}

void write_ring_widths(const Ident& id, int32_t first_year, int32_t count, const float* values,
                       Units& units, int unit, std::string_view kind) {
  int32_t year = first_year;
  int nfields = first_line_fields(first_year);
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
      int32_t v = thousandths(values[k - 1]);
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

void write_index_lines(const Ident& id, int32_t first_year, int32_t count, const float* values,
                       const int32_t* depths, Units& units, int unit, bool cr, std::string_view kind) {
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
      int32_t v = thousandths(values[k - 1]);
      int32_t d = depths[0] < 1 ? 1 : depths[k - 1];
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

void trrw(Ident& id, int32_t& first_year, int32_t& count, float* values, int32_t* depths,
          int32_t& counter, Units& units, int unit, int listing_unit, std::string_view mode,
          std::span<char> title, std::string_view kind, int32_t capacity,
          std::array<Field<85>, 3>& header) {
  blank(title);
  if (mode == "mr" || mode == "ir") {
    read_series(id, first_year, count, values, depths, counter, units, unit, listing_unit, mode == "ir",
                title, capacity, header);
    return;
  }
  if (count < 1) return;
  if (mode == "mw")
    write_ring_widths(id, first_year, count, values, units, unit, kind);
  else if (mode == "iw" || mode == "cr")
    write_index_lines(id, first_year, count, values, depths, units, unit, mode == "cr", kind);
}

}  // namespace tovrin
