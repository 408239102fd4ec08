// Format texts compiled into parts and run per record.
#include "series/fmt.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tovrin {

// One compiled step of a format. A parenthesised group becomes a BEGIN part and an END part whose
// match fields hold each other's index, so the runner can repeat the parts between them and then
// jump past the END.
struct FormatPart {
  enum Op : uint8_t {
    I, F, E, D, A, X, T, TL, TR, SLASH, LIT, COLON, BEGIN, END, DOLLAR, NOP
  };
  Op op = NOP;
  // For X parts the column count goes into w instead, and T, TL and TR keep their column or offset
  // in w as well.
  int repeat = 1;  // data descriptors, groups, slashes
  int w = -1;      // field width (-1: none given, for a)
  // Set to 1 for an i descriptor written without ".m", so put_int still prints a lone 0 for zero.
  int d = 0;       // decimals, or minimum digits for i
  int e = 0;       // exponent digits for e/d
  // END parts hold the index of their BEGIN here, so the two halves of a group point at each
  // other.
  int match = 0;   // BEGIN: index of its END
  // The text of a LIT part, from a quoted literal or from an nH descriptor.
  std::string lit;

  // These descriptors each take one item. Format::parse uses this test to set has_data_.
  bool is_data() const { return op == I || op == F || op == E || op == D || op == A; }
};

// ---------------------------------------------------------------- Out

bool Out::is_text(std::size_t) const {
  // The index is ignored because an Out holds a single kind for all its elements. The same holds
  // in is_real.
  return kind_ == Kind::text || kind_ == Kind::texts || kind_ == Kind::idents;
}
bool Out::is_real(std::size_t) const {
  return kind_ == Kind::real || kind_ == Kind::reals || kind_ == Kind::doubles;
}
// Real items are cast, which truncates toward zero (2.7 gives 2, -2.7 gives -2). Text items give
// 0.
long long Out::as_int(std::size_t k) const {
  switch (kind_) {
    case Kind::integer: return i_;
    case Kind::ints: return static_cast<const int32_t*>(p_)[k];
    case Kind::real: return static_cast<long long>(d_);
    case Kind::reals: return static_cast<long long>(static_cast<const float*>(p_)[k]);
    case Kind::doubles: return static_cast<long long>(static_cast<const double*>(p_)[k]);
    default: return 0;
  }
}
double Out::as_real(std::size_t k) const {
  switch (kind_) {
    case Kind::integer: return static_cast<double>(i_);
    case Kind::ints: return static_cast<const int32_t*>(p_)[k];
    case Kind::real: return d_;
    case Kind::reals: return static_cast<const float*>(p_)[k];
    case Kind::doubles: return static_cast<const double*>(p_)[k];
    default: return 0;
  }
}
// Numeric items give an empty view.
std::string_view Out::as_text(std::size_t k) const {
  switch (kind_) {
    case Kind::text: return s_;
    case Kind::texts: return static_cast<const std::string_view*>(p_)[k];
    case Kind::idents: return static_cast<const Ident*>(p_)[k].view();
    default: return {};
  }
}

// ---------------------------------------------------------------- StringLines

StringLines::StringLines(std::string_view text) {
  // Splits at each '\n' and drops one trailing '\r' per line. A final newline adds no empty line,
  // so "a\nb\n" gives {"a","b"}, while "a\n\nb" keeps the middle empty line. An empty text gives
  // one empty line.
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view l = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines_.emplace_back(l);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
    if (start == text.size()) break;
  }
}

StringLines::StringLines(std::initializer_list<std::string_view> lines) {
  for (auto l : lines) lines_.emplace_back(l);
}

// Copies the next line and advances. Returns false once every line has been handed out.
bool StringLines::next(std::string& line) {
  if (pos_ >= lines_.size()) return false;
  line = lines_[pos_++];
  return true;
}

// ---------------------------------------------------------------- compiler

struct FormatCompiler {
  // s is the format text and i the cursor in it. parts collects the output, error keeps the first
  // failure, and no_advance is set by '$' or '\'.
  std::string_view s;
  std::size_t i = 0;
  std::vector<FormatPart> parts;
  std::string error;
  bool no_advance = false;

