// The style settings of a plot and their console dialogue.
#include "plots/style.h"

#include <array>
#include <limits>
#include <string>

#include "plots/device.h"
#include "series/ask.h"
#include "series/fmt.h"

namespace tovrin {

void Style::reset(std::string_view screen) {
  Axes kept = axes;
  *this = Style{};
  axes = kept;
  device.set(screen);
}

namespace {

// How an answer is read: one number anywhere on the line, or an integer from
// its first four columns (an empty answer reads 0).
enum class Read { free_int, i4, free_real };

// One style item: the lines shown before its prompt (the colour table, a
// line with the current value), the prompt, how its answer is read, where it
// goes and the range the plotting library takes.
struct Item {
  bool colour_table;
  const Format* from;  // "change ... from:" with the current value; null when none
  const Format* prompt;
  Read read;
  int32_t Style::*ivalue;  // an integer setting, or
  float Axes::*rvalue;     // an axis setting
  int32_t lo, hi;          // integer range accepted
};

const Format& colour_table() {
  static const Format k(
      "(/13x,'color table ______________________________________________'"
      "/13x,'white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) '"
      "/13x,'wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)'"
      "/13x,'cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)'"
      "/13x,'___________________________________________________________',/)");
  return k;
}

const Format& to_prompt() {
  static const Format k("(13x,'to > ',$)");
  return k;
}

// Items 2 to 21 (item 1, the background, has a dialogue of its own).
const Item* item(int32_t number) {
  static const Format kFrame("(13x,'select new frame color [0-15] : ',$)");
  static const Format kText("(/13x,'select new text color: [0-15] : ',$)");
  static const Format kLine("(13x,'select new line color: [0-15] : ',$)");
  static const Format kCurve("(13x,'select new curve color: [0-15] : ',$)");
  static const Format kStyle("(/13x,'select new line style: [0-8] : ',$)");
  static const Format kWidth("(/13x,'select new curve width: [0-8]  : ',$)");
  static const Format kMajorX("(/13x,'change x axis major tics from: ',f6.0)");
  static const Format kMinorX("(/13x,'change x axis minor tics from: ',i4)");
  static const Format kMajorY("(/13x,'change y axis major tics from: ',f6.0)");
  static const Format kMinorY("(/13x,'change y axis minor tics from: ',i4)");
  static const Format kMajorZ("(/13x,'change z axis major tics from: ',f6.0)");
  static const Format kMinorZ("(/13x,'change z axis minor tics from: ',i4)");
  static const Format kMaxX("(/13x,'change x axis max value from: ',f8.3)");
  static const Format kMinX("(/13x,'change x axis min value from: ',f8.3)");
  static const Format kMaxY("(/13x,'change y axis max value from: ',f8.3)");
  static const Format kMinY("(/13x,'change y axis min value from: ',f8.3)");
  static const Format kMaxZ("(/13x,'change z axis max value from: ',f8.3)");
  static const Format kMinZ("(/13x,'change z axis min value from: ',f8.3)");
  static const Format kSymbol("(/13x,'change symbol [0-126, 32 = no symbol]: ',i4)");
  static const Format kSymbolColour("(/13x,'change symbol color from: ',i4)");
  const Format* to = &to_prompt();
  constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
  static const std::array<Item, 20> kItems{{
      {true, nullptr, &kFrame, Read::free_int, &Style::frame_colour, nullptr, 0, kMaxColour},
      {true, nullptr, &kText, Read::free_int, &Style::text_colour, nullptr, 0, kMaxColour},
      {true, nullptr, &kLine, Read::i4, &Style::line_colour, nullptr, 0, kMaxColour},
      {true, nullptr, &kCurve, Read::i4, &Style::curve_colour, nullptr, 0, kMaxColour},
      {false, nullptr, &kStyle, Read::i4, &Style::line_style, nullptr, 1, kMaxLineStyle},
      {false, nullptr, &kWidth, Read::i4, &Style::curve_width, nullptr, 0, kAny},
      {false, &kMajorX, to, Read::free_real, nullptr, &Axes::major_x, 0, 0},
      {false, &kMinorX, to, Read::free_int, nullptr, nullptr, -kAny, kAny},
      {false, &kMajorY, to, Read::free_real, nullptr, &Axes::major_y, 0, 0},
      {false, &kMinorY, to, Read::i4, nullptr, nullptr, -kAny, kAny},
      {false, &kMajorZ, to, Read::free_real, nullptr, &Axes::major_z, 0, 0},
      {false, &kMinorZ, to, Read::i4, nullptr, nullptr, -kAny, kAny},
      {false, &kMaxX, to, Read::free_real, nullptr, &Axes::xmax, 0, 0},
      {false, &kMinX, to, Read::free_real, nullptr, &Axes::xmin, 0, 0},
      {false, &kMaxY, to, Read::free_real, nullptr, &Axes::ymax, 0, 0},
      {false, &kMinY, to, Read::free_real, nullptr, &Axes::ymin, 0, 0},
      {false, &kMaxZ, to, Read::free_real, nullptr, &Axes::zmax, 0, 0},
      {false, &kMinZ, to, Read::free_real, nullptr, &Axes::zmin, 0, 0},
      {false, &kSymbol, to, Read::free_int, &Style::symbol, nullptr, -1, kMaxSymbol},
      {true, &kSymbolColour, to, Read::free_int, &Style::symbol_colour, nullptr, 0, kMaxColour},
  }};
  if (number < 2 || number > 21) return nullptr;
  return &kItems[std::size_t(number - 2)];
}

// The minor tick counts live in the axes, as integers.
int32_t* minor_count(Style& s, int32_t number) {
  switch (number) {
    case 9: return &s.axes.minor_x;
    case 11: return &s.axes.minor_y;
    case 13: return &s.axes.minor_z;
    default: return nullptr;
  }
}

// The answer to one prompt; false when none can be read (no number, end of input).
bool answer_setting(Console& con, Read read, int32_t& v) {
  static const Format kI4("(i4)");
  if (read == Read::free_int) return answer_int(con, v) == IntRead::done;
  std::string line;
  if (!read_answer(con, line)) return false;
  StringLines src(line);
  return kI4.read(src, {v}) == ReadOutcome::done;
}

// A value inside the library's range, or a line that refuses it.
bool in_range(Console& con, int32_t v, int32_t lo, int32_t hi) {
  static const Format kRefused("(13x,'--> ',i0,' is outside ',i0,' to ',i0,': setting kept')");
  if (v >= lo && v <= hi) return true;
  con.write(kRefused, {v, lo, hi});
  return false;
}

// Item 1: black, white or a background of the user's own.
void background(Style& s, Console& con) {
  static const Format kTable(
      "(/13x,'color table (background only) ____________________________'"
      "/13x,'black(0) white(1)  user defined (2)'"
      "/13x,'___________________________________________________________',/)");
  static const Format kSelect("(/13x,'select new background color [0/1/2] : ',$)");
  static const std::array<const Format, 3> kShare{Format("(13x,'enter red value [0-255] > ',$)"),
                                                  Format("(13x,'enter green value [0-255] > ',$)"),
                                                  Format("(13x,'enter blue value [0-255] > ',$)")};
  con.write(kTable, {});
  con.write(kSelect, {});
  int32_t choice = 0;
  if (!answer_setting(con, Read::free_int, choice)) return;
  if (choice == 0 || choice == 1) {
    s.red = s.green = s.blue = choice == 0 ? 0 : 255;
    s.dark = choice == 0 ? 1 : 0;
  } else if (choice == 2) {
    int32_t* share[3] = {&s.red, &s.green, &s.blue};
    for (int k = 0; k < 3; ++k) {
      con.write(kShare[std::size_t(k)], {});
      int32_t v = 0;
      if (answer_setting(con, Read::free_int, v) && in_range(con, v, 0, 255)) *share[k] = v;
    }
    s.dark = 0;
  }
}

}  // namespace

void tovpltstyle(Style& style, int32_t number, std::string_view screen, Console& con) {
  if (number == 99) {
    style.reset(screen);
    return;
  }
  if (number == 1) {
    background(style, con);
    return;
  }
  const Item* it = item(number);
  if (!it) return;
  if (it->colour_table) con.write(colour_table(), {});
  if (it->from) {
    if (it->rvalue)
      con.write(*it->from, {style.axes.*(it->rvalue)});
    else if (it->ivalue)
      con.write(*it->from, {style.*(it->ivalue)});
    else
      con.write(*it->from, {*minor_count(style, number)});
  }
  con.write(*it->prompt, {});
  if (it->read == Read::free_real) {
    float v = 0.0f;
    if (answer_real(con, v)) style.axes.*(it->rvalue) = v;
    return;
  }
  int32_t v = 0;
  if (!answer_setting(con, it->read, v) || !in_range(con, v, it->lo, it->hi)) return;
  if (it->ivalue)
    style.*(it->ivalue) = v;
  else
    *minor_count(style, number) = v;
}

}  // namespace tovrin
