// The plot cycle and the plot-options menu.
#include "plots/cycle.h"

#include <string>

#include "series/ask.h"

namespace tovrin {

namespace {

// One complete drawing: the device (unless a save already chose it), colour
// map 0 for the background, the routine's page, the end of the library.
void draw_page(PlotDevice& dev, PlotRoutine& routine, const Style& s, bool set_device) {
  if (set_device) dev.sdev(s.device.view());
  if (s.dark == 0) {
    dev.scol0(0, 255, 255, 255);
    dev.scol0(15, 0, 0, 0);
  } else {
    dev.scol0(15, 255, 255, 255);
    dev.scol0(0, 0, 0, 0);
  }
  dev.scolbg(s.red, s.green, s.blue);
  dev.init();
  routine.draw(dev, s);
  dev.end();
}

// The file name of a save, asked as the plotting library asks it and created
// through the output guard; false when the save is cancelled (end of input,
// an empty name).
bool save_name(Units& units, std::string& name) {
  static const Format kAsk("('Enter graphics output file name: ',$)");
  static const Format kCannot("(1x,'*** cannot create the file ',a)");
  static const Format kCancelled("(1x,'plot not saved')");
  Console& con = units.console();
  for (;;) {
    con.write(kAsk, {});
    std::string line;
    if (!read_answer(con, line) || trimmed(line).empty()) {
      con.write(kCancelled, {});
      return false;
    }
    const std::size_t first = line.find_first_not_of(' ');
    name = std::string(trimmed(line.substr(first)));
    if (!units.create_output(kPlotUnit, name)) {
      // a clash was reported by the guard; any other failure is said here
      if (units.clash(name).empty()) con.write(kCannot, {name});
      continue;
    }
    units.close(kPlotUnit, true);
    return true;
  }
}

// Save: the picture once more, as colour PostScript into a file the user names.
void save(PlotDevice& dev, Units& units, PlotRoutine& routine, Style& s) {
  static const Format kNote(
      "(/'NOTE: The image file type is postscript. Use a .ps extention'/2x,'to make that readily apparent to "
      "your OS',/)");
  routine.saving(units);
  units.console().write(kNote, {});
  s.device.set("psc");
  dev.sdev("psc");
  std::string name;
  if (save_name(units, name)) {
    dev.sfnam(name);
    draw_page(dev, routine, s, false);
  }
  s.device.set(dev.screen());
}

const Format& menu_prompt() {
  static const Format k("(/15x,' enter option number > ',$)");
  return k;
}

}  // namespace

CycleEnd plot_cycle(Units& units, PlotRoutine& routine, const MenuBox& box) {
  return plot_cycle(plot_device(units), units, routine, box);
}

CycleEnd plot_cycle(PlotDevice& dev, Units& units, PlotRoutine& routine, const MenuBox& box) {
  static const Format kI2("(i2)");
  Console& con = units.console();
  const std::string screen = dev.screen();
  Style s;
  bool fresh = true;  // reset and compute before the next drawing
  bool redraw = true;
  for (;;) {
    if (fresh) {
      tovpltstyle(s, 99, screen, con);
      routine.reset(s);
      fresh = false;
    }
    if (redraw) draw_page(dev, routine, s, true);
    s.device.set(screen);
    redraw = false;

    for (const Format* f : box.lines) con.write(*f, {});
    con.write(menu_prompt(), {});
    Field<2> a;
    if (!read_answer(con, a.span())) {
      routine.input_ended();
      routine.done();
      return CycleEnd::no_more;
    }
    const char c0 = a[1], c1 = a[2];
    if ((c0 == 's' || c0 == 'S') && c1 == ' ') {
      save(dev, units, routine, s);
      continue;
    }
    if (c1 == ' ' && (c0 == ' ' || c0 == 'c' || c0 == 'C' || c0 == 'y' || c0 == 'Y')) {
      routine.done();
      return CycleEnd::go_on;
    }
    if (c1 == ' ' && (c0 == 'n' || c0 == 'N') && box.n != NAnswer::unknown) {
      routine.done();
      return box.n == NAnswer::no_more ? CycleEnd::no_more : CycleEnd::go_on;
    }
    int32_t item = -1;
    StringLines num(a.view());
    const bool number = kI2.read(num, {item}) == ReadOutcome::done;
    if (number && item >= 1 && item <= box.items) {
      tovpltstyle(s, item, screen, con);
    } else if (number && item == 0) {
      redraw = true;
    } else if (number && item == 99) {
      fresh = redraw = true;
    } else if (!(number && routine.own_item(item, s, con))) {
      // a box's unknown-option line may show the two characters typed
      if (box.unknown->has_data_descriptor())
        con.write(*box.unknown, {a.view()});
      else
        con.write(*box.unknown, {});
    }
  }
}

}  // namespace tovrin
