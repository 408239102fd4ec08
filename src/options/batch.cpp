#include "options/batch.h"

#include <algorithm>
#include <array>
#include <string>

#include "options/gmh.h"
#include "series/text.h"

namespace tovrin {

namespace {

constexpr std::size_t kBuffer = 80;  // every log line is held and shown in 80 columns

// Values of each option line, in file order (cells of the option table).
struct LineCells {
  int n;
  std::array<std::array<int, 2>, 4> cells;
};

LineCells cells_of(int k) {
  switch (k) {
    case 2: return {2, {{{2, 1}, {2, 2}}}};
    case 3: return {2, {{{3, 1}, {3, 2}}}};
    case 4: return {3, {{{4, 1}, {4, 2}, {4, 3}}}};
    case 5: return {3, {{{5, 1}, {5, 2}, {5, 3}}}};
    case 9: return {2, {{{9, 1}, {9, 2}}}};
    case 10: return {2, {{{10, 1}, {10, 2}}}};
    case 12: return {4, {{{12, 1}, {12, 3}, {12, 4}, {12, 2}}}};
    case 14: return {2, {{{14, 1}, {14, 2}}}};
    case 16: return {3, {{{16, 1}, {16, 2}, {16, 3}}}};
    case 20: return {2, {{{20, 1}, {20, 5}}}};
    case 21: return {1, {{{20, 2}}}};
    case 22: return {1, {{{20, 3}}}};
    case 23: return {1, {{{20, 4}}}};
    // Any other line is a single value in column 1 of its own row.
    default: return {1, {{{k, 1}}}};
  }
}

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// What the option questions can take: a number typed in ten columns, a plot
// answer (0 or 1), a growth-curve code that stands for a curve (the second
// pass has no regional curve).
bool typable(int32_t v) { return v >= -999999999; }
bool flag(int32_t v) { return v == 0 || v == 1; }
bool curve(const std::array<int32_t, 4>& v, int pass) {
  // Pass 1 is the first detrending. On pass 2, kRegionalCurve is refused even when is_curve_code
  // accepts it.
  const bool named = is_curve_code(v[0]) && (pass == 1 || v[0] != kRegionalCurve);
  return named && typable(v[0]) && typable(v[1]) && flag(v[2]);
}

// The checks of one line; t holds the lines read before it.
bool accepted(int k, const std::array<int32_t, 4>& v, const ICommands& t) {
  switch (k) {
    case 1: return in(v[0], 1, 4);
    case 2: return typable(v[0]) && flag(v[1]);
    case 3: return in(v[0], 0, 5) && flag(v[1]);
    case 4: return curve(v, 1);
    case 5: return curve(v, 2);
    case 6: return in(v[0], 0, 2);
    case 7: return in(v[0], 0, 3);
    case 8: return in(v[0], 0, 2);
    case 9: return in(v[0], 0, 3) && flag(v[1]);
    case 10: return in(v[0], 0, 10) && flag(v[1]);
    case 11: return in(v[0], -1, 10);
    case 12: return in(v[0], -100, 2) && flag(v[1]) && typable(v[2]) && flag(v[3]);
    case 13: return typable(v[0]) && (in(v[0], 0, 2) || is_spline_code(v[0]));
    case 14: return typable(v[0]) && typable(v[1]);
    case 16: return typable(v[0]) && typable(v[1]) && flag(v[2]);
    case 17: return in(v[0], 1, 4);
    case 18: return in(v[0], 0, 7);
    case 19: return in(v[0], 0, 3);
    case 20: return in(v[0], 0, 3) && flag(v[1]);
    case 21: return typable(v[0]) && (!in(t.stand_dynamics(), 2, 3) || in(v[0], 5, 50));
    case 22: return typable(v[0]) && (!in(t.stand_dynamics(), 2, 3) || in(v[0], 5, 200));
    case 23: return typable(v[0]) && (!in(t.stand_dynamics(), 2, 3) || in(v[0], 0, 5));
    default: return true;
  }
}

// The curve parameter of a running median or lowess fit: a percentage below
// -100 becomes -100, a median window is always odd, and a width of 0, 1 or 2
// stops the program.
void clamp_window(int32_t code, int32_t& p, Console& console) {
  if (code != kRunningMedian && code != kLowess) return;
  if (p < -100) p = -100;
  if (in(p, 0, 2))
    console.stop(code == kRunningMedian ? "*** median filter width inadmissable"
                                        : "*** lowess smoother width inadmissable");
  // Worked examples: a median width of 6 becomes 5, and -150 becomes -100. Negative percentages
  // from -1 to -100 and odd widths such as 3 pass unchanged.
  if (code == kRunningMedian && p >= 4 && p % 2 == 0) p -= 1;
}

// Column (0-based) just behind the n-th free-form number of a line.
std::size_t numbers_end(std::string_view line, int n) {
  std::size_t k = 0;
  auto sep = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; };
  // Each pass skips separators, then one number's characters. For " 5, 12 !x" with n = 2, the scan
  // stops at index 6, just behind "12".
  for (int i = 0; i < n; ++i) {
    while (k < line.size() && sep(line[k])) ++k;
    while (k < line.size() && !sep(line[k])) ++k;
  }
  return k;
}

// Characters compared between a line's description and the regenerated one.
std::size_t compared(int k) {
  // If this many leading characters match the regenerated description, the line's own text is kept
  // as read.
  switch (k) {
    case 2:
    case 9: return 50;
    case 3:
    case 4:
    case 5: return 40;
    case 18: return 30;
    case 12: return 26;
    default: return 20;
  }
}

}  // namespace

