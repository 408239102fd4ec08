/*
 * Implements the console helpers and the unit table that maps unit numbers to open files.
 * Console::stop and fatal show their text and then throw ProgramStop. StdConsole uses stdout and
 * stdin; ScriptConsole replays queued answers and records everything shown. Each open unit owns a
 * File: writes are appended at the end of the file, and reads come from an in-memory copy that is
 * reloaded when the file was written since the copy was taken. Outputs are checked against
 * protected, rewritable and earlier-output names by file_key before they are created, and mark and
 * close_back cut a file back to a remembered length.
 */
#include "series/io.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "series/ask.h"

namespace tovrin {

// ---------------------------------------------------------------- console

void Console::line(std::string_view text) {
  put(text);
  put("\n");
}

// The items are formatted into one string first and handed to put in a single piece.
void Console::write(const Format& f, std::initializer_list<Out> items) { put(f.write(items)); }

void Console::pause(std::string_view text) {
  // Empty or all-blank text shows an empty line, then wait_return waits for the answer.
  if (text.find_first_not_of(' ') == std::string_view::npos)
    line("");
  else
    line(text);
  wait_return(*this);
}

void Console::stop(std::string_view text, int status) {
  if (text.find_first_not_of(' ') != std::string_view::npos) line(text);
  // The status travels to main inside ProgramStop; nothing after the throw runs.
  throw ProgramStop{status};
}

void Console::fatal(std::string_view text) {
  pause(text);
  // Blank text makes stop show nothing more, so the pause's text is the only message.
  stop("", 1);
}

void Console::fatal(const Format& f, std::initializer_list<Out> items) {
  write(f, items);
  fatal();
}

void StdConsole::put(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A text without a trailing line end, such as a prompt, is flushed at once so it shows before
  // the answer is read.
  if (!text.empty() && text.back() != '\n') std::fflush(stdout);
}

bool StdConsole::get_line(std::string& line) {
  // Anything still buffered is flushed before blocking on input, so the question is visible.
  std::fflush(stdout);
  if (!std::getline(std::cin, line)) {
    line.clear();
    return false;
  }
  // Drops the CR of a CRLF line end: "yes\r\n" reads as "yes".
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
  // The answer is echoed with a line end, so output() reads like a transcript of the dialogue.
  out_.append(line);
  out_.push_back('\n');
  return true;
}

// ---------------------------------------------------------------- files

// One file on a unit. Records are read from an in-memory copy of the file,
// taken when reading starts after the last write; writes are appended.
struct Units::File : LineSource {
  // One record of the copy: where it starts and its length, without the
  // line end.
  struct Record {
    std::size_t start = 0, length = 0;
  };
  std::string name;
  std::FILE* fp = nullptr;
  std::string content;          // the copy, when loaded for reading
  std::vector<Record> lines;    // its records
  std::size_t pos = 0;          // next record to read
  bool loaded = false;
  bool dirty = false;  // written since the records were loaded
  bool at_end = false;  // the stream stands at the end of the file: appends need no seek

  ~File() override {
    if (fp) std::fclose(fp);
  }

  // Close the stream; false when its buffered writes could not be written.
  bool finish() {
    const bool ok = !std::ferror(fp) && std::fclose(fp) == 0;
    fp = nullptr;
    return ok;
  }

  bool flush() { return std::fflush(fp) == 0 && !std::ferror(fp); }

