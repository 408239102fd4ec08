/*
 * Reads console answers in a few shapes (raw lines, fixed fields, first characters, yes/no,
 * integers and reals), each from a single get_line call. Readers that cannot go on without an
 * answer call bail_out, which ends the program with status 0 through Console::stop; the others
 * report end of input in their return value.
 */
#include "series/ask.h"

#include <array>

#include "series/text.h"

namespace tovrin {

void bail_out(Console& con) { con.stop("", 0); }

bool read_answer(Console& con, std::string& line) { return con.get_line(line); }

bool read_answer(Console& con, std::span<char> field) {
  static const Format kText("(a)");
  std::string line;
  const bool typed = con.get_line(line);
  // The field is blanked even when get_line fails, so end of input leaves it blank.
  blank(field);
  StringLines src(line);
  kText.read(src, {In(field)});
  return typed;
}

std::string answer_line(Console& con) {
  std::string line;
  if (!con.get_line(line)) bail_out(con);
  return line;
}

std::string answer_line_stop(Console& con) {
  std::string line = answer_line(con);
  // Only the first character counts: "/x" also ends the program, but " /" does not.
  if (!line.empty() && line[0] == '/') bail_out(con);
  return line;
}

void answer_field(Console& con, std::span<char> field) {
  if (!read_answer(con, field)) bail_out(con);
}

char answer_char(Console& con, char at_end) {
  std::string line;
  // at_end lets a caller tell end of input from a typed blank.
  if (!con.get_line(line)) return at_end;
  return line.empty() ? ' ' : line[0];
}

bool answer_yes(Console& con) {
  const char c = answer_char(con, ' ');
  return c == 'y' || c == 'Y';
}

bool ask_yes(Console& con, const Format& prompt) {
  for (;;) {
    con.write(prompt, {});
    const std::string a = answer_line(con);
    switch (a.empty() ? ' ' : a[0]) {
      case 'y':
      case 'Y': return true;
      case 'n':
      case 'N':
      // An empty line or a leading blank means no; any other first character writes the prompt
      // again.
      case ' ': return false;
      default: break;
    }
  }
}

IntRead answer_int(Console& con, int32_t& v) {
  std::string line;
  if (!con.get_line(line)) return IntRead::eof;
  int32_t x = 0;
  if (read_ints(line, std::span<int32_t>(&x, 1)) != ReadOutcome::done) return IntRead::unreadable;
  // v is written only on success, so an unreadable answer leaves the caller's value unchanged.
  v = x;
  return IntRead::done;
}

int32_t ask_int(Console& con, const Format* prompt) {
  for (;;) {
    if (prompt) con.write(*prompt, {});
    int32_t v = 0;
    const IntRead r = answer_int(con, v);
    if (r == IntRead::eof) bail_out(con);
    if (r == IntRead::done) return v;
  }
}

bool answer_real(Console& con, float& v) {
  std::string line;
  return con.get_line(line) && read_real(line, v) == ReadOutcome::done;
}

bool read_answer_number(std::span<char> field, int32_t& value) {
  // "(i0)" to "(i10)": the formats intfrm builds for a field of up to ten characters
  static const std::array<Format, 11> kInt = [] {
    return std::array<Format, 11>{Format("(i0)"), Format("(i1)"), Format("(i2)"), Format("(i3)"),
                                  Format("(i4)"), Format("(i5)"), Format("(i6)"), Format("(i7)"),
                                  Format("(i8)"), Format("(i9)"), Format("(i10)")};
  }();
  Field<20> fmt;
  intfrm(field, fmt.span());
  // The built format is cut at its first blank and matched against "(i0)" to "(i10)": for example
  // "(i3)" followed by blanks becomes "(i3)", width 3; any other text returns false.
  const std::string_view text = fmt.view().substr(0, fmt.view().find(' '));
  int width = -1;
  for (std::size_t w = 0; w < kInt.size(); ++w)
    if (kInt[w].text() == text) width = int(w);
  if (width < 0) return false;
  StringLines src(std::string_view(field.data(), field.size()));
  int32_t v = 0;
  if (kInt[std::size_t(width)].read(src, {v}) != ReadOutcome::done) return false;
  value = v;
  return true;
}

void wait_return(Console& con) {
  std::string answer;
  // The result is dropped, so end of input ends the wait as RETURN does.
  con.get_line(answer);  // RETURN, or end of input
}

}  // namespace tovrin
