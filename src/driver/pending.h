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

// PLACEHOLDER for `nowacki` (growth-release detection of one series), with
// its arguments; it examines nothing and leaves every argument as it came.
void nowacki_pending(float* x, const Ident& id, int32_t& first, int32_t& n, int32_t window, int32_t percent,
                     int32_t se_limit, char prefilter, float* w3, float* w4, float* w5, int32_t bound,
                     int32_t& plot_on, Console& con);

// PLACEHOLDER stages (see later_stages for their order).
void rcs_standard_chronology(Run& run);
void year_table_and_summary(Run& run);

}  // namespace tovrin
