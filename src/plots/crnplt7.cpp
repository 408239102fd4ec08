// PLACEHOLDER for the biweight weights plot: it comes with the plot cycle;
// until then it says on the console that it is skipped.
#include "plots/crnplt7.h"

namespace tovrin {

void crnplt7(const float* /*median*/, const float* /*lower*/, const float* /*top*/, int32_t /*n*/,
             int32_t /*first*/, std::string_view /*name*/, std::string_view title, std::string_view /*x_label*/,
             std::string_view /*y_label*/, int32_t /*kind*/, Console& con) {
  static const Format kSkipped("(1x,'==> plot of the',a,' not available yet (skipped)')");
  con.write(kSkipped, {title});
}

}  // namespace tovrin
