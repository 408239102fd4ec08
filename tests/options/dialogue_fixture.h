// Scripted runs of the options menu and the option questions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A text padded with blanks to n characters (the 50-character descriptions).
inline std::string pad(std::string s, std::size_t n = 50) {
  s.resize(n, ' ');
  return s;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The outcome of a scripted dialogue.
struct Session {
  std::string shown;     // everything on the console, answers included
  int stopped = -1;      // exit status of a program stop, -1 when none
  std::size_t left = 0;  // answers not read
};

inline Session scripted(const std::vector<std::string>& answers, const std::function<void(Console&)>& run) {
  ScriptConsole con(answers);
  Session s;
  try {
    run(con);
  } catch (const ProgramStop& stop) {
    s.stopped = stop.status;
  }
  s.shown = con.output();
  s.left = con.remaining();
  return s;
}

// Cells of the option table: {row, column, value}.
struct Cell {
  int k, c;
  int32_t v;
};

}  // namespace tovrin
