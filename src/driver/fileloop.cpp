// The data-file loop: per-file outputs, the data and log files, the options
// read back, the head of the main report with the option listing, and the end
// of the run.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "driver/stages.h"
#include "options/batch.h"
#include "options/gmh.h"
#include "options/wlf.h"
#include "series/text.h"

namespace tovrin {

namespace {

// A file name shown in a 40-column field (a longer one is shown whole).
std::string shown40(const std::string& name) {
  std::string s = name;
  if (s.size() < 40) s.resize(40, ' ');
  return s;
}

// The names of the list from where it stands to its end; the list is rewound after.
std::vector<std::string> listed_names(Units& units) {
  std::vector<std::string> names;
  std::string line;
  units.rewind(kListUnit);
  while (units.read_line(kListUnit, line) == ReadOutcome::done) {
    Field<40> name;
    name.set(line);
    if (list_end(name.view())) break;
    names.push_back(trimmed(name.view()));
  }
  units.rewind(kListUnit);
  return names;
}

// The run ends early, as failed: every message was written.
[[noreturn]] void fail(Run& run) {
  run.failed = true;
  end_of_run(run);
}

// An output that would replace `other`, an input or another output of the
// run: the message, and the run ends early.
[[noreturn]] void refuse(Run& run, const std::string& output, const std::string& other) {
  static const Format kClash("(/1x,'*** output file ',a,' would replace ',a)");
  static const Format kClashHint("(1x,'*** rename the data file; nothing was written for it.')");
  Console& con = run.units.console();
  con.write(kClash, {output, other});
  con.write(kClashHint, {});
  fail(run);
}

// The files of the run that no output may replace: the list file, the data
// files with their log and detail files; the run-wide chronology files,
// made with the first data file's outputs, replace none of them.
void protect_run_files(Run& run) {
  Units& units = run.units;
  units.protect(trimmed(run.list_name.view()));
  for (const auto& n : listed_names(units)) {
    units.protect(n);
    units.protect(log_file_name(n));
    units.protect(base_name(n) + "_detail.txt", true);
  }
  for (auto f : kRunWideFiles)
    if (const std::string other = units.clash(f); !other.empty()) refuse(run, std::string(f), other);
}

// The next name of the list into the commands, 40 columns; the list's end
// (or the end of the list file) ends the run.
std::string_view next_data_file(Run& run) {
  Commands& cmd = run.cmd;
  std::string line;
  blank(cmd.name());
  if (run.units.read_line(kListUnit, line) != ReadOutcome::done) end_of_run(run);
  cmd.set_name(line);
  const std::string_view name40 = cmd.name_view();
  if (list_end(name40)) end_of_run(run);
  return name40;
}

// The outputs of one data file: the main report, the year table, the
// chronologies and their error series, then the detail file written at the end.
struct FileOutputs {
  std::array<std::string, 4> names;
  std::string detail;
};

FileOutputs outputs_of(const std::string& base) {
  return {{base + "_out.txt", base + "_tabs.txt", base + "_crns.txt", base + "_errs.txt"}, base + "_detail.txt"};
}

// Outputs never replace an input or another output of this run: all four,
// and the detail file written at the end, are checked before any is created.
void refuse_clashes(Run& run, const FileOutputs& outs) {
  for (const auto& o : outs.names)
    if (const std::string other = run.units.clash(o); !other.empty()) refuse(run, o, other);
  if (const std::string other = run.units.clash(outs.detail, true); !other.empty()) refuse(run, outs.detail, other);
}

// The data file and its log file are opened before any output is made, so
// that a list naming a file that is not there changes nothing in the folder.
void open_inputs(Run& run, std::string_view name40, const std::string& log) {
  static const Format kNoData("(/1x,'data file not found:  ',a)");
  static const Format kNotData("(/1x,'*** data file ',a,' cannot be read: ',a)");
  static const Format kCheckList("(/1x,'check file names in:  ',a)");
  static const Format kNoLog("(/1x,'*** log file not found:  'a)");
  static const Format kRerun("(1x,'*** re-run program in interactive mode'/1x,'*** to create the proper log file.')");
  Units& units = run.units;
  Console& con = units.console();
  const std::string data = trimmed(name40);
  if (!units.open_existing(kDataUnit, data)) {
    const std::string why = Units::refused(data);
    if (why == "not found")
      con.write(kNoData, {name40});
    else
      con.write(kNotData, {data, why});
    con.write(kCheckList, {run.list_name});
    fail(run);
  }
  if (!units.open_existing(kLogUnit, log)) {
    con.write(kNoLog, {shown40(log)});
    con.write(kRerun, {});
    fail(run);
  }
}

// The four outputs of the data file, the main report with its head: the
// banner, the run title and the names of the files processed.
void create_outputs(Run& run, const FileOutputs& outs, std::string_view name40, const std::string& log) {
  static const Format kBanner(
      "(25x,'**********************************'"
      "/25x,'*             tovrin             *'"
      "/25x,'*  tree-ring site chronologies   *'"
      "/25x,'*          version 0.1           *'"
      "/25x,'**********************************')");
  static const Format kRule("(/t2,'|==================================','============================================|')");
  static const Format kTitle("(/1x,'overall run title: ',a)");
  static const Format kListFile("(/t2,'file names file processed: ',t35,a)");
  static const Format kDataFile("(t2,'data file processed: ',t35,a)");
  static const Format kLogFile("(t2,'log file processed: ',t35,a/)");
  static constexpr int kUnits[4] = {kReportUnit, kTableUnit, kCrnsUnit, kErrsUnit};
  Units& units = run.units;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& name = outs.names[i];
    if (!units.create_output(kUnits[i], name)) units.console().stop(" *** cannot create the file " + name);
    if (i == 0) {
      units.write(kReportUnit, kBanner, {});
      units.write(kReportUnit, kRule, {});
      units.write(kReportUnit, kTitle, {run.title});
      units.write(kReportUnit, kListFile, {run.list_name});
    }
  }
  units.write(kReportUnit, kDataFile, {name40});
  units.write(kReportUnit, kLogFile, {shown40(log)});
}

// The options of the data file from its log file; a log file that does not
// read ends the run. The options as read are the data file's snapshot: the
// stages and the routines below them read it, and a change made during the
// run goes there.
void read_options(Run& run, std::string_view name40) {
  int32_t status = 0;
  batch(status, run.processed, name40, run.icom, run.cmd, run.units);
  if (status >= 1) fail(run);
  run.snap = run.icom;
}

// The run-wide files come with the first data file that is opened and whose
// options are read, so that a run that processes no data file leaves the
// files of an earlier run as they are; each is marked where the data file's
// chronologies begin.
void open_run_wide(Run& run) {
  Units& units = run.units;
  for (int k = 0; k < 10 && run.processed == 0; ++k) {
    const std::string f(kRunWideFiles[std::size_t(k)]);
    if (!units.create_output(kRunWideFirst + k, f)) units.console().stop(" *** cannot create the file " + f);
  }
  for (int u = kRunWideFirst; u < kRunWideErrFirst + 5; ++u)
    if (units.is_open(u)) units.mark(u);
}

// The series store reset for the data file (every series used, saved, with
// the transform of the options and no pith offset), the mask copied, and in
// batch mode the detail file read.
void reset_series_store(Run& run, const std::string& detail) {
  Commands& cmd = run.cmd;
  std::copy(cmd.mask().begin(), cmd.mask().end(), cmd.mask_copy().begin());
  ++run.processed;
  for (int j = 1; j <= kMaxSeries; ++j) {
    for (int c = 1; c <= 10; ++c) run.tsi1.d(j, c) = 0;
    run.tsi1.d(j, itn) = run.snap.transform();
    run.tsi1.d(j, icu) = 1;
    run.tsi1.d(j, ics) = 1;
    run.tsi1.d(j, cpa) = j;
    run.pith[std::size_t(j - 1)] = 0;
    run.tsi1.ident(j) = Ident();
  }
  run.detail_rows = 0;
  if (cmd.batch()) read_detail(run, detail);
}

// The input and output format codes by the data type (option 1): type 2
// reads and writes "cr", 3 reads "ir", 4 reads "cd", any other type reads
// "mr"; all but type 2 write "iw".
void set_format_codes(Run& run) {
  struct Codes {
    std::string_view in, out;
  };
  static constexpr Codes kByType[4] = {{"mr", "iw"}, {"cr", "cr"}, {"ir", "iw"}, {"cd", "iw"}};
  const int32_t type = run.snap.data_type();
  const Codes& c = type >= 2 && type <= 4 ? kByType[type - 1] : kByType[0];
  run.cmd.set_in_code(c.in);
  run.cmd.set_out_code(c.out);
}

}  // namespace

