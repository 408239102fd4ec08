// The compact series format.
#include "series/compact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "series/lines.h"
#include "series/text.h"

namespace tovrin {

namespace {

// The compact header: the count in columns 1-8 followed by "=n", the first year in 11-18 followed
// by "=i ", the name from column 22, then from column 69 the exponent (i3), the read format and
// "~", then the tag after one blank.
const Format kHeader{"(i8,'=n',i8,'=i ',a,t69,i3,a,'~',1x,a)"};
// With 20 values of width 4 these give "(20f4.0)" and "(20i4)  ", both eight characters, the width
// of the header's format field: the first is what readers apply, the second what datw writes with.
const Format kReadText{"('(',i2,'f',i1,'.0)')"};
const Format kWriteText{"('(',i2,'i',i1,')  ')"};

// The cdf header: count in columns 2-8, first year in 11-18, name in 22-29; the exponent and
// format text are read separately from columns 69-71 and 72-79.
const Format kCdfHeader{"(1x,i7,2x,i8,3x,a8)"};
const Format kExponent{"(i3)"};
const Format kFormatText{"(a8)"};
const Format kTitleCon{"(/1x,'title of data:'/1x,a)"};
const Format kTextLine{"(1x,a)"};
const Format kHeaderError{"(/t2,'*** header line read error in sbr cdf: '/1x,a,1x,2i6,2x,a/1x,a)"};
const Format kTooLong{"(/t2,'*** series length exceeds maximum allowable ','length: ',a8,2x,i4,' > ',i4)"};
const Format kDataError{"(/t2,'*** error reading data in sbr cdf: '/1x,a,1x,2i6,2x,a/1x,a)"};

// Applied by tilde_header to the at most eight characters before each '='.
const Format kCount{"(i8)"};
const Format kExpAndFormat{"(i3,a)"};
// A "|" and an eight-character name, then count and first year: 1+8+8+8 = 25 columns, after which
// the free-form values start.
const Format kBarHeader{"(2a,2i8,$)"};
const Format kDatrReadError{"(' >> sbr datr:  read error')"};
const Format kDatrEnd{"(' >> sbr datr:  eof unexpected')"};

// A format text written into a field, without the line end.
std::string format_text(const Format& f, int c, int w) {
  // The written text ends with a line end; dropping it leaves the bare format text for a header
  // field.
  std::string s = f.write({c, w});
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The value-line formats by column width 1 to 6: c = 80 / w integers to a line.
const Format& value_format(int w) {
  // Built once, on the first call; w must be 1 to 6, so w=4 gives 20 values to an 80-column line
  // and w=1 gives 80.
  static const std::vector<Format> formats = [] {
    std::vector<Format> v;
    for (int k = 1; k <= 6; ++k) v.emplace_back(format_text(kWriteText, 80 / k, k));
    return v;
  }();
  return formats[static_cast<std::size_t>(w - 1)];
}

// 10 to the power k in single precision.
float pow10f(int k) {
  float p = 1.0f;
  // Repeated multiplication by ten; a negative k takes the reciprocal of the positive power, so
  // pow10f(-3) is 1/1000.
  for (int i = 0; i < std::abs(k); ++i) p *= 10.0f;
  return k >= 0 ? p : 1.0f / p;
}

// Nearest integer, halves away from zero.
int32_t nint(float x) {
  // 2147483520 is the largest float below 2^31; values at or above it, and NaN (which fails both
  // tests), give INT32_MAX, values at or below its negative give INT32_MIN+1, so lround is only
  // called in range.
  if (!(x < 2147483520.0f)) return std::numeric_limits<int32_t>::max();
  if (!(x > -2147483520.0f)) return std::numeric_limits<int32_t>::min() + 1;
  return static_cast<int32_t>(std::lround(x));
}

// The integers of a compact record: every value scaled by a power of ten so
// that the widest takes at most six characters (room kept for a minus sign),
// rounded, and the trailing zeros they all share dropped. w is the column
// width of the value lines, e the decimal exponent that reads them back:
// value = integer * 10^e.
struct CompactScale {
  int w;
  int32_t e;
};
CompactScale compact_scale(const float* values, int32_t* work, int32_t n) {
  // m starts at 1, so the scale is never above 10^5; a negative value weighs tenfold to leave its
  // minus sign a column, so -5 counts as 50.
  float m = 1.0f;
  float amax = -1.0f;
  int32_t imax = 0;
  for (int32_t i = 0; i < n; ++i) {
    const float x = values[i];
    m = std::max({m, x, -10.0f * x});
    if (std::fabs(x) > amax) {
      amax = std::fabs(x);
      imax = i;
    }
  }
  float s = pow10f(-16);
  // The largest power of ten keeping the widest within six digits: m=2.345 gives 10^5 and 234500,
  // m=50 (from -5) gives 10^4 and -50000.
  for (int k = 16; k >= -16; --k) {
    const float t = pow10f(k);
    if (t * m < 999999.5f) {
      s = t;
      break;
    }
  }
  for (int32_t i = 0; i < n; ++i) work[i] = nint(values[i] * s);

  // Counts the trailing zeros all integers share, at most six: 234500 and 120000 share two,
  // becoming 2345 and 1200, so w=4. All-zero input gives z=6 and w=1.
  int z = 0;
  for (int32_t d = 10; z < 6; d *= 10) {
    bool all = true;
    for (int32_t i = 0; i < n && all; ++i) all = work[i] % d == 0;
    if (!all) break;
    ++z;
  }
  if (z >= 1) {
    const int32_t d = static_cast<int32_t>(std::lround(std::pow(10.0, z)));
    for (int32_t i = 0; i < n; ++i) work[i] /= d;
  }
  // The exponent is read back from the largest value and its integer: log10(2.345/2345) rounds to
  // -3. Multiplying the natural log by 1/ln 10 gives log10. A zero integer leaves e at 0.
  int32_t e = 0;
  if (work[imax] != 0)
    e = nint(std::log(std::fabs(values[imax] / static_cast<float>(work[imax]))) * 0.4342945f);
  return {std::max(6 - z, 1), e};
}

}  // namespace

// Rounds values in place to what a compact record of them reads back as, integer times 10^e; work
// must hold n integers.
void compact_round(float* values, int32_t* work, int32_t n) {
  if (n < 1) return;
  const CompactScale c = compact_scale(values, work, n);
  const float scale = pow10f(c.e);
  for (int32_t i = 0; i < n; ++i) values[i] = static_cast<float>(work[i]) * scale;
}

void datw(std::string_view name, const float* values, int32_t* work, int32_t n, int32_t first_year,
          Units& units, int unit, std::string_view tag, int32_t capacity) {
  // At most capacity values are written; with none, nothing is written, not even a header.
  n = std::min(n, capacity);
  if (n < 1) return;
  int32_t len = 0;
  // csr with 2 sets len to the position of the last non-blank character, so the header holds the
  // name (cut at 40) without trailing blanks.
  csr(name.substr(0, std::min<std::size_t>(40, name.size())), len, 2);
  const CompactScale c = compact_scale(values, work, n);
  const int w = c.w;
  const int32_t e = c.e;

  // The read format matches the value lines: for w=4, "(20f4.0)" reads the 20 integers of width 4
  // on each line.
  const std::string read_text = format_text(kReadText, 80 / w, w);
  units.write(unit, kHeader,
              {n, first_year, name.substr(0, static_cast<std::size_t>(len)), e, read_text, tag});
  units.write(unit, value_format(w), {std::span<const int32_t>(work, static_cast<std::size_t>(n))});
}

// Lines before a header that parses are title text: the first is echoed and kept in title, the
// second and third echoed, a fourth is fatal. At end of file n and counter come back -999;
// otherwise counter goes up by one per series read.
void cdf(Ident& name, std::span<float> values, int32_t& first_year, int32_t& n, int32_t& counter, Units& units,
         int unit, std::span<char> title) {
  Console& con = units.console();
  const int32_t capacity = static_cast<int32_t>(values.size());
  blank(title);
  int text_lines = 0;
  std::string buf;
  Field<8> fmt_text;
  while (true) {
    if (units.read_line(unit, buf) != ReadOutcome::done) {
      n = -999;
      counter = -999;
      return;
    }
    fit80(buf);
    // Blank lines are skipped and counted neither as header nor as title.
    if (all_blank(buf)) continue;  // no header and no title: no series either
    OneLine src(buf);
    if (kCdfHeader.read(src, {n, first_year, name}) == ReadOutcome::done) break;
    ++text_lines;
    if (text_lines == 1) {
      con.write(kTitleCon, {buf});
      std::copy_n(buf.begin(), std::min<std::size_t>(80, title.size()), title.begin());
    } else if (text_lines <= 3) {
      con.write(kTextLine, {buf});
    } else {
      con.fatal(kHeaderError, {name, first_year, n, fmt_text, buf});
    }
  }
  // A series longer than values can hold is fatal.
  if (n > capacity) {
    con.fatal(kTooLong, {name, n, capacity});
  }
  int32_t e = 0;
  const std::string header = buf;
  // 0-based 68 is column 69: exponent in columns 69-71, format text in 72-79, as the compact
  // header places them.
  OneLine esrc(std::string_view(header).substr(68, 3));
  OneLine fsrc(std::string_view(header).substr(71, 8));
  const bool head_ok = kExponent.read(esrc, {e}) == ReadOutcome::done &&
                       kFormatText.read(fsrc, {fmt_text}) == ReadOutcome::done;
  // An exponent or format field that doesn't read, or a format Format::parse rejects, is fatal.
  auto fmt = head_ok ? Format::parse(fmt_text.view()) : std::nullopt;
  if (!fmt) {
    con.fatal(kDataError, {name, first_year, n, fmt_text, header});
  }
  if (n > 0) {
    // Values not in the file stay marked: they become missing values below.
    const float unread = std::numeric_limits<float>::quiet_NaN();
    std::fill_n(values.begin(), n, unread);
    ReadOutcome got = units.read(unit, *fmt, {values.first(static_cast<std::size_t>(n))});
    // Only a malformed read is fatal; one ending early leaves the rest NaN. The offending line is
    // read again after backspace to show it in the message.
    if (got == ReadOutcome::malformed) {
      units.backspace(unit);
      units.read_line(unit, buf);
      con.fatal(kDataError, {name, first_year, n, fmt_text, buf});
    }
    const float scale = pow10f(e);
    // Each value read is multiplied by 10^e, so 2345 with e=-3 becomes 2.345.
    for (int32_t i = 0; i < n; ++i) values[i] = std::isnan(values[i]) ? kMissing : values[i] * scale;
  }
  counter = counter + 1;
}

namespace {

// Free-form reals after a "|" header: blanks, commas or TABs between them,
// from the rest of the header line on and over the lines that follow: `want`
// numbers are read, those beyond the size of out are not stored.
ReadOutcome read_free(std::string rest, Units& units, int unit, std::span<float> out, int32_t want) {
  const int32_t store = static_cast<int32_t>(out.size());
  std::size_t pos = 0;
  for (int32_t k = 0; k < want; ++k) {
    while (true) {
      while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == ',' || rest[pos] == '\t')) ++pos;
      if (pos < rest.size()) break;
      // Running out of lines before want numbers gives eof.
      if (units.read_line(unit, rest) != ReadOutcome::done) return ReadOutcome::eof;
      pos = 0;
    }
    std::size_t end = pos;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != ',' && rest[end] != '\t') ++end;
    std::string tok = rest.substr(pos, end - pos);
    pos = end;
    // Fortran exponents such as 1.5d2 become 1.5e2 for strtof.
    for (char& c : tok)
      if (c == 'd' || c == 'D') c = 'e';
    char* stop = nullptr;
    const float v = std::strtof(tok.c_str(), &stop);
    // A token strtof doesn't use whole, one without digits, or one holding x or n (hex, inf and
    // nan forms) makes the read malformed.
    if (stop != tok.c_str() + tok.size() || tok.find_first_of("0123456789") == std::string::npos ||
        tok.find_first_of("xXnN") != std::string::npos)
      return ReadOutcome::malformed;
    // Numbers past out's size are still consumed, so the file position ends after all want of
    // them.
    if (k < store) out[k] = v;
  }
  return ReadOutcome::done;
}