  void load() {
    // The copy stays valid until an append sets dirty; a reload rereads the whole file.
    if (loaded && !dirty) return;
    // Buffered appends must reach the file before its size is measured and its bytes read.
    std::fflush(fp);
    lines.clear();
    content.clear();
    std::fseek(fp, 0, SEEK_END);
    long size = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    if (size > 0) {
      content.resize(static_cast<std::size_t>(size));
      std::size_t got = std::fread(content.data(), 1, content.size(), fp);
      // Shrinks to what fread returned, so a short read leaves no unread bytes in the copy.
      content.resize(got);
    }
    std::size_t start = 0;
    // Example: "a\r\nb" gives records "a" (start 0, length 1) and "b" (start 3, length 1); a last
    // line without LF still counts, and a trailing LF adds no empty record.
    while (start < content.size()) {
      std::size_t nl = content.find('\n', start);
      std::size_t end = nl == std::string::npos ? content.size() : nl;
      std::size_t e = end;
      if (e > start && content[e - 1] == '\r') --e;
      lines.push_back({start, e - start});
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    loaded = true;
    dirty = false;
    // Reading moved the stream position, so the next append must seek to the end again.
    at_end = false;
  }

  bool next(std::string& line) override {
    // pos survives a reload, so reading resumes at the same record after a write.
    load();
    if (pos >= lines.size()) {
      line.clear();
      return false;
    }
    const Record r = lines[pos++];
    line.assign(content, r.start, r.length);
    return true;
  }

  // A seek flushes the stream's buffer, so it is done only when the position
  // may have moved since the last append: one write call per buffer, not per line.
  // False when the text could not be written.
  bool append(std::string_view text) {
    // C requires a seek between reading and writing on an update stream; load clears at_end, so
    // this seek also covers that.
    if (!at_end) std::fseek(fp, 0, SEEK_END);
    at_end = true;
    dirty = true;
    return std::fwrite(text.data(), 1, text.size(), fp) == text.size();
  }
};

std::string file_key(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // weakly_canonical resolves links and ".." for the part that exists; on error the fallback is
  // the lexically normalized absolute path, which resolves no links.
  fs::path p = fs::weakly_canonical(fs::absolute(name, ec), ec);
  if (ec) p = fs::absolute(name, ec).lexically_normal();
  return p.string();
}

Units::Units(Console& console) : console_(console) {}

Units::~Units() { close_all(); }

Units::File& Units::file(int unit) {
  auto it = files_.find(unit);
  // Using a unit that is not open is a programming error, not a runtime outcome.
  if (it == files_.end() || !it->second) throw std::logic_error("unit " + std::to_string(unit) + " is not open");
  return *it->second;
}

std::string Units::refused(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(fs::path(name), ec);
  if (!fs::exists(st)) return "not found";
  if (fs::is_directory(st)) return "a folder";
  if (!fs::is_regular_file(st)) return "not a regular file";
  std::FILE* fp = std::fopen(std::string(name).c_str(), "rb");
  if (!fp) return "unreadable";
  std::fclose(fp);
  return {};
}

bool Units::open_existing(int unit, std::string_view name) {
  close(unit, true);
  std::string n(name);
  // a folder or a device would read as no data or as endless data
  std::error_code ec;
  if (!std::filesystem::is_regular_file(n, ec)) return false;
  std::FILE* fp = std::fopen(n.c_str(), "r+b");
  // Read-write is tried first; a file that cannot be written still opens read-only, and appends to
  // it then fail.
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
  // a symbolic link is kept and written through (its target was checked by
  // the output guard); anything else is deleted and made anew
  std::error_code ec;
  if (!std::filesystem::is_symlink(n, ec)) std::remove(n.c_str());
  std::FILE* fp = std::fopen(n.c_str(), "w+b");
  if (!fp) return false;
  auto f = std::make_unique<File>();
  f->name = n;
  f->fp = fp;
  // A fresh file has nothing to read, so it counts as loaded with no records; the first append
  // sets dirty.
  f->loaded = true;
  files_[unit] = std::move(f);
  return true;
}

void Units::write_failed(const std::string& name) {
  static const Format kCannotWrite("(/1x,'*** cannot write file: ',a)");
  console_.write(kCannotWrite, {name});
  console_.stop("", 1);
}

void Units::close(int unit, bool keep) {
  auto it = files_.find(unit);
  if (it == files_.end()) return;
  // The File leaves the table before finish, so a throw from write_failed leaves no closed entry
  // behind.
  std::unique_ptr<File> f = std::move(it->second);
  files_.erase(it);
  const bool written = f->finish();
  marks_.erase(unit);
  if (!keep) {
    // A deleted output leaves outputs_, so the same name may be created again in this run.
    std::remove(f->name.c_str());
    outputs_.erase(file_key(f->name));
  } else if (!written) {
    write_failed(f->name);
  }
}

void Units::protect(std::string_view name, bool rewritable) {
  std::string n(name);
  (rewritable ? rewritable_ : protected_).emplace(file_key(n), n);
}

std::string Units::clash(std::string_view name, bool rewrite) const {
  const std::string key = file_key(std::string(name));
  if (auto it = protected_.find(key); it != protected_.end()) return it->second;
  // A rewritable file clashes only without rewrite; the protected check comes first, so a name
  // also protected in another role still clashes.
  if (auto it = rewritable_.find(key); it != rewritable_.end() && !rewrite) return it->second;
  if (auto it = outputs_.find(key); it != outputs_.end()) return it->second;
  return {};
}

bool Units::create_output(int unit, std::string_view name, bool rewrite) {
  static const Format kClash("(/1x,'*** output file ',a,' would replace ',a)");
  const std::string other = clash(name, rewrite);
  if (!other.empty()) {
    console_.write(kClash, {name, other});
    return false;
  }
  if (!create_fresh(unit, name)) return false;
  std::string n(name);
  // Recording the output makes any later create_output of the same file clash.
  outputs_.emplace(file_key(n), n);
  return true;
}

bool Units::close_all() {
  static const Format kCannotWrite("(/1x,'*** cannot write file: ',a)");
  bool ok = true;
  // Unlike close, failures are only reported and counted here, never thrown, so this can run from
  // the destructor.
  while (!files_.empty()) {
    std::unique_ptr<File> f = std::move(files_.begin()->second);
    files_.erase(files_.begin());
    if (!f->finish()) {
      console_.write(kCannotWrite, {f->name});
      ok = false;
    }
  }
  return ok;
}

void Units::mark(int unit) {
  File& f = file(unit);
  std::fflush(f.fp);
  std::error_code ec;
  const auto size = std::filesystem::file_size(f.name, ec);
  // A size that cannot be read marks 0, which makes close_back delete the file.
  marks_[unit] = ec ? 0 : long(size);
}

void Units::close_back(int unit) {
  auto it = files_.find(unit);
  if (it == files_.end()) return;
  const std::string n = it->second->name;
  const auto m = marks_.find(unit);
  const long keep = m == marks_.end() ? 0 : m->second;
  // No mark, or a mark of 0 bytes: the file is deleted rather than cut.
  if (keep <= 0) {
    close(unit, false);
    return;
  }
  close(unit, true);
  std::error_code ec;
  // The cut comes after the close so buffered writes are in the file first; a failed resize is
  // ignored.
  std::filesystem::resize_file(n, std::uintmax_t(keep), ec);
}

void Units::rewind(int unit) {
  File& f = file(unit);
  f.pos = 0;
  // Rereads the file only when it was written since the last load.
  f.load();
}

void Units::backspace(int unit) {
  File& f = file(unit);
  // At the first record backspace does nothing.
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

// pos counts the records read so far, so after the first read this is 1.
int32_t Units::line_number(int unit) { return int32_t(file(unit).pos); }

void Units::put(int unit, std::string_view text) {
  // Unit 6 goes to the console, never to the file table.
  if (unit == kConsoleUnit) return console_.put(text);
  File& f = file(unit);
  if (!f.append(text)) write_failed(f.name);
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
  for (auto& [u, f] : files_)
    if (!f->flush()) write_failed(f->name);
}

void close_run_wide(Units& units, bool keep) {
  // Units 30 to 39: five chronologies and their five error series; closed units are skipped by
  // close.
  for (int u = kRunWideFirst; u < kRunWideFirst + 10; ++u) units.close(u, keep);
}

}  // namespace tovrin
