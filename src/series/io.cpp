#include "series/io.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace tovrin {

// ---------------------------------------------------------------- console

void Console::line(std::string_view text) {
  put(text);
  put("\n");
}

void Console::write(const Format& f, std::initializer_list<Out> items) { put(f.write(items)); }

void Console::pause(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos)
    line("");
  else
    line(text);
  std::string answer;
  get_line(answer);  // RETURN, or end of input
}

void Console::stop(std::string_view text, int status) {
  if (text.find_first_not_of(' ') != std::string_view::npos) line(text);
  throw ProgramStop{status};
}

void Console::fatal(std::string_view text) {
  pause(text);
  stop("", 1);
}

void Console::fatal(const Format& f, std::initializer_list<Out> items) {
  write(f, items);
  fatal();
}

void StdConsole::put(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!text.empty() && text.back() != '\n') std::fflush(stdout);
}

bool StdConsole::get_line(std::string& line) {
  std::fflush(stdout);
  if (!std::getline(std::cin, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

ScriptConsole::ScriptConsole(std::vector<std::string> answers)
    : answers_(answers.begin(), answers.end()) {}

void ScriptConsole::put(std::string_view text) { out_.append(text); }

bool ScriptConsole::get_line(std::string& line) {
  if (answers_.empty()) {
    line.clear();
    return false;
  }
  line = std::move(answers_.front());
  answers_.pop_front();
  out_.append(line);
  out_.push_back('\n');
  return true;
}

// ---------------------------------------------------------------- files

// One file on a unit. Records are read from an in-memory copy of the file,
// taken when reading starts after the last write; writes are appended.
struct Units::File : LineSource {
  std::string name;
  std::FILE* fp = nullptr;
  std::vector<std::string> lines;  // records, when loaded for reading
  std::size_t pos = 0;             // next record to read
  bool loaded = false;
  bool dirty = false;  // written since the records were loaded
  bool at_end = false;  // the stream stands at the end of the file: appends need no seek

  ~File() override {
    if (fp) std::fclose(fp);
  }

  void load() {
    if (loaded && !dirty) return;
    std::fflush(fp);
    lines.clear();
    std::string content;
    std::fseek(fp, 0, SEEK_END);
    long size = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    if (size > 0) {
      content.resize(static_cast<std::size_t>(size));
      std::size_t got = std::fread(content.data(), 1, content.size(), fp);
      content.resize(got);
    }
    std::size_t start = 0;
    while (start < content.size()) {
      std::size_t nl = content.find('\n', start);
      std::size_t end = nl == std::string::npos ? content.size() : nl;
      std::size_t e = end;
      if (e > start && content[e - 1] == '\r') --e;
      lines.emplace_back(content, start, e - start);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    loaded = true;
    dirty = false;
    at_end = false;
  }

  bool next(std::string& line) override {
    load();
    if (pos >= lines.size()) {
      line.clear();
      return false;
    }
    line = lines[pos++];
    return true;
  }

  // A seek flushes the stream's buffer, so it is done only when the position
  // may have moved since the last append: one write call per buffer, not per line.
  void append(std::string_view text) {
    if (!at_end) std::fseek(fp, 0, SEEK_END);
    at_end = true;
    std::fwrite(text.data(), 1, text.size(), fp);
    dirty = true;
  }
};

std::string file_key(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(name, ec), ec);
  if (ec) p = fs::absolute(name, ec).lexically_normal();
  return p.string();
}

Units::Units(Console& console) : console_(console) {}

Units::~Units() { close_all(); }

Units::File& Units::file(int unit) {
  auto it = files_.find(unit);
  if (it == files_.end() || !it->second) throw std::logic_error("unit " + std::to_string(unit) + " is not open");
  return *it->second;
}

bool Units::open_existing(int unit, std::string_view name) {
  close(unit, true);
  std::string n(name);
  std::FILE* fp = std::fopen(n.c_str(), "r+b");
  if (!fp) fp = std::fopen(n.c_str(), "rb");
  if (!fp) return false;
  auto f = std::make_unique<File>();
  f->name = n;
  f->fp = fp;
  files_[unit] = std::move(f);
  return true;
}

bool Units::create_fresh(int unit, std::string_view name) {
  close(unit, true);
  std::string n(name);
  std::remove(n.c_str());
  std::FILE* fp = std::fopen(n.c_str(), "w+b");
  if (!fp) return false;
  auto f = std::make_unique<File>();
  f->name = n;
  f->fp = fp;
  f->loaded = true;
  files_[unit] = std::move(f);
  return true;
}

void Units::close(int unit, bool keep) {
  auto it = files_.find(unit);
  if (it == files_.end()) return;
  std::string n = it->second->name;
  files_.erase(it);  // closes the file
  if (!keep) {
    std::remove(n.c_str());
    outputs_.erase(file_key(n));
  }
}

void Units::protect(std::string_view name) {
  std::string n(name);
  protected_.emplace(file_key(n), n);
}

std::string Units::clash(std::string_view name) const {
  const std::string key = file_key(std::string(name));
  if (auto it = protected_.find(key); it != protected_.end()) return it->second;
  if (auto it = outputs_.find(key); it != outputs_.end()) return it->second;
  return {};
}

bool Units::create_output(int unit, std::string_view name) {
  static const Format kClash("(/1x,'*** output file ',a,' would replace ',a)");
  const std::string other = clash(name);
  if (!other.empty()) {
    console_.write(kClash, {name, other});
    return false;
  }
  if (!create_fresh(unit, name)) return false;
  std::string n(name);
  outputs_.emplace(file_key(n), n);
  return true;
}

void Units::close_all() {
  while (!files_.empty()) close(files_.begin()->first, true);
}

void Units::rewind(int unit) {
  File& f = file(unit);
  f.pos = 0;
  f.load();
}

void Units::backspace(int unit) {
  File& f = file(unit);
  if (f.pos > 0) --f.pos;
}

ReadOutcome Units::read_line(int unit, std::string& line) {
  return file(unit).next(line) ? ReadOutcome::done : ReadOutcome::eof;
}

bool Units::at_eof(int unit) {
  File& f = file(unit);
  f.load();
  return f.pos >= f.lines.size();
}

void Units::put(int unit, std::string_view text) {
  if (unit == kConsoleUnit) return console_.put(text);
  file(unit).append(text);
}

void Units::line(int unit, std::string_view text) {
  put(unit, text);
  put(unit, "\n");
}

void Units::write(int unit, const Format& f, std::initializer_list<Out> items) {
  write(unit, f, std::span<const Out>(items.begin(), items.size()));
}

void Units::write(int unit, const Format& f, std::span<const Out> items) {
  std::string s;
  f.append(s, items);
  put(unit, s);
}

ReadOutcome Units::read(int unit, const Format& f, std::initializer_list<In> items) {
  return read(unit, f, std::span<const In>(items.begin(), items.size()));
}

ReadOutcome Units::read(int unit, const Format& f, std::span<const In> items) {
  return f.read(file(unit), items);
}

LineSource& Units::source(int unit) { return file(unit); }

bool Units::is_open(int unit) const { return files_.count(unit) != 0; }

std::string Units::name(int unit) const {
  auto it = files_.find(unit);
  return it == files_.end() ? std::string() : it->second->name;
}

void Units::flush_all() {
  for (auto& [u, f] : files_) std::fflush(f->fp);
}

void close_run_wide(Units& units, bool keep) {
  for (int u = kRunWideFirst; u < kRunWideFirst + 10; ++u) units.close(u, keep);
}

}  // namespace tovrin
