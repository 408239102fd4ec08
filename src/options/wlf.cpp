/*
 * Turns the option table into the option lines of a log file. A fixed list of layouts gives, per
 * line, the table cells shown, the format placing them and where each number field starts. wlf
 * walks that list in order and makes each cell left-justified text with left_int. It then drops
 * the texts into the layout's fields or, when they collide, joins them with single blanks.
 */
#include "options/wlf.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "options/gmh.h"
#include "series/text.h"

namespace tovrin {

std::string log_file_name(std::string_view name) { return base_name(name) + "_log.txt"; }

std::string left_int(int32_t value) {
  // Eleven formats, since the widest 32-bit value, -2147483648, takes 11 columns.
  static const std::vector<Format> kInt = [] {
    std::vector<Format> v;
    for (int w = 1; w <= 11; ++w) v.emplace_back("(i" + std::to_string(w) + ")");
    return v;
  }();
  Field<20> f;
  intfrm1(value, f.span());
  std::size_t width = 0;
  // Field indices start at 1, so f[3] is the digit after "(i": a built "(i4)" gives width 4.
  if (f[1] == '(') {
    width = std::size_t(f[3] - '0');
  } else {
    // beyond six digits: as many columns as the number has characters
    width = std::to_string(value).size();
  }
  std::string s = kInt[width - 1].write({value});
  // The written text ends in a line end, which is dropped.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

namespace {

struct Cell {
  int k, c;
};

struct LineLayout {
  int option;                 // 1-20, or 21-23 for the settings of option 20
  const char* format;         // the line's layout
  std::vector<Cell> cells;    // values in the order of the layout
  std::vector<int> starts;    // first column of each number field
  std::vector<int> widths;    // width of each number field in the layout
  int first_field;            // length of the text field of the first number
};

// Options 1 to 20, then one line each for the settings 2 to 4 of option 20. The starts follow from
// the layouts: (a6,7x,a6) puts the second field at 1 + 6 + 7 = 14.
const std::vector<LineLayout>& layouts() {
  static const std::vector<LineLayout> kLines = {
      {1, "(a10,t20,a50)", {{1, 1}}, {1}, {10}, 10},
      {2, "(a6,7x,a6,t20,a50)", {{2, 1}, {2, 2}}, {1, 14}, {6, 6}, 10},
      {3, "(a6,7x,a6,t20,a50)", {{3, 1}, {3, 2}}, {1, 14}, {6, 6}, 10},
      {4, "(a6,1x,a6,a6,t20,a50)", {{4, 1}, {4, 2}, {4, 3}}, {1, 8, 14}, {6, 6, 6}, 10},
      {5, "(a6,1x,a6,a6,t20,a50)", {{5, 1}, {5, 2}, {5, 3}}, {1, 8, 14}, {6, 6, 6}, 10},
      {6, "(a10,t20,a50)", {{6, 1}}, {1}, {10}, 10},
      {7, "(a10,t20,a50)", {{7, 1}}, {1}, {10}, 10},
      {8, "(a10,t20,a50)", {{8, 1}}, {1}, {10}, 10},
      {9, "(a6,7x,a6,t20,a50)", {{9, 1}, {9, 2}}, {1, 14}, {6, 6}, 10},
      {10, "(a6,7x,a6,t20,a50)", {{10, 1}, {10, 2}}, {1, 14}, {6, 6}, 10},
      {11, "(a10,t20,a50)", {{11, 1}}, {1}, {10}, 10},
      {12, "(a4,a4,a5,a1,t20,a50)", {{12, 1}, {12, 3}, {12, 4}, {12, 2}}, {1, 5, 9, 14}, {4, 4, 5, 1}, 10},
      {13, "(a10,t20,a50)", {{13, 1}}, {1}, {10}, 10},
      {14, "(2a6,t20,a50)", {{14, 1}, {14, 2}}, {1, 7}, {6, 6}, 6},
      {15, "(a8,t20,a50)", {}, {}, {}, 0},
      {16, "(2a6,1x,a6,t20,a50)", {{16, 1}, {16, 2}, {16, 3}}, {1, 7, 14}, {6, 6, 6}, 6},
      {17, "(a10,t20,a50)", {{17, 1}}, {1}, {10}, 10},
      {18, "(a10,t20,a50)", {{18, 1}}, {1}, {10}, 10},
      {19, "(a10,t20,a50)", {{19, 1}}, {1}, {10}, 10},
      {20, "(a6,7x,a6,t20,a50)", {{20, 1}, {20, 5}}, {1, 14}, {6, 6}, 10},
      {21, "(a10,t20,a50)", {{20, 2}}, {1}, {10}, 10},
      {22, "(a10,t20,a50)", {{20, 3}}, {1}, {10}, 10},
      {23, "(a10,t20,a50)", {{20, 4}}, {1}, {10}, 10},
  };
  return kLines;
}

}  // namespace

void wlf(const ICommands& t, std::string_view mask, Units& units, int unit) {
  // Same order as layouts(), so kFormats[li] is the format of lines[li].
  static const std::vector<Format> kFormats = [] {
    std::vector<Format> v;
    for (const auto& l : layouts()) v.emplace_back(l.format);
    return v;
  }();
  static const Format kSpaced("(a,t20,a50)");
  static const Format kSpacedLong("(a,1x,a50)");

  const auto& lines = layouts();
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const LineLayout& l = lines[li];
    const Field<50> desc = described(t, l.option);
    // Option 15 shows the mask, not table values.
    if (l.option == 15) {
      Field<8> m;
      m.set(mask);
      units.write(unit, kFormats[li], {m, desc});
      continue;
    }
    std::vector<std::string> nums;
    bool fits = true;
    for (std::size_t i = 0; i < l.cells.size(); ++i) {
      nums.push_back(left_int(t(l.cells[i].k, l.cells[i].c)));
      const int len = int(nums[i].size());
      if (len > l.widths[i]) fits = false;
      // A number must end before the next field starts: with option 12's starts 1 and 5, a
      // 4-character first number (1 + 4 = 5) forces the joined form though it fits its width of 4.
      if (i + 1 < l.cells.size() && l.starts[i] + len >= l.starts[i + 1]) fits = false;
    }
    if (fits) {
      // each number left-justified in its text field; the layout takes the field's first characters
      std::vector<std::string> fields;
      for (std::size_t i = 0; i < nums.size(); ++i) {
        // fits bounds each text by widths[i], which never exceeds first_field for the first number
        // or 6 for the rest, so the padding count cannot wrap.
        const std::size_t len = i == 0 ? std::size_t(l.first_field) : 6;
        fields.push_back(nums[i] + std::string(len - nums[i].size(), ' '));
      }
      std::vector<Out> items(fields.begin(), fields.end());
      items.emplace_back(desc);
      units.write(unit, kFormats[li], std::span<const Out>(items));
    } else {
      std::string joined;
      for (const auto& n : nums) joined += (joined.empty() ? "" : " ") + n;
      // Up to 18 characters end by column 18, leaving the description its start at column 20;
      // longer text gets it one blank after.
      units.write(unit, joined.size() <= 18 ? kSpaced : kSpacedLong, {joined, desc});
    }
  }
}

void write_log(int32_t number, std::string_view data, const ICommands& t, std::string_view mask, Units& units,
               int unit) {
  static const Format kLine1("('data file #',i3,'  --  ',a)");
  Field<40> name;
  name.set(data);
  units.write(unit, kLine1, {number, name});
  wlf(t, mask, units, unit);
}

}  // namespace tovrin
