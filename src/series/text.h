// Small routines on fixed-length text fields (blank-padded on the right).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tovrin {

// Fill the field with blanks.
void blank(std::span<char> field);

// The text up to its last non-blank character (a name as the file system
// takes it).
std::string trimmed(std::string_view text);

// The text with every blank taken out (a series' identifier as a plot names
// it).
std::string without_blanks(std::string_view text);

// Length of the base name of a data-file name: up to its last non-blank
// character, less a final ".txt" (lower case only).
int32_t base_length(std::string_view name);
// The base name itself: the files of a data file are named after it.
std::string base_name(std::string_view name);

// A line of the list of data files whose first five columns are blank ends
// the list (start-up, log files and the data-file loop read it alike).
bool list_end(std::string_view line);

// Put text into a field from column first1 (1-based) on, as far as the field goes.
void put_at(std::span<char> field, std::size_t first1, std::string_view text);

// csr: the used length of a text field. mode 2: position of the last non-blank
// (0 when all blank); mode 3: characters before the first blank or "."; any
// other mode: characters before the first blank. Where no rule applies the
// result is left as it was.
void csr(std::string_view field, int32_t& result, int32_t mode);

// intfrm: moves a typed answer to the front of its field and builds in
// format (20 characters) the integer format "(iK)" that reads it.
void intfrm(std::span<char> answer, std::span<char> format);

// intfrm1: the narrowest integer format that writes value without a leading
// blank, in the first characters of format (20 characters); all blank beyond 7
// characters.
void intfrm1(int32_t value, std::span<char> format);

}  // namespace tovrin