  void skip_blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool digit() const { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); }
  // Blanks are skipped before every digit, so "1 2" reads 12. The value is clamped at 100000 so
  // long digit runs cannot overflow. With no digits the result is 0.
  int number() {
    long v = 0;
    while (true) {
      skip_blanks();
      if (!digit()) break;
      v = v * 10 + (s[i] - '0');
      if (v > 100000) v = 100000;
      ++i;
    }
    return static_cast<int>(v);
  }
  // Leaves i on the next non-blank without consuming it. The character is lowercased, so
  // descriptors are matched case-insensitively. Returns '\0' at the end of the text.
  char peek() {
    skip_blanks();
    return i < s.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(s[i]))) : '\0';
  }
  // Only the first message is kept. The position is 1-based.
  bool fail(std::string msg) {
    if (error.empty()) error = std::move(msg) + " at position " + std::to_string(i + 1);
    return false;
  }

  // A quoted literal starting at s[i]; adjacent literals join.
  bool literal(std::string& out) {
    // s[i] is the opening quote and is consumed here. Inside the literal a doubled quote stands
    // for one, so 'it''s' gives it's. A new quote after at least one blank starts a literal that
    // is joined on, so 'a' "b" gives ab.
    while (true) {
      char q = s[i++];
      while (true) {
        if (i >= s.size()) return fail("unclosed literal");
        if (s[i] == q) {
          if (i + 1 < s.size() && s[i + 1] == q) {
            out.push_back(q);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out.push_back(s[i++]);
      }
      // When no literal follows, i returns to just after the closing quote, so the blanks are left
      // for the next item.
      std::size_t save = i;
      skip_blanks();
      if (i > save && i < s.size() && (s[i] == '\'' || s[i] == '"')) continue;  // 'a' 'b'
      i = save;
      return true;
    }
  }

  // list := item {[,] item} up to ')'
  bool list() {
    // Commas between items are optional. The ')' is left unconsumed for the caller, and reaching
    // the end of the text means a missing ')'.
    while (true) {
      char c = peek();
      if (c == '\0') return fail("missing )");
      if (c == ')') return true;
      if (c == ',') {
        ++i;
        continue;
      }
      if (!item()) return false;
    }
  }

  // Reads one descriptor with its optional repeat count and appends the parts it makes.
  bool item() {
    FormatPart p;
    bool has_count = false;
    int count = 1;
    skip_blanks();
    // A signed scale factor such as -1p is consumed and makes no part.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
      // a signed scale factor such as -1p
      ++i;
      number();
      if (peek() != 'p') return fail("sign without scale factor");
      ++i;
      return true;
    }
    if (digit()) {
      count = number();
      has_count = true;
    }
    char c = peek();
    if (c == '\0') return fail("format ends early");
    // A counted literal is pushed once per repeat, so 3'ab' gives three LIT parts.
    if (c == '\'' || c == '"') {
      p.op = FormatPart::LIT;
      if (!literal(p.lit)) return false;
      for (int k = 0; k < (has_count ? count : 1); ++k) parts.push_back(p);
      return true;
    }
    // Consumes the descriptor letter that peek left under the cursor.
    ++i;
    switch (c) {
      // BEGIN is pushed before the contents so its index is known when END is added. For
      // "(2(i5,f8.2))" the parts are BEGIN(0), BEGIN×2(1, match 4), I, F, END(4, match 1), END(5,
      // match 0).
      case '(': {
        std::size_t begin = parts.size();
        FormatPart b;
        b.op = FormatPart::BEGIN;
        b.repeat = has_count ? count : 1;
        parts.push_back(b);
        if (!list()) return false;
        // Consumes the ')' that list stopped on.
        ++i;  // ')'
        FormatPart e;
        e.op = FormatPart::END;
        e.match = static_cast<int>(begin);
        parts.push_back(e);
        parts[begin].match = static_cast<int>(parts.size() - 1);
        return true;
      }
      case 'i':
      case 'f':
      case 'e':
      case 'd':
      case 'g': {
        if (c == 'e' && peek() == 's') ++i;  // es treated as e
        // g is taken as E for now, so a gW.DeE exponent part is still read, and it becomes F
        // further down.
        p.op = c == 'i' ? FormatPart::I : c == 'f' ? FormatPart::F : c == 'd' ? FormatPart::D : FormatPart::E;
        skip_blanks();
        if (!digit()) return fail("width missing");
        p.w = number();
        if (peek() == '.') {
          ++i;
          skip_blanks();
          if (!digit()) return fail("decimals missing");
          p.d = number();
        } else if (p.op != FormatPart::I) {
          if (c == 'g') p.d = 0; else return fail("decimals missing");
        } else {
          p.d = 1;  // iN writes at least one digit: zero is "0"
        }
        if ((p.op == FormatPart::E || p.op == FormatPart::D) && peek() == 'e') {
          ++i;
          p.e = number();
        }
        if (c == 'g') p.op = FormatPart::F;
        // Only i may have width 0, which put_int takes as the smallest width that fits.
        if (p.op != FormatPart::I && p.w == 0) return fail("zero width");
        p.repeat = count;
        parts.push_back(p);
        return true;
      }
      // With no width, w stays -1, and the item's own length is used when writing or reading.
      case 'a':
        p.op = FormatPart::A;
        skip_blanks();
        p.w = digit() ? number() : -1;
        p.repeat = count;
        parts.push_back(p);
        return true;
      // The repeat count is the number of columns, so "x" skips 1 and "5x" skips 5.
      case 'x':
        p.op = FormatPart::X;
        p.w = count;
        parts.push_back(p);
        return true;
      // T takes a 1-based column. TL and TR take a distance to move left or right.
      case 't': {
        char n = peek();
        if (n == 'l' || n == 'r') {
          ++i;
          p.op = n == 'l' ? FormatPart::TL : FormatPart::TR;
        } else {
          p.op = FormatPart::T;
        }
        skip_blanks();
        if (!digit()) return fail("column missing");
        p.w = number();
        parts.push_back(p);
        return true;
      }
      case '/':
        p.op = FormatPart::SLASH;
        p.repeat = count;
        parts.push_back(p);
        return true;
      case ':':
        p.op = FormatPart::COLON;
        parts.push_back(p);
        return true;
      // Makes no part. It only stops the final newline of the whole output.
      case '$':
      case '\\':
        no_advance = true;
        return true;
      // The next count characters, blanks included, are taken verbatim, so 3Habc gives "abc".
      // Fewer remaining characters is an error.
      case 'h': {
        if (!has_count || count <= 0) return fail("H without count");
        p.op = FormatPart::LIT;
        if (i + static_cast<std::size_t>(count) > s.size()) return fail("H literal too short");
        p.lit = std::string(s.substr(i, static_cast<std::size_t>(count)));
        i += static_cast<std::size_t>(count);
        parts.push_back(p);
        return true;
      }
      case 'p':  // scale factor: no effect on the layouts used here
        return true;
      // bn and bz are accepted and ignored, because the readers always drop blanks inside numeric
      // fields.
      case 'b':
        if (peek() == 'n' || peek() == 'z') {
          ++i;
          return true;
        }
        return fail("unknown descriptor b");
      // Sign controls s, sp and ss are accepted and ignored.
      case 's':
        if (peek() == 'p' || peek() == 's') ++i;
        return true;
      // Steps back so the message names the offending character and its position.
      default:
        --i;
        return fail(std::string("unknown descriptor '") + s[i] + "'");
    }
  }

  // The whole text is wrapped in a BEGIN at index 0 and an END at the last index. The runner
  // relies on this when it runs parts 1 to last.
  bool compile() {
    if (peek() != '(') return fail("format must start with (");
    ++i;
    FormatPart b;
    b.op = FormatPart::BEGIN;
    parts.push_back(b);
    if (!list()) return false;
    ++i;
    FormatPart e;
    e.op = FormatPart::END;
    e.match = 0;
    parts.push_back(e);
    parts[0].match = static_cast<int>(parts.size() - 1);
    // Only blanks may follow the closing parenthesis.
    if (peek() != '\0') return fail("text after the closing )");
    return true;
  }
};