// Order matters here: each value reaches t only after its line has been parsed, accepted, clamped
// and echoed. A rejected line therefore leaves its cells as they were.
void batch(int32_t& status, int32_t /*unused*/, std::string_view name, ICommands& t, Commands& cmd, Units& units) {
  static const Format kLine1("(/1x,a)");
  static const Format kShow("(1x,a)");
  static const Format kHeads("(1x,'batch file inputs:'/1x,'inputs.............!input indentification')");
  static const Format kReadError(
      "(/1x,'*** error reading batch commands. re-run the'/1x,'*** program in interactive mode to create the'"
      "/1x,'*** correct log files for batch mode runs.')");
  static const Format kEndOfFile(
      "(/1x,'*** end-of-file reading batch commands. re-run'/1x,'*** the program in interactive mode to create'"
      "/1x,'*** the correct log files for batch mode runs.')");

  Console& console = units.console();
  std::string raw;
  std::string buf;
  auto read_buffer = [&]() {
    if (units.read_line(kLogUnit, raw) != ReadOutcome::done) {
      console.write(kEndOfFile, {});
      return false;
    }
    // buf is rebuilt as 80 blanks with raw from column 1, so the column comparisons below work on
    // a full-width line. raw is kept for parsing the numbers.
    buf.assign(kBuffer, ' ');
    put_at(buf, 1, raw);
    return true;
  };

  status = 1;
  units.rewind(kLogUnit);
  if (!read_buffer()) return;
  Field<40> name40;
  name40.set(name);
  // Columns 21 to 60 of the first line carry the data file name. They are replaced only when they
  // differ from name as the 40-character field holds it.
  if (std::string_view(buf).substr(20, 40) != name40.view()) put_at(buf, 21, name40.view());
  console.write(kLine1, {buf});
  console.write(kHeads, {});

  for (int k = 1; k <= 23; ++k) {
    if (k <= 20) status = k;
    if (!read_buffer()) return;

    if (k == 15) {
      Field<50> desc = gmh(15, 0);
      Field<8> mask;
      mask.set(std::string_view(buf).substr(0, 8));
      std::string shown = buf;
      // A mask of " none   " gets the description one column further right and then has its first
      // character erased. This shifts the whole echo one column left, so the description stands
      // from column 20. buf itself is not changed.
      if (mask.view() == " none   ") {
        shown[19] = ' ';
        put_at(shown, 21, desc.view().substr(0, 49));
        shown.erase(0, 1);
      } else if (std::string_view(shown).substr(19, 20) != desc.view().substr(0, 20)) {
        put_at(shown, 20, desc.view());
      }
      console.write(kShow, {shown});
      // The first 8 characters of the line become the mask, and mask_option is reset to 0.
      std::copy(mask.c.begin(), mask.c.end(), cmd.mask().begin());
      t.mask_option() = 0;
      continue;
    }

    const LineCells lc = cells_of(k);
    std::array<int32_t, 4> v{};
    // read_ints reads only lc.n values from raw; the rest of v stays 0, which the checks of
    // shorter lines never look at.
    if (read_ints(raw, std::span<int32_t>(v.data(), std::size_t(lc.n))) != ReadOutcome::done ||
        !accepted(k, v, t)) {
      console.write(kReadError, {});
      return;
    }
    if (k == 4 || k == 5) clamp_window(v[0], v[1], console);

    // The description is formed from a copy holding the new values, because t receives them only
    // after the echo.
    ICommands shown_table = t;
    for (int i = 0; i < lc.n; ++i) shown_table(lc.cells[i][0], lc.cells[i][1]) = v[i];
    Field<50> desc = described(shown_table, k);
    // A stabilization code of 2 takes the text of code 1.
    if (k == 13 && v[0] == 2) desc = gmh(13, 1);

    // the description stands from column 20, or one blank behind numbers that reach it
    const std::size_t col0 = std::max<std::size_t>(19, numbers_end(raw, lc.n) + 1);
    const std::size_t n = compared(k);
    if (col0 >= buf.size() || std::string_view(buf).substr(col0, n) != desc.view().substr(0, n))
      put_at(buf, col0 + 1, desc.view());
    // Option 8's code, 0 to 2 after accepted, is shown as a digit in the echo's first column.
    if (k == 8) buf[0] = char('0' + v[0]);
    console.write(kShow, {buf});

    for (int i = 0; i < lc.n; ++i) t(lc.cells[i][0], lc.cells[i][1]) = v[i];

    if (k == 20 && t.stand_dynamics() == 0) {
      t.release_window() = 0, t.release_percent() = 0, t.release_se() = 0;
      break;
    }
  }
  status = 0;
}

// The titles are joined with a TAB between each pair. Characters that would pass the end of the
// field are dropped, so a short field gets a cut title line.
void header(std::span<char> field) {
  blank(field);
  static constexpr std::string_view kTitles[] = {"year", "ncores", "mean",  "stdev",  "sterr",  "eff  ", "iter",
                                                 "stable", "25pct", "median", "75pct", "tovrn1", "tovrn2"};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < std::size(kTitles); ++i) {
    if (i > 0 && pos < field.size()) field[pos++] = '\t';
    for (char c : kTitles[i])
      if (pos < field.size()) field[pos++] = c;
  }
}

}  // namespace tovrin
