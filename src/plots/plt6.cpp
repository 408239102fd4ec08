// PLACEHOLDER for the spectra plot: it comes with the plot cycle; until then
// it says on the console that it is skipped and writes no side file.
#include "plots/plt6.h"

namespace tovrin {

void plt6(int32_t /*nf*/, const float* /*table*/, int32_t /*count*/, int32_t /*log_flag*/,
          const std::array<std::string_view, 3>& /*names*/, Console& con) {
  static const Format kSkipped(
      "(1x,'==> spectra plot (\"PowerSpectra.ps\", \"PowerSpectra.txt\") not available yet (skipped)')");
  con.write(kSkipped, {});
}

}  // namespace tovrin