// On failure, the message is stored only when error is non-null.
std::optional<Format> Format::parse(std::string_view text, std::string* error) {
  FormatCompiler c;
  c.s = text;
  if (!c.compile()) {
    if (error) *error = c.error;
    return std::nullopt;
  }
  Format f;
  f.text_ = std::string(text);
  f.parts_ = std::move(c.parts);
  f.no_advance_ = c.no_advance;
  // Reversion: the last top-level group, or the start.
  f.reversion_ = 1;
  // Walks the top-level parts and jumps over each nested group through its match, so reversion_
  // ends at the BEGIN of the last top-level group, or 1 when there is none. For "(a5,2(i3),f4.1)"
  // it is 2, so the group's repeat count applies again when the format is reused.
  for (std::size_t k = 1; k + 1 < f.parts_.size(); ++k) {
    if (f.parts_[k].op == FormatPart::BEGIN) {
      f.reversion_ = k;
      k = static_cast<std::size_t>(f.parts_[k].match);
    }
  }
  // True when any data descriptor is present.
  for (const auto& p : f.parts_) f.has_data_ = f.has_data_ || p.is_data();
  return f;
}

// Throws std::invalid_argument, with the text and the compiler's message, on a bad format.
Format::Format(std::string_view text) {
  std::string err;
  auto f = parse(text, &err);
  if (!f) throw std::invalid_argument("bad format text " + std::string(text) + ": " + err);
  *this = std::move(*f);
}

