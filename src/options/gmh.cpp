#include "options/gmh.h"

#include <algorithm>
#include <limits>

namespace tovrin {

namespace {

std::string_view text_of(int32_t option, int32_t code) {
  switch (option) {
    case 1:
      switch (code) {
        case 1: return "!tucson ring-width format";
        case 2: return "!uea cru tree-ring format";
        case 3: return "!tucson tree-ring index format";
        case 4: return "!tree-ring compact data format";
        case 5: return "!user-defined data format";
      }
      return {};
    case 2:
      return code == 0 ? "!missing values estimated (no plots)" : "!missing values estimated (w/ plots)";
    case 3:
      switch (code) {
        case 0: return "!no data transformation (no plots)";
        case 1: return "!log (rt) transform (no plots)";
        case 2: return "!log (rt+1/6) transform (no plots)";
        case 3: return "!inverse hypersine transform (no plots)";
        case 4: return "!spread/level power transform (no plots)";
        case 5: return "!adaptive power transform (no plots)";
        case -1: return "!log (rt) transform (w/ plots)";
        case -2: return "!log (rt+1/6) transform (w/ plots)";
        case -3: return "!inverse hypersine transform (w/ plots)";
        case -4: return "!spread/level power transform (w/ plots)";
        case -5: return "!adaptive power transform (w/ plots)";
      }
      return {};
    case 4:
    case 5:
      if (code > 9) return "!    spline curve (fixed 50% cutoff)";
      if (code < -9) return "!    spline curve (pct n 50% cutoff)";
      switch (code) {
        case -5: return "!    friedman super smoother & alpha";
        case -4: return "!    lowess filter and percent length";
        case -3: return "!    median filter and window length";
        case -2: return "!    regional curve method (gulmet rcs)";
        case -1: return "!    tree-ring first-differences";
        case 0: return "!    no detrending performed";
        case 1: return "!    neg expon curve (k>0), no = opt 4";
        case 2: return "!    neg expon curve (k>0), no = opt 5";
        case 3: return "!    neg expon curve (any k)";
        case 4: return "!    linear regression, any slope curve";
        case 5: return "!    linear regression, neg slope only";
        case 6: return "!    horizontal line through mean";
        case 7: return "!    hugershoff growth curve";
        case 8: return "!    general negative exponential curve";
      }
      return {};
    case 6:
      switch (code) {
        case 0: return "!no detrending - raw data or differences";
        case 1: return "!non-robust detrending methods used";
        case 2: return "!robust detrending methods used";
      }
      return {};
    case 7:
      switch (code) {
        case 0: return "!no interactive detrending";
        case 1: return "!interactive filling of gaps";
        case 2: return "!interactive detrending used";
        case 3: return "!interactive gap and detrend";
      }
      return {};
    case 8:
      switch (code) {
        case 0: return "!no indices - raw data or differences used";
        case 1: return "!tree-ring indices or ratios (rt/gt)";
        case 2: return "!residuals or differences (rt-gt)";
      }
      return {};
    case 9:
      switch (code) {
        case 0: return "!no autoregressive modeling done";
        case 1: return "!non-robust autoregressive modeling";
        case 2: return "!robust ar modeling (no plots)";
        case 3: return "!robust ar + outliers removed (no plots)";
        case -2: return "!robust ar modeling (w/ plots)";
        case -3: return "!robust ar + outliers removed (w/ plots)";
      }
      return {};
    case 10:
      if (code == 0) return "!minimum aic pooled ar model order fit (no plots)";
      if (code > 0) return "!user-supplied pooled ar model order fit (no plots";
      if (code == -1) return "!minimum aic pooled ar model order fit (w/ plots)";
      return "!user-supplied pooled ar model order fit (w/ plots";
    case 11:
      if (code == 0) return "!pooled ar order fit to all series";
      if (code == -1) return "!each series order fit by minimum aic";
      if (code > 0) return "!supplied ar order fit to all series";
      return {};
    case 12:
      switch (code) {
        case 0: return "!no mean chronologies computed";
        case 1: return "!non-robust (arithmetic) mean chronology";
        case 2:
        case 3: return "!robust (biweight) mean chronology";
        case 5: return "!jth quantile tree-ring chronology";
        case 6: return "!arithmetic mean with bootstrap limits";
        case 7: return "!robust mean with bootstrap limits";
        case 8: return "!jth quantile with bootstrap limits";
      }
      return {};
    case 13:
      if (code == 0) return "!no variance stabilization performed";
      if (code == 1) return "!rbar weighted stabilization method";
      if (code < -9) return "!spline stabilized (pct n 50% cutoff)";
      if (code > 9) return "!spline stabilized (fixed 50% cutoff)";
      return {};
    case 14:
      return code > 0 ? "!first and last years of common period" : "!no common period analysis performed";
    case 15:
      return "!site-tree-core separation mask";
    case 16:
      if (code == 0) return "!no running rbar analysis performed";
      return code > 0 ? "!running rbar window/overlap (no plots)" : "!running rbar window/overlap (w/ plots)";
    case 17:
      switch (code) {
        case 1: return "!summary statistics of ensemble printed";
        case 2: return "!summary & series statistics printed";
        case 3: return "!summary, series & long list chronology";
        case 4: return "!summary, series, long list, curve plts";
        case 5: return "!full output plus interactive detrending";
      }
      return {};
    case 18:
      switch (code) {
        case 0: return "!no individual core series saved";
        case 1: return "!series saved in tucson raw data format";
        case 2: return "!series saved in tucson index format";
        case 3: return "!series saved in uea cru index format";
        case 4: return "!series saved in jvk compact data format";
        case 5: return "!series saved in space-delimited columns";
        case 6: return "!series saved in tab-delimited columns";
        case 7: return "!series saved in comma-delimited columns";
      }
      return {};
    case 19:
      switch (code) {
        case 0: return "!no spaghetti and mean chronology plots";
        case 1: return "!spaghetti plots of all series";
        case 2: return "!mean chronology plots";
        case 3: return "!spaghetti and mean chronology plots";
      }
      return {};
    case 20:
      switch (code) {
        case 0: return "!no stand dynamics analyses done";
        case 1: return "!endogenous outlier analysis done";
        case 2: return "!nowacki/abrams release detection";
        case 3: return "!nowacki/abrams (modified by dorn)";
      }
      return {};
    case 21: return "!running mean window width";
    case 22: return "!percent growth change threshold";
    case 23: return "!standard error limit threshold";
  }
  return "!bloody hell if i know!";
}

// The with-plots form of a code: its negative (the most negative value stays negative).
int32_t negated(int32_t v) { return v == std::numeric_limits<int32_t>::min() ? v : -v; }

}  // namespace

void gmh(int32_t option, int32_t code, std::span<char> text) {
  std::fill(text.begin(), text.end(), ' ');
  const std::string_view s = text_of(option, code);
  std::copy_n(s.begin(), std::min(s.size(), text.size()), text.begin());
}

Field<50> gmh(int32_t option, int32_t code) {
  Field<50> f;
  gmh(option, code, f.span());
  return f;
}

int32_t display_code(const ICommands& t, int k) {
  switch (k) {
    case 2: return t.plot_gaps();
    case 3: return t.plot_transform() != 0 ? negated(t.transform()) : t.transform();
    case 9: return t.plot_ar_outliers() != 0 ? negated(t.ar_method()) : t.ar_method();
    case 10:
      if (t.plot_pooled_ar() == 0) return t.pooled_ar_order();
      return ~t.pooled_ar_order();  // -(order + 1): order 0 with plots is -1
    case 12: {
      const int32_t mean = t.mean_type();
      if (mean == 0) return 0;
      const int kind = mean == 1 ? 0 : mean == 2 ? 1 : mean < 0 ? 2 : -1;
      if (kind < 0) return 4;  // a mean type without a text
      if (t.bootstrap_limits() == 1) return 6 + kind;
      return kind == 0 ? 1 : kind == 1 ? 3 : 5;
    }
    case 16: return t.plot_running_rbar() == 1 ? negated(t.rbar_window()) : t.rbar_window();
    case 21: return t.release_window();
    case 22: return t.release_percent();
    case 23: return t.release_se();
    default: return t(k, 1);
  }
}

void detrend_prefix(std::span<char> text, std::string_view prefix) {
  for (std::size_t i = 0; i < 4 && i < prefix.size() && i + 1 < text.size(); ++i) text[i + 1] = prefix[i];
}

Field<50> described(const ICommands& t, int k) {
  Field<50> f = gmh(k, display_code(t, k));
  if (k == 4) detrend_prefix(f.span(), "1st-");
  if (k == 5) detrend_prefix(f.span(), t.curve_option(1) == -2 ? "rcs-" : "2nd-");
  return f;
}

}  // namespace tovrin
