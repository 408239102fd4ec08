// Start-up and the start-up dialogue.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "driver/run.h"
#include "options/help.h"
#include "options/mlf.h"
#include "series/ask.h"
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

int32_t worker_threads() {
  const char* env = std::getenv("OMP_NUM_THREADS");
  if (env && *env) {
    // the first number of the setting, as a whole number from 1 to 256
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end != env && n >= 1) return int32_t(std::min(n, 256L));
  }
  return int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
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
  Console& con = run.units.console();
  con.write(kBanner, {});
  con.write(kLength, {kMaxYears});
  con.write(kSeries, {kMaxSeries});
}

namespace {

// The steps of the start-up dialogue, in the order of kSteps below.
enum class Step { start1, start2, start3, list, typing, title, batch, same, make_logs, go_on, done };

constexpr std::string_view kBailout = " <=== bailout ===>";
constexpr std::string_view kTypedList = "tovrin_files.txt";

// Columns 1 to 5 of a field are the letter (either case) followed by four blanks.
bool is_letter5(std::string_view f, char lower) {
  return (f[0] == lower || f[0] == lower - 32) && f.substr(1, 4) == "    ";
}

// What the steps share: the run, the last answer, the names typed in.
struct Dialogue {
  Run& run;
  Console& con;
  Units& units;
  Commands& cmd;
  std::string answer;
  std::vector<Field<40>> typed;  // names typed in, in order

