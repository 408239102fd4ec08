// The compact series format: a header line carrying the count, the first year,
// the name, a decimal exponent and the format text of the value lines, then
// the values as integers scaled by that power of ten.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// datw: writes one series in the compact format.
// Write n values (nothing when n is below 1); work holds the scaled integers.
// The first 40 characters of name at most are written, up to the last non-blank.
void datw(std::string_view name, const float* values, int32_t* work, int32_t n, int32_t first_year,
          Units& units, int unit, std::string_view tag, int32_t capacity);

// The values as a write and a read of their compact record give them back:
// rounded to the integers of the record and scaled by its exponent (work
// holds the n integers).
void compact_round(float* values, int32_t* work, int32_t n);

// cdf: reads one series in the compact format. n is the count, or -999 at end
// of file (counter -999 too). Up to three text lines may stand in front of a
// header (the first is the title); blank lines are passed over. A count above
// the capacity (the size of values) or values that do not read stop the
// program. Values the file does not hold are -9.99.
void cdf(Ident& name, std::span<float> values, int32_t& first_year, int32_t& n, int32_t& counter, Units& units,
         int unit, std::span<char> title);

// datr: reads one series of the compact format whose header is spaced freely:
// "count=n year=i name ... e(format)~", the same with "@" for an unscaled
// integer format, or "|name count year" followed by free-form values. Lines
// that are no header are passed over; at end of file nothing is changed.
// Values beyond the capacity (the size of values) are not stored.
void datr(std::span<char> name, int32_t& n, std::span<float> values, int32_t& first_year, Units& units, int unit);

}  // namespace tovrin