Format::Format(const Format&) = default;
Format& Format::operator=(const Format&) = default;
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;
Format::~Format() = default;

// ---------------------------------------------------------------- numbers out

namespace {

// Fills w columns with '*', the mark for a value that does not fit its field.
void stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

// Write an integer right-justified in w columns (at least m digits).
// Returns the width used (w, or the minimal width when w is 0).
int put_int(char* buf, long long v, int w, int m) {
  // Digits are collected in reverse, then padded to m digits and right-justified. For v=-42 and
  // w=5 this gives "  -42", v=7 with m=3 gives "007", and v=123 with w=2 gives "**".
  char digits[32];
  // The negation is done in unsigned arithmetic, so the most negative long long does not overflow.
  unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  if (m == 0 && v == 0) n = 0;  // i.0 of zero: all blanks
  while (n < m) digits[n++] = '0';
  int len = n + (v < 0 ? 1 : 0);
  // Width 0 means the minimal width. When an i.0 zero leaves no digits, that width is one blank.
  if (w == 0) w = len > 0 ? len : 1;
  if (len > w) {
    stars(buf, w);
    return w;
  }
  int p = 0;
  for (; p < w - len; ++p) buf[p] = ' ';
  if (v < 0) buf[p++] = '-';
  while (n) buf[p++] = digits[--n];
  return w;
}

// NaN is written right-justified as "NaN". Infinities are written as "Inf" or "-Inf", or in the
// long spelling from width 8 up. A value that does not fit gets stars.
void put_f(char* buf, double v, int w, int d) {
  if (std::isnan(v)) {
    if (w < 3) return stars(buf, w);
    std::memset(buf, ' ', static_cast<std::size_t>(w));
    std::memcpy(buf + w - 3, "NaN", 3);
    return;
  }
  if (std::isinf(v)) {
    const char* t = v < 0 ? "-Inf" : "Inf";
    int l = static_cast<int>(std::strlen(t));
    if (w >= 8) t = v < 0 ? "-Infinity" : "Infinity", l = static_cast<int>(std::strlen(t));
    if (l > w) return stars(buf, w);
    std::memset(buf, ' ', static_cast<std::size_t>(w));
    std::memcpy(buf + w - l, t, static_cast<std::size_t>(l));
    return;
  }
  char tmp[400];
  // Formats |v| with d decimals and leaves two spare bytes for the '.' that is added when d is 0.
  // For example, 3.0 with d=0 becomes "3.".
  auto res = std::to_chars(tmp, tmp + sizeof tmp - 2, std::fabs(v), std::chars_format::fixed, d);
  if (res.ec != std::errc()) return stars(buf, w);
  int n = static_cast<int>(res.ptr - tmp);
  if (d == 0) tmp[n++] = '.';
  const char* body = tmp;
  // The sign comes from the sign bit, so negative zero prints with a minus. For example, -0.5 in
  // f4.2 gives "0.50" plus the sign, is too wide, and loses its leading zero to become "-.50".
  bool neg = std::signbit(v);
  int len = n + (neg ? 1 : 0);
  if (len > w && tmp[0] == '0' && n > 1) {  // drop the optional leading zero
    ++body;
    --n;
    --len;
  }
  if (len > w) return stars(buf, w);
  int p = 0;
  for (; p < w - len; ++p) buf[p] = ' ';
  if (neg) buf[p++] = '-';
  std::memcpy(buf + p, body, static_cast<std::size_t>(n));
}

void put_e(char* buf, double v, int w, int d, int e, char letter) {
  if (std::isnan(v) || std::isinf(v)) return put_f(buf, v, w, 0);
  char tmp[400];
  int exp10 = 0;
  std::string mant;
  if (v == 0) {
    // Zero gets d zero digits and exponent 0, for example "0.000E+00".
    mant.assign(static_cast<std::size_t>(d), '0');
  } else {
    std::snprintf(tmp, sizeof tmp, "%.*e", d > 0 ? d - 1 : 0, std::fabs(v));
    // tmp: D.DDDDe+XX
    char* ep = std::strchr(tmp, 'e');
    exp10 = std::atoi(ep + 1) + 1;
    for (char* q = tmp; q < ep; ++q)
      if (*q != '.') mant.push_back(*q);
    if (d == 0) mant.clear();
  }
  bool neg = std::signbit(v);
  std::string s;
  if (neg) s.push_back('-');
  s += "0.";
  s += mant;
  int ae = std::abs(exp10);
  // The exponent has e digits, capped at 9, or 2 when none are given.
  int ed = e > 0 ? (e > 9 ? 9 : e) : 2;
  char eb[64];
  // With no exponent width given and |exp| above 99, the letter is dropped to make room for a sign
  // and three digits. With a letter, an exponent longer than its digits gives stars.
  if (e == 0 && ae > 99) {
    std::snprintf(eb, sizeof eb, "%c%03d", exp10 < 0 ? '-' : '+', ae);
  } else {
    std::snprintf(eb, sizeof eb, "%c%c%0*d", letter, exp10 < 0 ? '-' : '+', ed, ae);
    if (static_cast<int>(std::strlen(eb)) > ed + 2) return stars(buf, w);
  }
  s += eb;
  // The leading zero of "0." is dropped before giving up on the width.
  if (static_cast<int>(s.size()) > w) {
    std::size_t z = neg ? 1 : 0;
    s.erase(z, 1);  // drop the optional leading zero
  }
  int len = static_cast<int>(s.size());
  if (len > w) return stars(buf, w);
  std::memset(buf, ' ', static_cast<std::size_t>(w - len));
  std::memcpy(buf + w - len, s.data(), static_cast<std::size_t>(len));
}

// ---------------------------------------------------------------- numbers in

// Blanks dropped; "" means an all-blank field.
std::string_view squeeze(std::string_view f, char* buf) {
  // Copies every non-blank, non-tab character into buf, which must hold at least f.size()
  // characters.
  std::size_t n = 0;
  for (char c : f)
    if (c != ' ' && c != '\t') buf[n++] = c;
  return {buf, n};
}

// An all-blank field reads 0. Only a sign and digits are allowed, and the range is that of
// int32_t, so "2147483648" fails but "-2147483648" reads. A field longer than 256 characters
// fails.
bool get_int(std::string_view field, long long& v) {
  char buf[256];
  if (field.size() > sizeof buf) return false;
  std::string_view s = squeeze(field, buf);
  v = 0;
  if (s.empty()) return true;
  std::size_t k = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    k = 1;
  }
  if (k == s.size()) return true;  // a lone sign reads 0
  for (; k < s.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    v = v * 10 + (s[k] - '0');
    // a negative field may reach one beyond the largest positive value
    if (v > static_cast<long long>(std::numeric_limits<int32_t>::max()) + (neg ? 1 : 0)) return false;
  }
  if (neg) v = -v;
  return true;
}

