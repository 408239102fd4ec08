// tovrin: tree-ring measurement series into site chronologies.
#include <cstdio>
#include <exception>
#include <memory>

#include "driver/run.h"

int main() {
  using namespace tovrin;
  // the shared blocks, allocated once for the whole run
  auto tsi1 = std::make_unique<Tsi1>();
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
    return written ? stop.status : 1;
  } catch (const std::exception& e) {
    units.close_all();
    std::fprintf(stderr, "tovrin: %s\n", e.what());
    return 1;
  }
}
