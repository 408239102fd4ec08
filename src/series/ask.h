// The answers to the program's questions: the few kinds of answer every
// dialogue reads, after its prompt was written on the console.
//
// Answer rules:
// - an answer is one typed line, without its line end;
// - "/" as an answer's first character ends the program (status 0) where the
//   question offers "/ to exit" (answer_line_stop; bail_out after a check);
// - end of input never asks again: where a question has no answer of its own
//   for it, it ends the program as "/" does; the readers that return
//   something at end of input say what;
// - a character answer is the first character typed, a blank for an empty line.
// The "RETURN to go on" pauses are Console::pause and Console::fatal; they
// wait through wait_return.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "series/fmt.h"
#include "series/io.h"

namespace tovrin {

// "/" typed, or end of input at a question that takes it as "/": end the
// program with status 0, nothing more shown.
[[noreturn]] void bail_out(Console& con);

// One typed line; false at end of input (the line is then empty).
bool read_answer(Console& con, std::string& line);
// The typed line read "(a)" into a fixed field (blanked first, longer input
// cut); false at end of input (the field is then blank).
bool read_answer(Console& con, std::span<char> field);

// One typed line; end of input ends the program as "/" does.
std::string answer_line(Console& con);
// The same, and an answer starting with "/" ends the program too.
std::string answer_line_stop(Console& con);
// The typed line read "(a)" into a fixed field; end of input ends the
// program as "/" does.
void answer_field(Console& con, std::span<char> field);

// The first character typed, a blank for an empty line; at_end at end of input.
char answer_char(Console& con, char at_end);
// The at_end of a character question that tells end of input apart from every answer.
inline constexpr char kEndOfInput = '\0';
// A y/<n> answer: true when it starts with y or Y; an empty line, any other
// answer and end of input are no.
bool answer_yes(Console& con);
// A y/<n> question asked until the answer starts with y, Y, n, N or is
// blank (no); end of input ends the program as "/" does.
bool ask_yes(Console& con, const Format& prompt);

// An integer typed free form (blanks or commas around it).
enum class IntRead { done, unreadable, eof };
IntRead answer_int(Console& con, int32_t& v);
// An integer question: the prompt (none when null) and a free-form integer,
// asked again while the answer is none; end of input ends the program as "/" does.
int32_t ask_int(Console& con, const Format* prompt);
// A real typed free form; false when none can be read or at end of input.
bool answer_real(Console& con, float& v);

// Read one integer from an answer field the way the option questions do: the
// answer moved to the front by `intfrm` and read with the format it built.
// False when the field does not hold an integer.
bool read_answer_number(std::span<char> field, int32_t& value);

// Wait for RETURN: what is typed is dropped, end of input goes on.
void wait_return(Console& con);

}  // namespace tovrin
