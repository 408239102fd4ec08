/*
 * Draws up to three power spectra in one panel, then runs a save, replot or continue menu. plt6
 * builds the Spectra picture once from the column table and draws it on the screen device. Saving
 * writes the plotted values to a text file and redraws the picture into a colour PostScript file.
 * Replot draws on the screen again, and any other answer or end of input returns. The save path
 * switches the shared device to the file device, so draw must reset the screen device before each
 * screen drawing.
 */
#include "plots/plt6.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plots/device.h"
#include "series/ask.h"

namespace tovrin {

namespace {

// The picture: frequencies, the curves as drawn and their ranges.
struct Spectra {
  // Column 0 of the table.
  std::vector<float> x;
  // Only the first count vectors are filled.
  std::array<std::vector<float>, 3> y;
  int32_t count = 0;
  bool log = false;
  // The ranges start inverted so that the first value replaces them; with no frequencies they keep
  // these values.
  float xmin = 999.0f, xmax = -999.0f, ymin = 999.0f, ymax = -999.0f;
};

// The table is stored column after column, so curve s starts at (s + 1) * nf. For example, with nf
// 100 the second curve starts at index 200. The count is clipped to 3 to match y, the colours and
// the names.
Spectra picture(int32_t nf, const float* table, int32_t count, int32_t log_flag) {
  Spectra p;
  p.count = std::min(count, 3);
  p.log = log_flag != 0;
  p.x.assign(table, table + nf);
  for (float f : p.x) p.xmin = std::min(p.xmin, f), p.xmax = std::max(p.xmax, f);
  for (int32_t s = 0; s < p.count; ++s) {
    const float* col = table + std::size_t(s + 1) * std::size_t(nf);
    for (int32_t j = 0; j < nf; ++j) {
      // Multiplying the natural log by log10(e) turns it into log10, which matches the "log10
      // Power" label.
      const float v = p.log ? std::log(col[j]) * 0.4342945f : col[j];
      p.y[std::size_t(s)].push_back(v);
      p.ymin = std::min(p.ymin, v), p.ymax = std::max(p.ymax, v);
    }
  }
  return p;
}

// One drawing on the device chosen before (the screen unless set_device is false).
void draw(PlotDevice& dev, const Spectra& p, const std::array<std::string_view, 3>& names, bool set_device) {
  // Curve s and its legend text both use kColour[s].
  static const int32_t kColour[3] = {9, 1, 15};
  static const float kLegend[3] = {0.7f, 0.8f, 0.9f};  // along the top edge, above the frame
  // This is needed after a save: the save left the device on "psc", and without this reset a
  // replot would go to the file.
  if (set_device) dev.sdev(dev.screen());
  // Colours must be set before init for that init to keep them. Index 0 becomes white, index 15
  // black, and the background white, so the frame and labels drawn in 15 come out black on white.
  dev.scol0(0, 255, 255, 255);
  dev.scol0(15, 0, 0, 0);
  dev.scolbg(255, 255, 255);
  dev.init();
  dev.ssub(1, 1);
  dev.col0(15);
  // Axis code 20 asks the library for a logarithmic y axis, because the values are already log10.
  dev.env(p.xmin, p.xmax, p.ymin, p.ymax, 0, p.log ? 20 : 0);
  dev.lab("Frequency (cycles/yr.)", p.log ? "log10 Power" : "Power", "Spectral Power of Chronologies");
  for (int32_t s = 0; s < p.count; ++s) {
    dev.col0(kColour[s]);
    // The legend stands half a character height above the top edge, and each name is
    // left-justified at its fraction of the width.
    dev.mtex("t", 0.5f, kLegend[s], 0.0f, names[std::size_t(s)]);
    dev.line(int32_t(p.x.size()), p.x.data(), p.y[std::size_t(s)].data());
  }
  // Ending each drawing closes a file drawing and lets the next init choose its device again.
  dev.end();
}

// "PowerSpectra.txt": the values as drawn, TAB-separated (the power columns
// are wide enough for the log power of index chronologies, below -1).
void side_file(Units& units, const Spectra& p, const std::array<std::string_view, 3>& names) {
  static const Format kTitle("(1x,'Power Spectra Estimates for STD RES and TOV Chronologies')");
  static const Format kHead("('Freq',a,a,a,a,a,a)");
  static const Format kRow("(f8.6,3(a,f10.6))");
  if (!units.create_output(kPlotUnit, "PowerSpectra.txt")) return;
  // The separator is a TAB followed by seven blanks; it goes before each name and each power.
  const std::string sep = std::string("\t") + std::string(7, ' ');
  units.write(kPlotUnit, kTitle, {});
  // The heading always carries three names, but the rows carry only count power columns.
  units.write(kPlotUnit, kHead, {sep, names[0], sep, names[1], sep, names[2]});
  std::vector<Out> row;
  for (std::size_t j = 0; j < p.x.size(); ++j) {
    row.assign({Out(p.x[j])});
    for (int32_t s = 0; s < p.count; ++s) {
      row.emplace_back(std::string_view(sep));
      row.emplace_back(p.y[std::size_t(s)][j]);
    }
    units.write(kPlotUnit, kRow, std::span<const Out>(row));
  }
  units.close(kPlotUnit, true);
}

}  // namespace

void plt6(int32_t nf, const float* table, int32_t count, int32_t log_flag, const std::array<std::string_view, 3>& names,
          Units& units) {
  static const Format kBox1("(//15x,'|************* plot options menu ***************|')");
  static const Format kBox2("(15x,'|-----------------------------------------------|')");
  static const Format kBox3("(15x,'|       [s]ave   <[c]ontinue>   [r]eplot        |')");
  static const Format kBox4("(15x,'|_______________________________________________|')");
  static const Format kPrompt("(/15x,' enter option number > ',$)");
  static const Format kNote(
      "(/'NOTE: The image file type is postscript. Use a .ps extention'/2x,'to make that readily apparent to "
      "your OS',/)");
  Console& con = units.console();
  PlotDevice& dev = plot_device(units);
  const Spectra p = picture(nf, table, count, log_flag);
  draw(dev, p, names, true);
  for (;;) {
    for (const Format* f : {&kBox1, &kBox2, &kBox3, &kBox4}) con.write(*f, {});
    con.write(kPrompt, {});
    const char c = answer_char(con, kEndOfInput);
    if (c == kEndOfInput) return;
    if (c == 's' || c == 'S') {
      con.write(kNote, {});
      side_file(units, p, names);
      // The output guard must create the file first; if it refuses, no PostScript is drawn. The
      // unit is closed right away because the plotting library writes the file itself by name.
      if (units.create_output(kPlotUnit, "PowerSpectra.ps")) {
        units.close(kPlotUnit, true);
        dev.sdev("psc");
        dev.sfnam("PowerSpectra.ps");
        // Passing false keeps the "psc" device and the file name set just above.
        draw(dev, p, names, false);
      }
    } else if (c == 'r' || c == 'R') {
      draw(dev, p, names, true);
    } else {
      return;
    }
  }
}

}  // namespace tovrin