// The "count=n year=i name ... e(format)~" header of a line whose last
// non-blank character stands at position L (1-based).
bool tilde_header(std::string& buf, int L, int32_t& count, int32_t& year, int32_t& e, Field<8>& fmt,
                  std::string& name) {
  // At least 12 columns are needed for the exponent, the format and the '~'.
  if (L < 12) return false;
  const std::size_t p1 = buf.find('=');
  if (p1 == std::string::npos || static_cast<int>(p1) >= L) return false;
  // The count is taken from up to eight characters before the first '=', columns 1-8 in the
  // written layout.
  const std::size_t from1 = p1 >= 8 ? p1 - 8 : 0;
  OneLine c(std::string_view(buf).substr(from1, p1 - from1));
  if (kCount.read(c, {count}) != ReadOutcome::done) return false;
  buf[p1] = ' ';
  // Starting at p1+2 skips the 'n' after the first '='.
  const std::size_t p2 = buf.find('=', p1 + 2);
  if (p2 == std::string::npos || static_cast<int>(p2) >= L) return false;
  // The year window reaches at most eight characters back from the second '=', never before the
  // "=n".
  const std::size_t from2 = std::max(p1 + 2, p2 >= 8 ? p2 - 8 : 0);
  OneLine y(std::string_view(buf).substr(from2, p2 - from2));
  if (kCount.read(y, {year}) != ReadOutcome::done) return false;
  // The 11 characters ending just before the '~' at L: the i3 exponent and the eight-character
  // format.
  OneLine ef(std::string_view(buf).substr(static_cast<std::size_t>(L - 12), 11));
  if (kExpAndFormat.read(ef, {e, fmt}) != ReadOutcome::done) return false;
  // The name lies between "=i " and the exponent field; it is empty when they touch.
  const std::size_t name_from = p2 + 3;
  const std::size_t name_to = static_cast<std::size_t>(L - 12);  // exclusive
  name = name_from < name_to ? buf.substr(name_from, name_to - name_from) : std::string();
  return true;
}

}  // namespace

