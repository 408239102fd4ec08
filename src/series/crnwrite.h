// A chronology and its standard error series on the per-file and the
// run-wide chronology files.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

struct CrnWrite {
  Ident ident;              // the chronology's name on every line
  int32_t first = 1;        // year of the first value
  int32_t n = 0;            // values
  float* values = nullptr;  // the chronology
  float* se = nullptr;      // its standard errors
  int32_t* depth = nullptr; // series per year
  std::string_view tag;     // header tag, columns 81-85 of each header line
  std::string_view word;    // kind word of the chronology lines
  int crn_unit = 0;         // run-wide chronology file
  int err_unit = 0;         // run-wide error file
};

// Unless the output format code is "cr", each header line in turn gets the
// tag and is written "(a)" to the chronology file (13), the error file (17)
// and the two run-wide files. Then the chronology goes to units 13 and
// crn_unit, and its standard errors (kind word "err") to 17 and err_unit, in
// the layout of the output format code.
void write_chronology(const CrnWrite& c, std::array<Field<85>, 3>& header, std::string_view out_code,
                      Units& units);

}  // namespace tovrin