// Real field with d implied decimals; the text is rebuilt as a decimal string
// and converted once, so the value is the nearest float (or double). Only a
// sign, digits and one point may stand in the field.
bool get_real(std::string_view field, int d, bool want_double, double& out) {
  // The implied decimals apply only when no point is written. "1234" with d=2 is rebuilt as
  // "1234e-2" and gives 12.34, while "12.5" stays 12.5. Exponent letters are refused.
  char buf[256];
  if (field.size() > 200) return false;
  std::string_view s = squeeze(field, buf);
  out = 0;
  if (s.empty()) return true;
  std::string t;
  t.reserve(s.size() + 16);
  std::size_t k = 0;
  if (s[0] == '+' || s[0] == '-') {
    if (s[0] == '-') t.push_back('-');
    k = 1;
  }
  bool point = false, digits = false;
  std::string mant;
  for (; k < s.size(); ++k) {
    char c = s[k];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mant.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      mant.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  long exp10 = 0;
  if (k < s.size()) return false;  // a letter or a second sign
  if (!digits) {
    if (mant.empty() && t.empty()) return false;
    if (mant == "." ) return false;
    if (mant.empty()) return true;  // a lone sign reads 0
    return false;
  }
  // exp10 is only ever 0 or -d.
  if (!point) exp10 -= d;
  t += mant;
  t += 'e';
  t += std::to_string(exp10);
  // Converting once with strtof for float items rounds straight to the nearest float, with no
  // intermediate double.
  if (want_double)
    out = std::strtod(t.c_str(), nullptr);
  else
    out = std::strtof(t.c_str(), nullptr);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- runner

struct FormatRunner {
  // Reading or writing is chosen by which of src and dst the caller sets. The Format must outlive
  // the runner, which lives only inside Format's own methods.
  explicit FormatRunner(const Format& format) : f(format) {}
  const Format& f;
  // writing
  std::string* dst = nullptr;
  std::span<const Out> outs;
  // reading
  LineSource* src = nullptr;
  std::span<const In> ins;

  std::size_t item = 0, sub = 0;  // current item and element within it
  // Counts the items handed to data descriptors. go compares it across a pass to detect a
  // reversion that takes nothing.
  std::size_t consumed = 0;
  // rec is the current record and pos the 0-based column in it.
  std::string rec;
  std::size_t pos = 0;
  bool started = false;
  // Stays done unless the source runs out (eof) or a field fails to read (malformed).
  ReadOutcome status = ReadOutcome::done;

  bool reading() const { return src != nullptr; }
  // Passes over items whose elements are used up, including items with a count of 0.
  bool items_left() {
    if (reading()) {
      while (item < ins.size() && sub >= ins[item].count()) item++, sub = 0;
      return item < ins.size();
    }
    while (item < outs.size() && sub >= outs[item].count()) item++, sub = 0;
    return item < outs.size();
  }

  // ---- records
  void end_record() {
    // When reading, fetches the next line and drops a trailing '\r'. When writing, flushes rec
    // with a newline. pos then returns to column 0.
    if (reading()) {
      if (!src->next(rec)) {
        status = ReadOutcome::eof;
        return;
      }
      if (!rec.empty() && rec.back() == '\r') rec.pop_back();
    } else {
      dst->append(rec);
      dst->push_back('\n');
      rec.clear();
    }
    pos = 0;
  }

  // Writes at pos and overwrites text that T or TL moved back over. A gap left by X or T is filled
  // with blanks, so placing "x" at pos 5 in "ab" gives "ab   x". A trailing skip adds nothing to
  // rec.
  void place(const char* p, std::size_t n) {
    if (rec.size() < pos + n) {
      if (rec.size() < pos) rec.append(pos - rec.size(), ' ');
      rec.resize(pos + n, ' ');
    }
    std::memcpy(rec.data() + pos, p, n);
    pos += n;
  }

  // Past the end of the record it gives an empty field, which reads as blank, and a short record
  // gives a shorter view. pos moves by w either way.
  std::string_view field(std::size_t w) {
    static const std::string_view nothing;
    if (pos >= rec.size()) {
      pos += w;
      return nothing;
    }
    std::string_view r(rec);
    std::string_view out = r.substr(pos, w);
    pos += w;
    return out;
  }

  // ---- one data descriptor with the next item
  bool write_item(const FormatPart& p) {
    // A text item wider than its field is cut to the first w characters, and a narrower one is
    // right-justified, so "ab" in a5 gives "   ab". A number through an 'a' field gets stars, 8
    // wide when no width is given.
    const Out& o = outs[item];
    std::size_t k = sub++;
    char buf[512];
    if (p.op == FormatPart::A) {
      if (!o.is_text(k)) {  // a number through a text field: mark it
        int w = p.w < 0 ? 8 : p.w;
        stars(buf, w);
        place(buf, static_cast<std::size_t>(w));
        return true;
      }
      std::string_view t = o.as_text(k);
      std::size_t w = p.w < 0 ? t.size() : static_cast<std::size_t>(p.w);
      if (w <= t.size()) {
        place(t.data(), w);
      } else {
        std::string pad(w - t.size(), ' ');
        place(pad.data(), pad.size());
        place(t.data(), t.size());
      }
      return true;
    }
    if (o.is_text(k)) {  // text through a numeric field: mark it
      int w = p.w > 0 ? p.w : 1;
      stars(buf, w);
      place(buf, static_cast<std::size_t>(w));
      return true;
    }
    int w = p.w;
    // The width is clamped to the local buffer.
    if (w > static_cast<int>(sizeof buf) - 1) w = sizeof buf - 1;
    switch (p.op) {
      case FormatPart::I:
        // A real through an i field gets stars rather than a converted value.
        if (o.is_real(k)) {
          stars(buf, w > 0 ? w : 1);
          w = w > 0 ? w : 1;
        } else {
          w = put_int(buf, o.as_int(k), w, p.d);
        }
        break;
      case FormatPart::F: put_f(buf, o.as_real(k), w, p.d); break;
      case FormatPart::E: put_e(buf, o.as_real(k), w, p.d, p.e, 'E'); break;
      case FormatPart::D: put_e(buf, o.as_real(k), w, p.d, p.e, 'D'); break;
      default: break;
    }
    place(buf, static_cast<std::size_t>(w));
    return true;
  }

  // A text or string item of length len takes the rightmost len characters of a wider field, or
  // the field padded with blanks when it is narrower. For len 4, "abcdef" in a6 gives "cdef" and
  // "ab" in a2 gives "ab  ". A non-text item through 'a' is malformed.
  bool read_item(const FormatPart& p) {
    const In& in = ins[item];
    std::size_t k = sub++;
    if (p.op == FormatPart::A) {
      if (in.kind() == In::Kind::text || in.kind() == In::Kind::string) {
        std::size_t len = in.length();
        std::size_t w = p.w < 0 ? len : static_cast<std::size_t>(p.w);
        std::string_view raw = field(w);
        std::string t(raw);
        t.resize(w, ' ');
        std::string v;
        if (w >= len)
          v = t.substr(w - len);
        else
          v = t + std::string(len - w, ' ');
        if (in.kind() == In::Kind::text)
          std::memcpy(in.ptr(), v.data(), len);
        else
          *static_cast<std::string*>(in.ptr()) = v;
        return true;
      }
      field(p.w < 0 ? 1 : static_cast<std::size_t>(p.w));
      status = ReadOutcome::malformed;
      return false;
    }
    std::string_view fld = field(static_cast<std::size_t>(p.w));
    switch (in.kind()) {
      case In::Kind::integer:
      case In::Kind::ints: {
        long long v;
        // Integer items take only an i descriptor.
        if (p.op != FormatPart::I || !get_int(fld, v)) {
          status = ReadOutcome::malformed;
          return false;
        }
        int32_t* t = static_cast<int32_t*>(in.ptr());
        // A single integer always gets element 0, and an array gets element k.
        t[in.kind() == In::Kind::ints ? k : 0] = static_cast<int32_t>(v);
        return true;
      }
      case In::Kind::real:
      case In::Kind::reals:
      case In::Kind::dreal: {
        double v;
        // Real items refuse i. f, e and d all read alike through get_real with the part's
        // decimals.
        if (p.op == FormatPart::I || !get_real(fld, p.d, in.kind() == In::Kind::dreal, v)) {
          status = ReadOutcome::malformed;
          return false;
        }
        if (in.kind() == In::Kind::dreal)
          *static_cast<double*>(in.ptr()) = v;
        else
          static_cast<float*>(in.ptr())[in.kind() == In::Kind::reals ? k : 0] = static_cast<float>(v);
        return true;
      }
      default:
        status = ReadOutcome::malformed;
        return false;
    }
  }

  // Run parts [from, to); false when the statement ends (no item for a data
  // descriptor, a colon with no items, or a read failure).
  bool run(std::size_t from, std::size_t to) {
    // A group runs its contents p.repeat times and then continues after its END.
    for (std::size_t k = from; k < to; ++k) {
      const FormatPart& p = f.parts_[k];
      switch (p.op) {
        case FormatPart::BEGIN: {
          std::size_t end = static_cast<std::size_t>(p.match);
          for (int r = 0; r < p.repeat; ++r)
            if (!run(k + 1, end)) return false;
          k = end;
          break;
        }
        case FormatPart::END: break;
        case FormatPart::I:
        case FormatPart::F:
        case FormatPart::E:
        case FormatPart::D:
        case FormatPart::A:
          for (int r = 0; r < p.repeat; ++r) {
            if (!items_left()) return false;
            ++consumed;
            if (reading() ? !read_item(p) : !write_item(p)) return false;
          }
          break;
        // Writing a trailing X or TR adds no blanks, because rec grows only when something is
        // placed.
        case FormatPart::X: pos += static_cast<std::size_t>(p.w); break;  // skip when reading, blanks when writing
        // Columns are 1-based, and T0 acts as column 1.
        case FormatPart::T: pos = p.w > 0 ? static_cast<std::size_t>(p.w - 1) : 0; break;
        case FormatPart::TL: pos = pos > static_cast<std::size_t>(p.w) ? pos - static_cast<std::size_t>(p.w) : 0; break;
        case FormatPart::TR: pos += static_cast<std::size_t>(p.w); break;
        // When reading, a slash that finds the source exhausted ends the statement with eof.
        case FormatPart::SLASH:
          for (int r = 0; r < p.repeat; ++r) {
            end_record();
            if (status != ReadOutcome::done) return false;
          }
          break;
        // When reading, a literal skips as many columns as its text has.
        case FormatPart::LIT:
          if (!reading()) place(p.lit.data(), p.lit.size());
          else pos += p.lit.size();
          break;
        // Ends the statement when no items remain, so the text after the last item is not written.
        case FormatPart::COLON:
          if (!items_left()) return false;
          break;
        default: break;
      }
    }
    return true;
  }

  // Reading first loads one record. The full format runs once, and while items remain each new
  // record reruns from reversion_. For example, "(3f6.1)" with 7 values writes records of 3, 3 and
  // 1 values.
  void go() {
    if (reading()) {
      end_record();  // first record
      if (status != ReadOutcome::done) return;
    }
    std::size_t last = f.parts_.size() - 1;
    bool more = run(1, last);
    while (more && status == ReadOutcome::done && items_left()) {
      std::size_t before = consumed;
      end_record();
      if (status != ReadOutcome::done) break;
      more = run(f.reversion_, last);
      // When a pass took no item while items remain, reading is marked malformed and writing
      // simply stops, so the loop cannot run forever.
      if (consumed == before && more) {  // no data descriptor to take the items
        if (reading()) status = ReadOutcome::malformed;
        break;
      }
    }
    // The last record is always appended, with its newline unless the format had '$' or '\'.
    if (!reading()) {
      dst->append(rec);
      if (!f.no_advance_) dst->push_back('\n');
    }
  }
};

std::string Format::write(std::initializer_list<Out> items) const {
  std::string s;
  append(s, std::span<const Out>(items.begin(), items.size()));
  return s;
}

std::string Format::write(std::span<const Out> items) const {
  std::string s;
  append(s, items);
  return s;
}

// Appends to dst and keeps whatever is already there.
void Format::append(std::string& dst, std::span<const Out> items) const {
  FormatRunner r(*this);
  r.dst = &dst;
  r.outs = items;
  r.go();
}

ReadOutcome Format::read(LineSource& src, std::initializer_list<In> items) const {
  return read(src, std::span<const In>(items.begin(), items.size()));
}

// Returns done, eof if a needed record was missing, or malformed if a field would not read. Items
// not reached when the format stops early keep their values.
ReadOutcome Format::read(LineSource& src, std::span<const In> items) const {
  FormatRunner r(*this);
  r.src = &src;
  r.ins = items;
  r.go();
  return r.status;
}

// Reads out.size() integers from one line in free form, separated by blanks, tabs or one comma.
// "3, -7 12" gives {3,-7,12}. Tokens beyond out.size() are ignored.
ReadOutcome read_ints(std::string_view line, std::span<int32_t> out) {
  std::size_t k = 0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
    // Only one comma may separate values, so in "1,,2" the second comma gives an empty token and
    // fails.
    if (n > 0 && k < line.size() && line[k] == ',') {
      ++k;
      while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    }
    if (k >= line.size()) return ReadOutcome::malformed;
    std::size_t start = k;
    while (k < line.size() && line[k] != ' ' && line[k] != ',' && line[k] != '\t' && line[k] != '\r') ++k;
    std::string_view tok = line.substr(start, k - start);
    // A leading comma, or a line with fewer tokens than out needs, is malformed.
    if (tok.empty()) return ReadOutcome::malformed;
    std::size_t j = 0;
    bool neg = false;
    if (tok[0] == '+' || tok[0] == '-') {
      neg = tok[0] == '-';
      j = 1;
    }
    if (j == tok.size()) return ReadOutcome::malformed;
    long long v = 0;
    for (; j < tok.size(); ++j) {
      if (!std::isdigit(static_cast<unsigned char>(tok[j]))) return ReadOutcome::malformed;
      v = v * 10 + (tok[j] - '0');
      // the most negative 32-bit integer has one more unit than the most positive
      if (v > static_cast<long long>(std::numeric_limits<int32_t>::max()) + (neg ? 1 : 0))
        return ReadOutcome::malformed;
    }
    out[n] = static_cast<int32_t>(neg ? -v : v);
  }
  return ReadOutcome::done;
}

// Only the first token counts, ended by a blank, comma, tab or '\r', so " 2.5,3" gives 2.5.
ReadOutcome read_real(std::string_view line, float& out) {
  std::size_t k = line.find_first_not_of(" \t\r");
  if (k == std::string_view::npos) return ReadOutcome::malformed;
  std::size_t end = line.find_first_of(" ,\t\r", k);
  if (end == std::string_view::npos) end = line.size();
  std::string_view tok = line.substr(k, end - k);
  // A leading '+' is removed before from_chars, which does not take one.
  if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
  float v = 0.0f;
  const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  // The whole token must convert, so "2.5x" is malformed and out is left unchanged.
  if (tok.empty() || r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return ReadOutcome::malformed;
  out = v;
  return ReadOutcome::done;
}

}  // namespace tovrin
