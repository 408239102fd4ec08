// tovrin: tree-ring measurement series into site chronologies.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "driver/run.h"

namespace {

// The console output reached its device in full: the last of it flushed, and
// no write of the run failed (a full device, a pipe closed by its reader).
bool console_written() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

// The exit status of a run that ended with `status`: a run whose console or
// files could not be written out fails however it ended.
int exit_status(int status, bool files_written) {
  if (!console_written()) {
    std::fprintf(stderr, "tovrin: the console output could not be written\n");
    return 1;
  }
  return files_written ? status : 1;
}

}  // namespace

int main() {
  using namespace tovrin;
  // a console pipe closed by its reader is a failed write, not the end of
  // the process: the run goes on and ends with status 1
  std::signal(SIGPIPE, SIG_IGN);
  // the shared blocks, allocated once for the whole run
  auto tsi1 = std::make_unique<Tsi1>(Tsi1::Unfilled{});
  auto tsi2 = std::make_unique<Tsi2>();
  auto icommands = std::make_unique<ICommands>();
  auto commands = std::make_unique<Commands>();
  StdConsole console;
  Units units(console);
  Run run(*tsi1, *tsi2, *icommands, *commands, units);
  try {
    run_program(run);
  } catch (const ProgramStop& stop) {
    // a file that could not be written out fails the run however it ended
    const bool written = units.close_all();
    return exit_status(stop.status, written);
  } catch (const std::exception& e) {
    units.close_all();
    std::fprintf(stderr, "tovrin: %s\n", e.what());
    return exit_status(1, true);
  }
  return exit_status(0, units.close_all());
}