// Lines are scanned until a compact header (last non-blank '~' or '@') or a bar header ('|' first)
// parses; other lines are skipped. At end of file nothing is set.
void datr(std::span<char> name, int32_t& n, std::span<float> values, int32_t& first_year, Units& units, int unit) {
  Console& con = units.console();
  const int32_t capacity = static_cast<int32_t>(values.size());
  std::string buf;
  while (true) {
    if (units.read_line(unit, buf) != ReadOutcome::done) return;
    fit80(buf);
    int32_t L = 0;
    csr(buf, L, 2);
    // Blank lines and lines of one character are skipped.
    if (L <= 1) continue;
    const char last = buf[static_cast<std::size_t>(L - 1)];

    if (last == '~' || (last == '@' && L >= 12)) {
      // The three plus five rebuilt characters and "  0" fill the same 11 columns, so L still
      // marks the last character and tilde_header reads the line as a compact header with exponent
      // 0.
      if (last == '@') {
        // an integer format of the older form: rebuilt as a real format, exponent 0
        std::string f = buf.substr(static_cast<std::size_t>(L - 8), 3) + "f" +
                        buf[static_cast<std::size_t>(L - 3)] + ".0)";
        buf.replace(static_cast<std::size_t>(L - 12), 11, "  0" + f);
      }
      int32_t count = 0, year = 0, e = 0;
      Field<8> fmt_text;
      std::string text;
      if (!tilde_header(buf, L, count, year, e, fmt_text, text)) continue;
      auto fmt = Format::parse(fmt_text.view());
      if (!fmt) continue;
      // n takes the header's count even above capacity; only count clamped to 0..capacity values
      // are read, and below 1 the values are left untouched.
      n = count;
      first_year = year;
      put_field(name, text);
      const int32_t stored = std::clamp(count, 0, capacity);
      if (stored < 1) return;
      ReadOutcome got = units.read(unit, *fmt, {values.first(static_cast<std::size_t>(stored))});
      // Read errors and early ends are only reported, and leave the values read unscaled.
      if (got == ReadOutcome::malformed) {
        con.write(kDatrReadError, {});
        return;
      }
      if (got == ReadOutcome::eof) {
        con.write(kDatrEnd, {});
        return;
      }
      const float scale = pow10f(e);
      for (int32_t i = 0; i < stored; ++i) values[i] *= scale;
      return;
    }

    if (buf[0] == '|') {
      // Reading the line again gets it as the file holds it, before fit80 changed buf.
      units.backspace(unit);
      std::string line;
      units.read_line(unit, line);
      Field<1> bar;
      Field<8> nm;
      int32_t count = 0, year = 0;
      OneLine src(line);
      if (kBarHeader.read(src, {bar, nm, count, year}) != ReadOutcome::done) continue;
      if (count <= 0) continue;
      n = count;
      first_year = year;
      put_field(name, nm.view());
      // The values start after the 25 header columns and run on over the following lines.
      const std::string rest = line.size() > 25 ? line.substr(25) : std::string();
      ReadOutcome got = read_free(rest, units, unit, values, count);
      // Failures are only reported; the bar form carries no exponent, so the values read stay as
      // written.
      if (got == ReadOutcome::malformed) con.write(kDatrReadError, {});
      if (got == ReadOutcome::eof) con.write(kDatrEnd, {});
      return;
    }
  }
}

}  // namespace tovrin