void option_listing(Run& run, int unit) {
  static const Format kHead("('                       opt          plt')");
  static const Format k1("(t2,'tree-ring data type',t21,i5,t42,a)");
  static const Format k2("(t2,'missing data in gaps',t21,i5,i13,t42,a)");
  static const Format k3("(t2,'data transformation',t21,i5,i13,t42,a)");
  static const Format k4("(t2,'first detrending',t21,i5,i7,i6,t42,a)");
  static const Format k5("(t2,'second detrending',t21,i5,i7,i6,t42,a)");
  static const Format k6("(t2,'robust detrending',t21,i5,t42,a)");
  static const Format k7("(t2,'interactive detrend',t21,i5,t42,a)");
  static const Format k8("(t2,'index calculation',t21,i5,t42,a)");
  static const Format k9("(t2,'ar modeling method',t21,i5,i13,t42,a)");
  static const Format k10("(t2,'pooled ar order',t21,i5,i13,t42,a39)");
  static const Format k11("(t2,'series ar order',t21,i5,t42,a)");
  static const Format k12("(t2,'mean chronology',t22,2i4,i5,i4,t42,a)");
  static const Format k13("(t2,'stabilize variance',t21,i5,t42,a)");
  static const Format k14("(t2,'common period years',t25,2i5,t42,a)");
  static const Format k15("(t2,'site-tree-core mask',t24,4x,a,t42,a)");
  static const Format k16("(t2,'running rbar',t25,2i5,i4,t42,a)");
  static const Format k17("(t2,'printout option',t21,i5,t42,a)");
  static const Format k18("(t2,'core series save',t21,i5,t42,a)");
  static const Format k19("(t2,'summary plot displays',t24,i2,t42,a)");
  static const Format k20("(/t2,'stand dynamics stuff',t21,i5,i13,t42,a)");
  static const Format k21("(t2,'running mean window',t21,i5,t42,a)");
  // the number stands in columns 21 to 25, over the end of the label
  static const Format k22("(t2,'percent growth change',t21,i5,t42,a)");
  static const Format k23("(t2,'std error threshold',t21,i5,t42,a)");

  const ICommands& o = run.snap;
  Units& u = run.units;
  auto d = [&](int k) { return described(o, k); };
  u.write(unit, kHead, {});
  u.write(unit, k1, {o.data_type(), d(1)});
  u.write(unit, k2, {o.missing_data(), o.plot_gaps(), d(2)});
  u.write(unit, k3, {o.transform(), o.plot_transform(), d(3)});
  u.write(unit, k4, {o.curve_option(1), o.curve_param(1), o.plot_curves(1), d(4)});
  u.write(unit, k5, {o.curve_option(2), o.curve_param(2), o.plot_curves(2), d(5)});
  u.write(unit, k6, {o.robust_detrend(), d(6)});
  u.write(unit, k7, {o.interactive_detrend(), d(7)});
  u.write(unit, k8, {o.index_method(), d(8)});
  u.write(unit, k9, {o.ar_method(), o.plot_ar_outliers(), d(9)});
  u.write(unit, k10, {o.pooled_ar_order(), o.plot_pooled_ar(), d(10)});
  u.write(unit, k11, {o.series_ar_order(), d(11)});
  u.write(unit, k12, {o.mean_type(), o.bootstrap_limits(), o.bootstrap_stiffness(), o.plot_bootstrap(), d(12)});
  u.write(unit, k13, {o.stabilize(), d(13)});
  u.write(unit, k14, {o.common_first(), o.common_last(), d(14)});
  u.write(unit, k15, {run.cmd.mask_copy_view(), d(15)});
  u.write(unit, k16, {o.rbar_window(), o.rbar_overlap(), o.plot_running_rbar(), d(16)});
  u.write(unit, k17, {o.printout(), d(17)});
  u.write(unit, k18, {o.save_layout(), d(18)});
  u.write(unit, k19, {o.summary_plots(), d(19)});
  u.write(unit, k20, {o.stand_dynamics(), o.plot_stand_dynamics(), d(20)});
  u.write(unit, k21, {o.release_window(), d(21)});
  u.write(unit, k22, {o.release_percent(), d(22)});
  u.write(unit, k23, {o.release_se(), d(23)});
}