  // Show a prompt and read the answer; end of input answers "/".
  void ask(const Format& prompt) {
    con.write(prompt, {});
    if (!read_answer(con, answer)) {
      answer = "/";
      con.line("");
    }
  }
  // The first character of the answer, a blank when there is none.
  char first() const { return answer.empty() ? ' ' : answer[0]; }
  // The answer starts with this letter, in either case.
  bool is(char c) const { return first() == c || first() == c - 32; }
  // The typed list as it stands: a withdrawn name is gone from the file.
  void write_typed() {
    static const Format kLine("(a)");
    units.create_fresh(kListUnit, kTypedList);
    for (const auto& n : typed) units.write(kListUnit, kLine, {n});
  }
};

// "<ret> to run": RETURN goes on to the list file, "/" ends the program, any
// other answer shows the next page of the introduction.
Step start(Dialogue& d, Step step) {
  static const Format kStart1("(/20x,'<ret> to run, / to exit, ','h for more info: ',$)");
  static const Format kStart2("(/1x,'<ret> to run, / to exit, ','h for more info: ',$)");
  d.cmd.start_answer() = ' ';
  d.ask(step == Step::start1 ? kStart1 : kStart2);
  d.cmd.start_answer() = d.first();
  if (d.first() == ' ') return Step::list;
  if (d.first() == '/') d.con.stop(kBailout, 0);
  if (step == Step::start1) {
    if (d.is('h')) info(1, d.con);
    return Step::start2;
  }
  if (step == Step::start2) {
    info(2, d.con);
    return Step::start3;
  }
  info(3, d.con);
  return Step::list;
}
Step start1(Dialogue& d) { return start(d, Step::start1); }
Step start2(Dialogue& d) { return start(d, Step::start2); }
Step start3(Dialogue& d) { return start(d, Step::start3); }

// Read the names of the list file and echo them; the list ends at a line
// whose first five columns are blank. False when the first line already does.
bool read_list(Dialogue& d) {
  static const Format kEcho("(1x,i5,2x,a)");
  d.run.listed = 0;
  std::string line;
  for (int n = 0; n < 5000; ++n) {
    if (d.units.read_line(kListUnit, line) != ReadOutcome::done) break;
    Field<40> name;
    name.set(line);
    if (list_end(name.view())) return d.run.listed != 0;
    ++d.run.listed;
    d.con.write(kEcho, {d.run.listed, name});
  }
  return true;
}

// The file listing the data files: open and read it, or type the names in.
Step list_file(Dialogue& d) {
  static const Format kListQ(
      "(/1x,'open the file listing the data file names'/1x,'type h for help or <ret> to enter them',t45,'==> ',$)");
  static const Format kOpened("(/1x,a,' opened')");
  static const Format kNoNames("(/1x,'*** no data file names found ***')");
  blank(d.cmd.name());
  d.ask(kListQ);
  Field<40> a;
  a.set(d.answer);
  std::copy(a.c.begin(), a.c.end(), d.cmd.name().begin());
  const std::string_view f = a.view();
  if (f[0] == '/') d.con.stop(kBailout, 0);
  if (is_letter5(f, 'b')) return Step::start1;
  if (is_letter5(f, 'h')) {
    helpm(2, d.con);
    return Step::list;
  }
  if (list_end(f)) return Step::typing;  // <ret>: type them
  if (!d.units.open_existing(kListUnit, trimmed(f))) return Step::list;
  d.con.write(kOpened, {a});
  if (read_list(d)) return Step::title;
  d.con.write(kNoNames, {});
  return Step::list;
}

// Type the data file names in, one a line, into the typed list file; "b"
// withdraws the last name, RETURN ends the list.
Step typing(Dialogue& d) {
  static const Format kTyping1("(/1x,'okay, so enter your data file name(s)')");
  static const Format kTyping2("(1x,'which will be stored in the new file: ',a)");
  static const Format kTyping3("(1x,'when done, hit <ret> to process the ','data file(s).'/)");
  static const Format kNameQ("(1x,'file name #',i2,': ',$)");
  static const Format kNoneTyped("(/1x,'*** no data file names entered ***')");
  static const Format kLine("(a)");
  Run& run = d.run;
  d.cmd.set_name(kTypedList);
  d.typed.clear();
  if (!d.units.create_fresh(kListUnit, kTypedList)) return Step::list;
  d.con.write(kTyping1, {});
  d.con.write(kTyping2, {d.cmd.name_view()});
  d.con.write(kTyping3, {});
  run.listed = 0;
  for (;;) {
    d.con.write(kNameQ, {run.listed + 1});
    if (!read_answer(d.con, d.answer)) {
      d.con.line("");
      d.con.stop(kBailout, 0);  // end of input while typing names
    }
    Field<40> name;
    name.set(d.answer);
    if (is_letter5(name.view(), 'b')) {
      if (run.listed == 0) {
        d.units.close(kListUnit, false);
        return Step::list;
      }
      d.typed.pop_back();
      d.write_typed();
      --run.listed;
    } else if (list_end(name.view())) {
      if (run.listed >= 1) return Step::title;
      d.con.write(kNoneTyped, {});
      d.units.close(kListUnit, false);
      return Step::list;
    } else {
      d.typed.push_back(name);
      d.units.write(kListUnit, kLine, {name});
      ++run.listed;
    }
  }
}

// The overall run title.
Step title(Dialogue& d) {
  static const Format kCount("(/1x,'number of files to be processed: ',i5)");
  static const Format kTitleQ("(/1x,'okay, enter your overall run title:'/1x,'==> ',$)");
  d.units.rewind(kListUnit);
  d.con.write(kCount, {d.run.listed});
  blank(d.run.title.span());
  d.ask(kTitleQ);
  d.run.title.set(d.answer);
  const std::string_view f = d.run.title.view();
  if (is_letter5(f, 'b')) {
    d.units.close(kListUnit, true);
    return Step::list;
  }
  if (is_letter5(f, 'h')) {
    helpm(3, d.con);
    return Step::title;
  }
  d.run.list_name.set(d.cmd.name_view());
  return Step::batch;
}

// Batch mode from the log files, or make the log files now.
Step batch(Dialogue& d) {
  static const Format kBatchQ("(/1x,'run in batch mode from log file? y/<n>/h',t45,'==> ',$)");
  d.cmd.batch_answer() = ' ';
  d.ask(kBatchQ);
  if (d.first() == '/') d.con.stop("", 0);
  if (d.first() == ' ') d.answer = "n";
  if (d.is('b')) return Step::title;
  if (d.is('h')) {
    helpm(4, d.con);
    return Step::batch;
  }
  if (d.is('y')) {
    d.cmd.batch_answer() = d.first();
    return Step::done;
  }
  if (!d.is('n')) return Step::batch;
  d.cmd.batch_answer() = d.first();
  if (d.run.listed > 1) return Step::same;
  d.cmd.same_answer() = 'y';
  return Step::make_logs;
}

// The same options for every data file, or options for each.
Step same(Dialogue& d) {
  static const Format kSameQ("(1x,'use same commands for all runs? <y>/n/h ',t45,'==> ',$)");
  d.cmd.same_answer() = ' ';
  d.ask(kSameQ);
  if (d.first() == ' ') d.answer = "y";
  if (d.first() == '/') d.con.stop("", 0);
  if (d.is('b')) return Step::batch;
  if (d.is('h')) {
    helpm(5, d.con);
    return Step::same;
  }
  if (!d.is('y') && !d.is('n')) return Step::same;
  d.cmd.same_answer() = d.first();
  return Step::make_logs;
}

// The option menu writes the log files.
Step make_logs(Dialogue& d) {
  mlf(d.run.icom, d.cmd, d.units);
  d.units.rewind(kListUnit);
  return Step::go_on;
}

// Go on with the run on the log files just made, or end here.
Step go_on(Dialogue& d) {
  static const Format kContinueQ(
      "(/1x,'the log files have been created now.'/1x,'continue with run? <y>/n/h',t45,'==> ',$)");
  d.cmd.continue_answer() = ' ';
  d.ask(kContinueQ);
  if (d.first() == ' ') d.answer = "y";
  d.cmd.continue_answer() = d.first();
  if (d.first() == '/') d.con.stop("", 0);
  if (d.is('b')) return d.run.listed > 1 ? Step::same : Step::make_logs;
  if (d.is('h')) {
    helpm(6, d.con);
    return Step::go_on;
  }
  if (d.is('y')) {
    d.run.processed = 0;
    return Step::done;
  }
  if (d.is('n')) d.con.stop("", 0);
  return Step::go_on;
}

}  // namespace

void dialogue(Run& run) {
  using StepFn = Step (*)(Dialogue&);
  static constexpr std::array<StepFn, std::size_t(Step::done)> kSteps = {
      start1, start2, start3, list_file, typing, title, batch, same, make_logs, go_on};
  Dialogue d{run, run.units.console(), run.units, run.cmd, {}, {}};
  for (Step step = Step::start1; step != Step::done;) step = kSteps[std::size_t(step)](d);
}

[[noreturn]] void run_program(Run& run) {
  run.boot.threads = worker_threads();
  startup(run);
  dialogue(run);
  file_loop(run);
}

}  // namespace tovrin
