#include "options/mlf.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "options/batch.h"
#include "options/menu.h"
#include "options/wlf.h"
#include "series/fmt.h"
#include "series/text.h"

namespace tovrin {

namespace {


// The names of the list, from where it stands up to its end or a line whose
// first five columns are blank.
std::vector<Field<40>> list_names(Units& units) {
  static const Format kText("(a)");
  std::vector<Field<40>> names;
  if (!units.is_open(kListUnit)) return names;
  for (;;) {
    Field<40> name;
    if (units.read(kListUnit, kText, {name}) != ReadOutcome::done) break;
    if (list_end(name.view())) break;
    names.push_back(name);
  }
  return names;
}


// Stop before any log file is written when one would replace an input of the
// run or the log file of an earlier data file. Names are compared by their
// file keys, each worked out once.
void check_log_names(const std::vector<Field<40>>& names, const std::string& list_name, Console& con) {
  std::vector<std::string> data;
  std::unordered_map<std::string, std::size_t> data_keys, log_keys;  // key -> first name with it
  for (std::size_t j = 0; j < names.size(); ++j) {
    data.push_back(trimmed(names[j].view()));
    data_keys.emplace(file_key(data[j]), j);
  }
  const std::string list_key = list_name.empty() ? std::string() : file_key(list_name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string log = log_file_name(names[i].view());
    const std::string key = file_key(log);
    std::string clash;
    if (const auto d = data_keys.find(key); d != data_keys.end())
      clash = "data file #" + std::to_string(d->second + 1) + " " + data[d->second];
    else if (!list_key.empty() && key == list_key)
      clash = "the list file " + list_name;
    else if (const auto l = log_keys.find(key); l != log_keys.end())
      clash = "the log file of data file #" + std::to_string(l->second + 1) + " " + data[l->second];
    if (!clash.empty()) {
      con.line("");
      con.line(" *** the log file " + log + " of data file #" + std::to_string(i + 1) + " " + data[i]);
      con.line(" *** would replace " + clash + ".");
      con.stop(" *** rename the data file; no log files written.", 1);
    }
    log_keys.emplace(key, i);
  }
}

}  // namespace

void mlf(ICommands& t, Commands& cmd, Units& units) {
  static const Format kBlankLine("(' ')");
  static const Format kWriting("(1x,'==> writing batch commands for: ',a)");
  static const Format kCreated("(/1x,i4,'  batch command files created')");
  Console& con = units.console();

  const std::vector<Field<40>> names = list_names(units);
  check_log_names(names, trimmed(units.name(kListUnit)), con);

  const char same = cmd.same_answer();
  int32_t count = 0;
  for (const Field<40>& name : names) {
    ++count;
    const std::string log = log_file_name(name.view());
    if (!units.create_fresh(kLogUnit, log)) con.stop(" *** the log file " + log + " cannot be created.", 1);
    if (same == 'n' || same == 'N' || ((same == 'y' || same == 'Y') && count == 1)) menu(t, cmd.mask(), con);
    if (count == 1) con.write(kBlankLine, {});
    con.write(kWriting, {name});
    write_log(count, name.view(), t, cmd.mask_view(), units, kLogUnit);
    units.close(kLogUnit);
  }
  con.write(kCreated, {count});
}

}  // namespace tovrin
