// Start-up and the start-up dialogue.
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/run.h"
#include "options/help.h"
#include "options/mlf.h"
#include "series/text.h"

#ifndef TOVRIN_FONT_DIR
#define TOVRIN_FONT_DIR ""
#endif

namespace tovrin {

void plplot_fonts() {
  const char* env = std::getenv("TOVRIN_FONT_DIR");
  const std::string dir = env && *env ? env : TOVRIN_FONT_DIR;
  if (dir.empty()) return;  // no folder known: the library keeps its own
  ::setenv("PLPLOT_LIB", dir.c_str(), 1);
  ::setenv("PGPLOT_DIR", dir.c_str(), 1);
}

void startup(Run& run) {
  static const Format kBanner(
      "(/24x,'**********************************'"
      "/24x,'*             tovrin             *'"
      "/24x,'*  tree-ring site chronologies   *'"
      "/24x,'*          version 0.1           *'"
      "/24x,'**********************************')");
  static const Format kLength("(/17x,'MAXIMUM tree-ring chronology length: ',t65,i5)");
  static const Format kSeries("(17x,'MAXIMUM number of tree-ring series:  ',t65,i5)");

  plplot_fonts();
  run.tab = '\t';
  run.cmd.diag_switch() = 'n';
  blank(run.cmd.mask());
  run.cmd.plot_mode() = '2';
  for (int k = 0; k < 10; ++k) {
    if (!run.units.create_fresh(kRunWideFirst + k, kRunWideFiles[std::size_t(k)]))
      run.units.console().stop(" *** cannot create the file " + std::string(kRunWideFiles[std::size_t(k)]));
  }
  Console& con = run.units.console();
  con.write(kBanner, {});
  con.write(kLength, {kMaxYears});
  con.write(kSeries, {kMaxSeries});
}

namespace {

enum class Step { start1, start2, start3, list, typing, title, batch, same, make_logs, go_on };

// Columns 1 to 5 of a field are the letter (either case) followed by four blanks.
bool is_letter5(std::string_view f, char lower) {
  return (f[0] == lower || f[0] == lower - 32) && f.substr(1, 4) == "    ";
}
bool blank_cols(std::string_view f, std::size_t n) { return f.substr(0, n).find_first_not_of(' ') == std::string_view::npos; }

void close_run_wide(Units& units, bool keep) {
  for (int u = kRunWideFirst; u < kRunWideFirst + 10; ++u) units.close(u, keep);
}

std::string trimmed(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

}  // namespace

void dialogue(Run& run) {
  static const Format kStart1("(/20x,'<ret> to run, / to exit, ','h for more info: ',$)");
  static const Format kStart2("(/1x,'<ret> to run, / to exit, ','h for more info: ',$)");
  static const Format kListQ(
      "(/1x,'open the file listing the data file names'/1x,'type h for help or <ret> to enter them',t45,'==> ',$)");
  static const Format kOpened("(/1x,a,' opened')");
  static const Format kEcho("(1x,i5,2x,a)");
  static const Format kNoNames("(/1x,'*** no data file names found ***')");
  static const Format kTyping1("(/1x,'okay, so enter your data file name(s)')");
  static const Format kTyping2("(1x,'which will be stored in the new file: ',a)");
  static const Format kTyping3("(1x,'when done, hit <ret> to process the ','data file(s).'/)");
  static const Format kNameQ("(1x,'file name #',i2,': ',$)");
  static const Format kNoneTyped("(/1x,'*** no data file names entered ***')");
  static const Format kLine("(a)");
  static const Format kCount("(/1x,'number of files to be processed: ',i5)");
  static const Format kTitleQ("(/1x,'okay, enter your overall run title:'/1x,'==> ',$)");
  static const Format kBatchQ("(/1x,'run in batch mode from log file? y/<n>/h',t45,'==> ',$)");
  static const Format kSameQ("(1x,'use same commands for all runs? <y>/n/h ',t45,'==> ',$)");
  static const Format kContinueQ(
      "(/1x,'the log files have been created now.'/1x,'continue with run? <y>/n/h',t45,'==> ',$)");
  constexpr std::string_view kBailout = " <=== bailout ===>";
  constexpr std::string_view kTypedList = "tovrin_files.txt";

  Console& con = run.units.console();
  Units& units = run.units;
  Commands& cmd = run.cmd;
  std::string answer;
  // Show a prompt and read the answer; end of input answers "/".
  auto ask = [&](const Format& prompt, std::initializer_list<Out> items = {}) {
    con.write(prompt, items);
    if (!con.get_line(answer)) {
      answer = "/";
      con.line("");
    }
  };
  // The first character of the answer, a blank when there is none.
  auto first = [&]() { return answer.empty() ? ' ' : answer[0]; };
  auto is = [&](char c) { return first() == c || first() == c - 32; };

  std::vector<Field<40>> typed;  // names typed in, in order
  auto write_typed = [&]() {
    // the typed list as it stands: a withdrawn name is gone from the file
    units.create_fresh(kListUnit, kTypedList);
    for (const auto& n : typed) units.write(kListUnit, kLine, {n});
  };

  Step step = Step::start1;
  for (;;) {
    switch (step) {
      case Step::start1:
      case Step::start2:
      case Step::start3: {
        cmd.start_answer() = ' ';
        ask(step == Step::start1 ? kStart1 : kStart2);
        cmd.start_answer() = first();
        if (first() == ' ') {
          step = Step::list;
        } else if (first() == '/') {
          if (step == Step::start1) close_run_wide(units, false);
          con.stop(kBailout, 0);
        } else if (step == Step::start1) {
          if (is('h')) info(1, con);
          step = Step::start2;
        } else if (step == Step::start2) {
          info(2, con);
          step = Step::start3;
        } else {
          info(3, con);
          step = Step::list;
        }
        break;
      }

      case Step::list: {
        blank(cmd.name());
        ask(kListQ);
        Field<40> a;
        a.set(answer);
        std::copy(a.c.begin(), a.c.end(), cmd.name().begin());
        const std::string_view f = a.view();
        if (f[0] == '/') con.stop(kBailout, 0);
        if (is_letter5(f, 'b')) {
          step = Step::start1;
        } else if (is_letter5(f, 'h')) {
          helpm(2, con);
        } else if (blank_cols(f, 5)) {
          step = Step::typing;
        } else if (units.open_existing(kListUnit, trimmed(f))) {
          con.write(kOpened, {a});
          run.count = 0;
          bool none = false;
          std::string line;
          for (int n = 0; n < 5000; ++n) {
            if (units.read_line(kListUnit, line) != ReadOutcome::done) break;
            Field<40> name;
            name.set(line);
            // the list ends at a line whose first ten columns are blank
            if (blank_cols(name.view(), 10)) {
              none = run.count == 0;
              break;
            }
            ++run.count;
            con.write(kEcho, {run.count, name});
          }
          if (none) {
            con.write(kNoNames, {});
          } else {
            step = Step::title;
          }
        }
        break;
      }

      case Step::typing: {
        cmd.set(27, 66, kTypedList);
        typed.clear();
        if (!units.create_fresh(kListUnit, kTypedList)) {
          step = Step::list;
          break;
        }
        con.write(kTyping1, {});
        con.write(kTyping2, {cmd.name_view()});
        con.write(kTyping3, {});
        run.count = 0;
        for (;;) {
          con.write(kNameQ, {run.count + 1});
          if (!con.get_line(answer)) {
            con.line("");
            con.stop(kBailout, 0);  // end of input while typing names
          }
          Field<40> name;
          name.set(answer);
          if (is_letter5(name.view(), 'b')) {
            if (run.count == 0) {
              units.close(kListUnit, false);
              step = Step::list;
              break;
            }
            typed.pop_back();
            write_typed();
            --run.count;
          } else if (blank_cols(name.view(), 5)) {
            if (run.count >= 1) {
              step = Step::title;
            } else {
              con.write(kNoneTyped, {});
              units.close(kListUnit, false);
              step = Step::list;
            }
            break;
          } else {
            typed.push_back(name);
            units.write(kListUnit, kLine, {name});
            ++run.count;
          }
        }
        break;
      }

      case Step::title: {
        units.rewind(kListUnit);
        con.write(kCount, {run.count});
        blank(run.title.span());
        ask(kTitleQ);
        run.title.set(answer);
        const std::string_view f = run.title.view();
        if (is_letter5(f, 'b')) {
          units.close(kListUnit, true);
          step = Step::list;
        } else if (is_letter5(f, 'h')) {
          helpm(3, con);
        } else {
          run.list_name.set(cmd.name_view());
          step = Step::batch;
        }
        break;
      }

      case Step::batch: {
        cmd.batch_answer() = ' ';
        ask(kBatchQ);
        const char c = first();
        if (c == '/') con.stop("", 0);
        if (c == ' ') answer = "n";
        if (is('b')) {
          step = Step::title;
        } else if (is('h')) {
          helpm(4, con);
        } else if (is('y')) {
          cmd.batch_answer() = first();
          run.count = 0;
          return;
        } else if (is('n')) {
          cmd.batch_answer() = first();
          if (run.count > 1) {
            step = Step::same;
          } else {
            cmd.same_answer() = 'y';
            step = Step::make_logs;
          }
        }
        break;
      }

      case Step::same: {
        cmd.same_answer() = ' ';
        ask(kSameQ);
        if (first() == ' ') answer = "y";
        if (first() == '/') con.stop("", 0);
        if (is('b')) {
          step = Step::batch;
        } else if (is('h')) {
          helpm(5, con);
        } else if (is('y') || is('n')) {
          cmd.same_answer() = first();
          step = Step::make_logs;
        }
        break;
      }

      case Step::make_logs:
        mlf(run.icom, cmd, units);
        units.rewind(kListUnit);
        step = Step::go_on;
        break;

      case Step::go_on: {
        cmd.continue_answer() = ' ';
        ask(kContinueQ);
        if (first() == ' ') answer = "y";
        cmd.continue_answer() = first();
        if (first() == '/') con.stop("", 0);
        if (is('b')) {
          step = run.count > 1 ? Step::same : Step::make_logs;
        } else if (is('h')) {
          helpm(6, con);
        } else if (is('y')) {
          run.count = 0;
          return;
        } else if (is('n')) {
          close_run_wide(units, false);
          con.stop("", 0);
        }
        break;
      }
    }
  }
}

[[noreturn]] void run_program(Run& run) {
  startup(run);
  dialogue(run);
  file_loop(run);
}

}  // namespace tovrin
