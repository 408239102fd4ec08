// Pieces shared by the principal-component plots.
#include "plots/pcpage.h"

#include "series/fmt.h"

namespace tovrin {

std::string pc_caption(int32_t type, int32_t number, float percent) {
  static const Format kOneDigit("(a3,i1,1x,f5.2,1x,a1)");
  static const Format kTwoDigits("(a3,i2,f5.2,1x,a1)");
  const char* prefix = type == kVarimaxFactors ? "VF_" : "PC_";
  // For number 3 and 12.5 percent the one-digit format writes "PC_3 12.50 %"; from 10 on the
  // number takes that blank's column, so the percent stays in columns 6-10.
  std::string c = (number < 10 ? kOneDigit : kTwoDigits).write({prefix, number, percent, "%"});
  // A trailing line end left by the write is dropped before padding to 17 columns.
  if (!c.empty() && c.back() == '\n') c.pop_back();
  c.resize(17, ' ');
  return c;
}

int32_t summary_plots_after_no_more(int32_t selection) {
  if (selection <= 5) return 0;
  if (selection == 6) return 5;
  return selection;
}

}  // namespace tovrin
