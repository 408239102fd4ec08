/*
 * Asks for a file name until a file opens on the given unit. The first letter of the type picks
 * how it opens: an existing file, a new file that never replaces one already there, or either.
 * Each failed try writes a message and asks again. Only a successful open or "/" ends the loop.
 */
#include "options/openit.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "series/ask.h"
#include "series/blocks.h"
#include "series/fmt.h"
#include "series/text.h"

namespace tovrin {

void openit(std::span<char> name, std::string_view type, int32_t unit, Units& units) {
  static const Format kBadType("(/t2,'*** incorrect file type ***'/)");
  static const Format kPrompt("(1x,'file name (/ to exit)',t45,'==> ',$)");
  static const Format kCannot("(/t2,'*** file cannot be opened. try again or bailout',' ***')");
  Console& con = units.console();
  blank(name);
  const char kind = type.empty() ? ' ' : type.front();
  enum { old_file, new_file, unknown_file } how;
  switch (kind) {
    case 'o':
    case 'O': how = old_file; break;
    case 'n':
    case 'N':
    case 's':
    case 'S': how = new_file; break;
    case 'u':
    case 'U': how = unknown_file; break;
    default:
      con.fatal(kBadType, {});
  }
  for (;;) {
    con.write(kPrompt, {});
    answer_field(con, name);
    if (name.size() > 0 && name[0] == '/') bail_out(con);
    int32_t n = 0;
    // n is taken as the length of the name to use; when it is 0 or less nothing is opened and the
    // prompt comes back.
    csr(std::string_view(name.data(), name.size()), n, 2);
    const std::string file(name.data(), std::size_t(n));
    std::error_code ec;
    // If the check fails, ec is set and exists() returns false, so the name counts as absent.
    const bool exists = n > 0 && std::filesystem::exists(file, ec);
    bool opened = false;
    if (n > 0) {
      // Unknown acts as old when the file is there. When it is not there, unknown acts like new
      // and scratch.
      if (how == old_file || (how == unknown_file && exists))
        opened = units.open_existing(unit, file);
      else if (!exists)  // a new file never replaces one that is there
        opened = units.create_fresh(unit, file);
    }
    if (opened) return;
    con.write(kCannot, {});
  }
}

}  // namespace tovrin
