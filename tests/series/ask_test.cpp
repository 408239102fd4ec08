#include "series/ask.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovrin {
namespace {

// The answer rules, one scripted console per case: an empty script is end
// of input. A "stops" answer ends the program with status 0. Expected values
// follow the rules written in series/ask.h.
constexpr int kStops = -1000;

int32_t status_of(const std::function<int32_t(Console&)>& read, std::vector<std::string> script) {
  ScriptConsole con(std::move(script));
  try {
    return read(con);
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.status, 0);
    return kStops;
  }
}

TEST(Answers, CharYesAndLineRules) {
  struct Case {
    std::vector<std::string> script;
    int32_t first_char;  // answer_char with '#' at end of input
    int32_t yes;         // answer_yes
    int32_t line_stop;   // answer_line_stop: length of the line, or kStops
  };
  const Case cases[] = {
      {{"yes"}, 'y', 1, 3},
      {{"Y"}, 'Y', 1, 1},
      {{"n"}, 'n', 0, 1},
      {{""}, ' ', 0, 0},           // empty line: a blank, no
      {{" y"}, ' ', 0, 2},         // only the first character counts
      {{"/"}, '/', 0, kStops},     // "/" stops only where the question stops on it
      {{"a/"}, 'a', 0, 2},
      {{}, '#', 0, kStops},        // end of input: the question's own answer, or as "/"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status_of([](Console& con) { return int32_t(answer_char(con, '#')); }, c.script), c.first_char);
    EXPECT_EQ(status_of([](Console& con) { return int32_t(answer_yes(con)); }, c.script), c.yes);
    EXPECT_EQ(status_of([](Console& con) { return int32_t(answer_line_stop(con).size()); }, c.script), c.line_stop);
  }
}

TEST(Answers, YesQuestionAsksAgainUntilYesNoOrBlank) {
  static const Format kPrompt("('q? ',$)");
  // "x" and "/" are no answer: asked again; end of input stops as "/"
  const std::vector<std::pair<std::vector<std::string>, int32_t>> cases = {
      {{"x", "/", "Y"}, 1}, {{"x", ""}, 0}, {{"N"}, 0}, {{"x"}, kStops}};
  for (const auto& [script, expected] : cases)
    EXPECT_EQ(status_of([](Console& con) { return int32_t(ask_yes(con, kPrompt)); }, script), expected);
  ScriptConsole con({"x", "y"});
  ask_yes(con, kPrompt);
  EXPECT_EQ(con.output(), "q? x\nq? y\n");
}

TEST(Answers, IntegerQuestionAsksAgainUntilAnInteger) {
  static const Format kPrompt("('n? ',$)");
  // "x" and an empty line are no integer: asked again; end of input stops as "/"
  const std::vector<std::pair<std::vector<std::string>, int32_t>> cases = {
      {{"x", "", " 7"}, 7}, {{"-3"}, -3}, {{"x"}, kStops}};
  for (const auto& [script, expected] : cases)
    EXPECT_EQ(status_of([](Console& con) { return ask_int(con, &kPrompt); }, script), expected);
  ScriptConsole con({"x", "5"});
  ask_int(con, &kPrompt);
  EXPECT_EQ(con.output(), "n? x\nn? 5\n");
}

// (the field rules of read_answer_number are tested with the option questions)
TEST(Answers, IntegerAndRealFreeForm) {
  struct Case {
    std::vector<std::string> script;
    IntRead integer;  // answer_int
    int32_t value;    // its value when done
    bool real;        // answer_real
  };
  const Case cases[] = {
      {{"12"}, IntRead::done, 12, true},
      {{"  -7 "}, IntRead::done, -7, true},
      {{"3,4"}, IntRead::done, 3, true},  // the first number of the line
      {{"x"}, IntRead::unreadable, 0, false},
      {{""}, IntRead::unreadable, 0, false},
      {{}, IntRead::eof, 0, false},
  };
  for (const Case& c : cases) {
    const std::string name = c.script.empty() ? "end of input" : c.script[0];
    ScriptConsole con(c.script);
    int32_t v = 0;
    EXPECT_EQ(answer_int(con, v), c.integer) << name;
    if (c.integer == IntRead::done) {
      EXPECT_EQ(v, c.value) << name;
    }
    ScriptConsole con2(c.script);
    float r = 0.0f;
    EXPECT_EQ(answer_real(con2, r), c.real) << name;
    if (c.real) {
      EXPECT_EQ(r, float(c.value)) << name;
    }
  }
}

TEST(Answers, FieldAndPauseAtEndOfInput) {
  ScriptConsole con({"abcdefgh"});
  Field<4> f;
  answer_field(con, f.span());  // longer input cut
  EXPECT_EQ(f.view(), "abcd");
  EXPECT_FALSE(read_answer(con, f.span()));  // end of input: a blank field
  EXPECT_EQ(f.view(), "    ");
  wait_return(con);  // end of input goes on
  EXPECT_EQ(status_of([](Console& c) { Field<4> g; answer_field(c, g.span()); return 0; }, {}), kStops);
}

}  // namespace
}  // namespace tovrin
