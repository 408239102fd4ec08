// PLACEHOLDERS for steps that are not built yet. Each one says on the console
// that its step is skipped and produces no result; replace each by the real
// step when it lands.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/run.h"

namespace tovrin {

// " ==> <what> not available yet (skipped)" on the console.
void stage_pending(Run& run, std::string_view what);

// PLACEHOLDER stages (see later_stages for their order).
void rcs_standard_chronology(Run& run);

}  // namespace tovrin
