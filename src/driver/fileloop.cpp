// The data-file loop: per-file outputs, the data and log files, the options
// read back, the head of the main report with the option listing, and the end
// of the run.
#include <algorithm>
#include <string>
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
  static const Format kNoData("(/1x,'data file not found:  ',a)");
  static const Format kNotData("(/1x,'*** data file ',a,' cannot be read: ',a)");
  static const Format kCheckList("(/1x,'check file names in:  ',a)");
  static const Format kNoLog("(/1x,'*** log file not found:  'a)");
  static const Format kRerun("(1x,'*** re-run program in interactive mode'/1x,'*** to create the proper log file.')");
  static const Format kClash("(/1x,'*** output file ',a,' would replace ',a)");
  static const Format kClashHint("(1x,'*** rename the data file; nothing was written for it.')");

  Units& units = run.units;
  Console& con = units.console();
  Commands& cmd = run.cmd;

  // the files of the run that no output may replace: the list file, the data
  // files with their log and detail files; the run-wide chronology files,
  // made with the first data file's outputs, replace none of them
  units.protect(trimmed(run.list_name.view()));
  for (const auto& n : listed_names(units)) {
    units.protect(n);
    units.protect(log_file_name(n));
    units.protect(base_name(n) + "_detail.txt", true);
  }
  for (auto f : kRunWideFiles) {
    const std::string other = units.clash(f);
    if (other.empty()) continue;
    con.write(kClash, {std::string(f), other});
    con.write(kClashHint, {});
    run.failed = true;
    end_of_run(run);
  }

  std::string line;
  for (;;) {
    blank(cmd.name());
    if (units.read_line(kListUnit, line) != ReadOutcome::done) end_of_run(run);
    cmd.set_name(line);
    const std::string_view name40 = cmd.name_view();
    if (list_end(name40)) end_of_run(run);
    const std::string data = trimmed(name40);
    const std::string base = base_name(name40);

    // outputs never replace an input or another output of this run: check
    // all four, and the detail file written at the end, before any is created
    const std::string outs[4] = {base + "_out.txt", base + "_tabs.txt", base + "_crns.txt", base + "_errs.txt"};
    const std::string detail = base + "_detail.txt";
    auto refuse = [&](const std::string& o, const std::string& other) {
      con.write(kClash, {o, other});
      con.write(kClashHint, {});
      run.failed = true;
      end_of_run(run);
    };
    for (const auto& o : outs)
      if (const std::string other = units.clash(o); !other.empty()) refuse(o, other);
    if (const std::string other = units.clash(detail, true); !other.empty()) refuse(detail, other);

    // the data file and its log file are opened before any output is made, so
    // that a list naming a file that is not there changes nothing in the folder
    if (!units.open_existing(kDataUnit, data)) {
      const std::string why = Units::refused(data);
      if (why == "not found")
        con.write(kNoData, {name40});
      else
        con.write(kNotData, {data, why});
      con.write(kCheckList, {run.list_name});
      run.failed = true;
      end_of_run(run);
    }
    const std::string log = log_file_name(name40);
    if (!units.open_existing(kLogUnit, log)) {
      con.write(kNoLog, {shown40(log)});
      con.write(kRerun, {});
      run.failed = true;
      end_of_run(run);
    }

    const int units4[4] = {kReportUnit, kTableUnit, kCrnsUnit, kErrsUnit};
    for (int i = 0; i < 4; ++i) {
      if (!units.create_output(units4[i], outs[i])) con.stop(" *** cannot create the file " + outs[i]);
      if (i == 0) {
        units.write(kReportUnit, kBanner, {});
        units.write(kReportUnit, kRule, {});
        units.write(kReportUnit, kTitle, {run.title});
        units.write(kReportUnit, kListFile, {run.list_name});
      }
    }
    units.write(kReportUnit, kDataFile, {name40});
    units.write(kReportUnit, kLogFile, {shown40(log)});

    int32_t status = 0;
    batch(status, run.processed, name40, run.icom, cmd, units);
    if (status >= 1) {
      run.failed = true;
      end_of_run(run);
    }
    // the options as read are the data file's snapshot: the stages and the
    // routines below them read it, and a change made during the run goes there
    run.snap = run.icom;

    // the run-wide files come with the first data file that is opened and
    // whose options are read, so that a run that processes no data file
    // leaves the files of an earlier run as they are
    for (int k = 0; k < 10 && run.processed == 0; ++k) {
      const std::string f(kRunWideFiles[std::size_t(k)]);
      if (!units.create_output(kRunWideFirst + k, f)) con.stop(" *** cannot create the file " + f);
    }
    // what the run-wide files hold of the earlier data files
    for (int u = kRunWideFirst; u < kRunWideErrFirst + 5; ++u)
      if (units.is_open(u)) units.mark(u);

    // per-file reset of the series store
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

    // format codes by the data type
    switch (run.snap.data_type()) {
      case 2: cmd.set_in_code("cr"), cmd.set_out_code("cr"); break;
      case 3: cmd.set_in_code("ir"), cmd.set_out_code("iw"); break;
      case 4: cmd.set_in_code("cd"), cmd.set_out_code("iw"); break;
      default: cmd.set_in_code("mr"), cmd.set_out_code("iw"); break;
    }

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
