// Pieces shared by the principal-component plots: the panel caption and the
// summary-plot selection after the answer "no more plots".
#pragma once

#include <cstdint>
#include <string>

namespace tovrin {

// What a page of principal-component plots shows.
enum PcType : int32_t {
  kPrincipalComponents = 1,
  kVarimaxFactors = 2,
};

// The caption of a component's panel (17 characters, trailing blanks kept):
// "PC_" or "VF_" in columns 1-3, the component number in column 4 (columns
// 4-5 from 10 on), its percent of variance in columns 6-10 with two
// decimals, "%" in column 12.
std::string pc_caption(int32_t type, int32_t number, float percent);

// The summary-plot selection after "no more plots" at a principal-component
// plot: 0 from 5 or less, 5 from 6, unchanged above 6.
int32_t summary_plots_after_no_more(int32_t selection);

}  // namespace tovrin
