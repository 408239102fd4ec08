/*
 * Each call writes one console line that names the requested page number as unavailable and
 * skipped.
 */
#include "options/helpm.h"

#include <string>

namespace tovrin {

void info(int page, Console& console) {
  console.line(" *** information page " + std::to_string(page) + " not available yet (step skipped)");
}

void helpm(int page, Console& console) {
  console.line(" *** help page " + std::to_string(page) + " not available yet (step skipped)");
}

}  // namespace tovrin
