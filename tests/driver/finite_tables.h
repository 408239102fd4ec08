// The tables a run writes hold numbers only: no NaN, no Infinity and no
// field of asterisks in the year table, the chronology and error files, the
// confidence-limit tables, the series and curve saves and the run-wide
// chronology files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

// A file of the folder that holds a written table.
inline bool written_table(const std::string& name) {
  static const char* const kEnds[] = {"_tabs.txt",     "_crns.txt",     "_errs.txt",      "_95%cl.txt",
                                      "_raw.txt",      "_gap.txt",      "_trn.txt",       "_ind1.txt",
                                      "_ind2.txt",     "_rcs_raw.txt",  "_rcs_ind1.txt",  "_rcs_ind2.txt",
                                      "_res.txt",      "_endo_outs.txt", "_auto_outs.txt", "_crv1.txt",
                                      "_crv2.txt"};
  if (name.rfind("crns_", 0) == 0) return true;  // the run-wide chronology files
  for (std::string_view e : kEnds)
    if (name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) return true;
  return false;
}

// A line with the text of a value that is not a number: "NaN" or "Infinity"
// as the format facility writes them, "nan" or "inf" as a word, or (with
// `asterisks`) a field of asterisks, which is what an integer layout makes
// of such a value.
inline bool non_finite_text(const std::string& l, bool asterisks = true) {
  if (l.find("NaN") != std::string::npos || l.find("Inf") != std::string::npos ||
      (asterisks && l.find("****") != std::string::npos))
    return true;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (std::string_view w : {"nan", "inf"}) {
    for (std::size_t p = l.find(w); p != std::string::npos; p = l.find(w, p + 1)) {
      const bool before = p > 0 && letter(l[p - 1]);
      const bool after = p + w.size() < l.size() && letter(l[p + w.size()]);
      if (!before && !after) return true;
    }
  }
  return false;
}

// Every line of a written table in the folder that holds NaN, Infinity or
// (with `asterisks`) a field of asterisks, as "file:line: text" (none: the
// tables are finite). Lines whose text comes from the data file (its title
// lines at the head of a chronology or save) are read too: the fixtures hold
// no asterisks. Data with values too wide for a layout's field leave
// asterisks of their own: asterisks = false looks for NaN and Infinity only
// (the year table, in decimals, shows every chronology that is not a number).
inline std::vector<std::string> non_finite_lines(const std::filesystem::path& dir, bool asterisks = true) {
  std::vector<std::string> bad;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || !written_table(name)) continue;
    std::ifstream in(e.path(), std::ios::binary);
    int number = 0;
    for (std::string l; std::getline(in, l);) {
      ++number;
      if (non_finite_text(l, asterisks)) bad.push_back(name + ":" + std::to_string(number) + ": " + l);
    }
  }
  return bad;
}

}  // namespace tovrin