void file_loop(Run& run) {
  protect_run_files(run);
  for (;;) {
    const std::string_view name40 = next_data_file(run);
    const FileOutputs outs = outputs_of(base_name(name40));
    refuse_clashes(run, outs);
    const std::string log = log_file_name(name40);
    open_inputs(run, name40, log);
    create_outputs(run, outs, name40, log);
    read_options(run, name40);
    open_run_wide(run);
    reset_series_store(run, outs.detail);
    set_format_codes(run);
    run.plot_on = run.snap.summary_plots();
    option_listing(run, kReportUnit);

    raw_stage(run);
    later_stages(run);
    write_detail(run);
  }
}

void end_of_run(Run& run) {
  static const Format kClosing("(/1x,'|======',' tovrin: end of run ','======|')");
  static const Format kClosingEarly("(/1x,'|======',' tovrin: run ended early ','======|')");
  Units& units = run.units;
  for (int u : {kListUnit, kDataUnit, kReportUnit, kLogUnit, kTableUnit, kCrnsUnit, kErrsUnit}) units.close(u, true);
  // one processed data file has its chronologies in its own files
  const bool keep = run.processed > 1;
  close_run_wide(units, keep);
  Console& con = units.console();
  con.write(run.failed ? kClosingEarly : kClosing, {});
  con.pause(" hit return to quit");
  throw ProgramStop{run.failed ? 1 : 0};
}

}  // namespace tovrin
