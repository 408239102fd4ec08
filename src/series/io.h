// Console and files: thin interfaces so that a whole dialogue can be scripted.
//
// Files are addressed by unit number (logunits): 9 list file, 10 data file,
// 11 main report, 12 year table, 13 chronology file, 14 shared work file,
// 15 detail file, 16 scratch, 17 error series, 21 log file, 30-39 run-wide
// chronology files. Unit 6 is the console. Any other unit number may be used
// for a file too.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "series/fmt.h"

namespace tovrin {

class PlotDevice;  // the plotting library as the plot routines see it (plots/device.h)

// logunits: the file number of each file role. Every unit number of the
// program is one of these.
inline constexpr int kConsoleUnit = 6;
inline constexpr int kListUnit = 9;       // list of data files
inline constexpr int kDataUnit = 10;      // data file
inline constexpr int kReportUnit = 11;    // main report
inline constexpr int kTableUnit = 12;     // year table
inline constexpr int kCrnsUnit = 13;      // chronology file
inline constexpr int kWorkUnit = 14;      // shared work file: series saves and tables, one at a time
inline constexpr int kDetailUnit = 15;    // detail file written
inline constexpr int kErrsUnit = 17;      // error series
inline constexpr int kPlotUnit = 18;      // a plot's file: created through the output guard, written by the plotting library
inline constexpr int kLogUnit = 21;       // log file
inline constexpr int kRunWideFirst = 30;  // 30-34 run-wide chronologies (raw, std, res, tov, rcs)
inline constexpr int kRunWideErrFirst = 35;  // 35-39 their error series

// One key per file on disk, however its name is written (relative or
// absolute, through "..", "." or a link): two names with equal keys name the
// same file.
std::string file_key(const std::string& name);

// A program stop: thrown after the stop's message was shown, caught in main.
struct ProgramStop {
  int status;  // 0 normal end or bailout, 1 fatal stop
};

class Console {
 public:
  virtual ~Console() = default;
  // Text as it stands, no line end added.
  virtual void put(std::string_view text) = 0;
  // The next line typed, without its line end; false at end of input.
  virtual bool get_line(std::string& line) = 0;

  void line(std::string_view text);
  // Write the items through a format text (prompts use '$').
  void write(const Format& f, std::initializer_list<Out> items);
  // Show the text (an empty line when it is blank) and wait for RETURN.
  void pause(std::string_view text);
  // Show the text when it is not blank, then stop the program.
  [[noreturn]] void stop(std::string_view text, int status = 1);
  // A fatal stop: show the text (an empty line when it is blank), wait for
  // RETURN and stop the program with status 1.
  [[noreturn]] void fatal(std::string_view text = "");
  // The same after the items were written through the format.
  [[noreturn]] void fatal(const Format& f, std::initializer_list<Out> items);
};

class StdConsole : public Console {
 public:
  void put(std::string_view text) override;
  bool get_line(std::string& line) override;
};

// A console with scripted answers; everything shown is kept in output().
class ScriptConsole : public Console {
 public:
  explicit ScriptConsole(std::vector<std::string> answers = {});
  void put(std::string_view text) override;
  bool get_line(std::string& line) override;
  void add(std::string answer) { answers_.push_back(std::move(answer)); }
  const std::string& output() const { return out_; }
  void clear_output() { out_.clear(); }
  std::size_t remaining() const { return answers_.size(); }

 private:
  std::deque<std::string> answers_;
  std::string out_;
};

// logunits: the unit table.
class Units {
 public:
  explicit Units(Console& console);
  ~Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

  Console& console() { return console_; }

  // Open an existing regular file for reading (and writing after it); false
  // when it cannot be opened (refused(name) says why). A unit that still
  // holds a file is closed (kept) first.
  bool open_existing(int unit, std::string_view name);
  // Why a file of this name cannot be opened for reading: "not found", "a
  // folder", "not a regular file" or "unreadable"; empty when it can be.
  static std::string refused(std::string_view name);
  // Create a fresh empty file: open, delete, create (a symbolic link is kept
  // and its target emptied). False when it cannot be created.
  bool create_fresh(int unit, std::string_view name);
  // Close the unit, keeping or deleting its file. Closing a closed unit does
  // nothing. A kept file whose last writes fail to reach the disk stops the
  // program with "*** cannot write file: name" (status 1).
  void close(int unit, bool keep = true);
  // Close every unit, keeping the files; false when a file could not be
  // written out (each such file is named on the console; nothing is thrown).
  bool close_all();
  // Remember how long the file of the unit is now (after what it holds so
  // far). close_back closes the unit with the file cut back to that length,
  // deleted when nothing stood before the mark (or none was set).
  void mark(int unit);
  void close_back(int unit);
  void rewind(int unit);
  // Step back one record.
  void backspace(int unit);
  // The next record without its line end (a CR before the LF is dropped).
  ReadOutcome read_line(int unit, std::string& line);
  // True when no record is left to read.
  bool at_eof(int unit);
  // The line number (from 1) of the record read last; 0 before the first.
  int32_t line_number(int unit);
  // Append text as it stands / one line.
  void put(int unit, std::string_view text);
  void line(int unit, std::string_view text);
  // Format-driven write and read.
  void write(int unit, const Format& f, std::initializer_list<Out> items);
  void write(int unit, const Format& f, std::span<const Out> items);
  ReadOutcome read(int unit, const Format& f, std::initializer_list<In> items);
  ReadOutcome read(int unit, const Format& f, std::span<const In> items);
  // The records of a unit as a line source for Format::read.
  LineSource& source(int unit);

  // Guard of the run's files: no output replaces an input file of the run
  // (list, data, log, detail files, the run-wide files) or an earlier output
  // of the same run. A file protected as rewritable (a data file's detail
  // file) may be replaced by create_output(..., true), and only when no
  // other role protects it.
  void protect(std::string_view name, bool rewritable = false);
  // The protected file or earlier output that a file of this name would
  // replace; empty when there is none.
  std::string clash(std::string_view name, bool rewrite = false) const;
  // Create a named output fresh; a name that would replace a protected file
  // or an earlier output is refused with a console line (false). rewrite:
  // the output is the new version of a file protected as rewritable.
  bool create_output(int unit, std::string_view name, bool rewrite = false);

  bool is_open(int unit) const;
  std::string name(int unit) const;

  // The plot device of the run, next to the console: the plotting library
  // unless another device was attached (plots/device.h attaches the library
  // on first use; tests attach a recording device). Null until then.
  void attach_plot_device(std::shared_ptr<PlotDevice> device) { plot_device_ = std::move(device); }
  PlotDevice* plot_device() const { return plot_device_.get(); }
  // Flush every open file to disk (before another program or test reads it);
  // a failed flush stops the program as a failed write does.
  void flush_all();

 private:
  struct File;
  File& file(int unit);
  [[noreturn]] void write_failed(const std::string& name);
  Console& console_;
  std::map<int, std::unique_ptr<File>> files_;
  std::map<std::string, std::string> protected_;   // file key -> name as given
  std::map<std::string, std::string> rewritable_;  // protected files their own writer may replace
  std::map<std::string, std::string> outputs_;     // outputs of this run
  std::map<int, long> marks_;                       // unit -> file length marked
  std::shared_ptr<PlotDevice> plot_device_;
};

// Close the ten run-wide chronology files (units 30-39), keeping or deleting them.
void close_run_wide(Units& units, bool keep);

}  // namespace tovrin
