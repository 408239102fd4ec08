/*
 * Holds the texts of the option menu as rows of display-code ranges and looks them up.
 * display_code turns an option's cells into the single code the rows are keyed on, folding plot
 * flags into the sign. described joins the two and, for the two detrending options, overlays the
 * pass prefix. gmh pads or cuts the found text to its field, leaving it blank when no row matches.
 * batch calls described for each log line it echoes.
 */
#include "options/gmh.h"

#include <algorithm>
#include <limits>

namespace tovrin {

namespace {

// The ends of the int32_t range let a row mean "any code", "any code from 1 up" or "any code up to
// 0".
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// One description: the text of option `option` for the display codes lo..hi.
struct Description {
  // lo and hi are both inclusive.
  int32_t option;
  int32_t lo, hi;
  std::string_view text;
};

// The descriptions of each option. A code takes the first row of its option
// whose codes hold it; a code that no row holds has no text. The detrending
// options 4 and 5 share the rows of option 4. Negative codes are the with-plots
// forms where an option has them; spline codes run from 10 (a fixed cutoff)
// and from -10 down (a cutoff in percent of the series length).
constexpr Description kDescriptions[] = {
    {1, 1, 1, "!tucson ring-width format"},
    {1, 2, 2, "!uea cru tree-ring format"},
    {1, 3, 3, "!tucson tree-ring index format"},
    {1, 4, 4, "!tree-ring compact data format"},
    {1, 5, 5, "!user-defined data format"},

    {2, 0, 0, "!missing values estimated (no plots)"},
    {2, kLowest, kHighest, "!missing values estimated (w/ plots)"},

    {3, 0, 0, "!no data transformation (no plots)"},
    {3, 1, 1, "!log (rt) transform (no plots)"},
    {3, 2, 2, "!log (rt+1/6) transform (no plots)"},
    {3, 3, 3, "!inverse hypersine transform (no plots)"},
    {3, 4, 4, "!spread/level power transform (no plots)"},
    {3, 5, 5, "!adaptive power transform (no plots)"},
    {3, -1, -1, "!log (rt) transform (w/ plots)"},
    {3, -2, -2, "!log (rt+1/6) transform (w/ plots)"},
    {3, -3, -3, "!inverse hypersine transform (w/ plots)"},
    {3, -4, -4, "!spread/level power transform (w/ plots)"},
    {3, -5, -5, "!adaptive power transform (w/ plots)"},

    {4, kShortestSplinePeriod, kHighest, "!    spline curve (fixed 50% cutoff)"},
    {4, kLowest, kSmallestSplinePercent, "!    spline curve (pct n 50% cutoff)"},
    {4, kSuperSmoother, kSuperSmoother, "!    friedman super smoother & alpha"},
    {4, kLowess, kLowess, "!    lowess filter and percent length"},
    {4, kRunningMedian, kRunningMedian, "!    median filter and window length"},
    {4, kRegionalCurve, kRegionalCurve, "!    regional curve method (gulmet rcs)"},
    {4, kFirstDifferences, kFirstDifferences, "!    tree-ring first-differences"},
    {4, kNoDetrending, kNoDetrending, "!    no detrending performed"},
    {4, kNegExpElseLine, kNegExpElseLine, "!    neg expon curve (k>0), no = opt 4"},
    {4, kNegExpElseFalling, kNegExpElseFalling, "!    neg expon curve (k>0), no = opt 5"},
    {4, kNegExpAnyK, kNegExpAnyK, "!    neg expon curve (any k)"},
    {4, kLine, kLine, "!    linear regression, any slope curve"},
    {4, kFallingLine, kFallingLine, "!    linear regression, neg slope only"},
    {4, kMeanLine, kMeanLine, "!    horizontal line through mean"},
    {4, kHugershoff, kHugershoff, "!    hugershoff growth curve"},
    {4, kGeneralNegExp, kGeneralNegExp, "!    general negative exponential curve"},

    {6, 0, 0, "!no detrending - raw data or differences"},
    {6, 1, 1, "!non-robust detrending methods used"},
    {6, 2, 2, "!robust detrending methods used"},

    {7, 0, 0, "!no interactive detrending"},
    {7, 1, 1, "!interactive filling of gaps"},
    {7, 2, 2, "!interactive detrending used"},
    {7, 3, 3, "!interactive gap and detrend"},

    {8, 0, 0, "!no indices - raw data or differences used"},
    {8, 1, 1, "!tree-ring indices or ratios (rt/gt)"},
    {8, 2, 2, "!residuals or differences (rt-gt)"},

    {9, 0, 0, "!no autoregressive modeling done"},
    {9, 1, 1, "!non-robust autoregressive modeling"},
    {9, 2, 2, "!robust ar modeling (no plots)"},
    {9, 3, 3, "!robust ar + outliers removed (no plots)"},
    {9, -2, -2, "!robust ar modeling (w/ plots)"},
    {9, -3, -3, "!robust ar + outliers removed (w/ plots)"},

    // the with-plots codes of option 10 are -(order + 1)
    {10, 0, 0, "!minimum aic pooled ar model order fit (no plots)"},
    {10, 1, kHighest, "!user-supplied pooled ar model order fit (no plots"},
    {10, -1, -1, "!minimum aic pooled ar model order fit (w/ plots)"},
    {10, kLowest, -2, "!user-supplied pooled ar model order fit (w/ plots"},

    {11, 0, 0, "!pooled ar order fit to all series"},
    {11, -1, -1, "!each series order fit by minimum aic"},
    {11, 1, kHighest, "!supplied ar order fit to all series"},

    {12, 0, 0, "!no mean chronologies computed"},
    {12, 1, 1, "!non-robust (arithmetic) mean chronology"},
    {12, 2, 3, "!robust (biweight) mean chronology"},
    {12, 5, 5, "!jth quantile tree-ring chronology"},
    {12, 6, 6, "!arithmetic mean with bootstrap limits"},
    {12, 7, 7, "!robust mean with bootstrap limits"},
    {12, 8, 8, "!jth quantile with bootstrap limits"},

    {13, 0, 0, "!no variance stabilization performed"},
    {13, 1, 1, "!rbar weighted stabilization method"},
    {13, kLowest, kSmallestSplinePercent, "!spline stabilized (pct n 50% cutoff)"},
    {13, kShortestSplinePeriod, kHighest, "!spline stabilized (fixed 50% cutoff)"},

    {14, 1, kHighest, "!first and last years of common period"},
    {14, kLowest, 0, "!no common period analysis performed"},

    {15, kLowest, kHighest, "!site-tree-core separation mask"},

    {16, 0, 0, "!no running rbar analysis performed"},
    {16, 1, kHighest, "!running rbar window/overlap (no plots)"},
    {16, kLowest, -1, "!running rbar window/overlap (w/ plots)"},

    {17, 1, 1, "!summary statistics of ensemble printed"},
    {17, 2, 2, "!summary & series statistics printed"},
    {17, 3, 3, "!summary, series & long list chronology"},
    {17, 4, 4, "!summary, series, long list, curve plts"},
    {17, 5, 5, "!full output plus interactive detrending"},

    {18, 0, 0, "!no individual core series saved"},
    {18, 1, 1, "!series saved in tucson raw data format"},
    {18, 2, 2, "!series saved in tucson index format"},
    {18, 3, 3, "!series saved in uea cru index format"},
    {18, 4, 4, "!series saved in jvk compact data format"},
    {18, 5, 5, "!series saved in space-delimited columns"},
    {18, 6, 6, "!series saved in tab-delimited columns"},
    {18, 7, 7, "!series saved in comma-delimited columns"},

    {19, 0, 0, "!no spaghetti and mean chronology plots"},
    {19, 1, 1, "!spaghetti plots of all series"},
    {19, 2, 2, "!mean chronology plots"},
    {19, 3, 3, "!spaghetti and mean chronology plots"},

    {20, 0, 0, "!no stand dynamics analyses done"},
    {20, 1, 1, "!endogenous outlier analysis done"},
    {20, 2, 2, "!nowacki/abrams release detection"},
    {20, 3, 3, "!nowacki/abrams (modified by dorn)"},

    // the three release-detection settings
    {21, kLowest, kHighest, "!running mean window width"},
    {22, kLowest, kHighest, "!percent growth change threshold"},
    {23, kLowest, kHighest, "!standard error limit threshold"},
};

// Options 21 to 23 have rows of their own. Any option number past 23 gets the fallback text.
constexpr int32_t kLastOption = 23;

// The text of an option and code: blank when the code has none, a text of its
// own for an option that does not exist.
std::string_view text_of(int32_t option, int32_t code) {
  if (option < 1 || option > kLastOption) return "!bloody hell if i know!";
  // Option 5 looks in option 4's rows, so both detrending passes share one set of texts.
  const int32_t rows_of = option == 5 ? 4 : option;
  // The first matching row wins, so row order settles overlapping ranges. Worked example: option 2
  // with code 0 meets its no-plots row before the row that covers every code.
  for (const Description& d : kDescriptions)
    if (d.option == rows_of && code >= d.lo && code <= d.hi) return d.text;
  // An empty text leaves the whole field blank in gmh.
  return {};
}

// The with-plots form of a code: its negative (the most negative value stays negative).
int32_t negated(int32_t v) { return v == std::numeric_limits<int32_t>::min() ? v : -v; }

}  // namespace

void gmh(int32_t option, int32_t code, std::span<char> text) {
  // Blanking first means a text shorter than the field leaves no characters of an earlier one. A
  // longer text is cut at the field's end.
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
    // Worked example: transform 2 with plots gives -2, the with-plots row of the log (rt+1/6)
    // transform.
    case 3: return t.plot_transform() != 0 ? negated(t.transform()) : t.transform();
    case 9: return t.plot_ar_outliers() != 0 ? negated(t.ar_method()) : t.ar_method();
    case 10:
      if (t.plot_pooled_ar() == 0) return t.pooled_ar_order();
      // Order 3 with plots gives -4, inside the kLowest..-2 user-supplied row. Without plots, 0
      // and orders from 1 up keep their own rows.
      return ~t.pooled_ar_order();  // -(order + 1): order 0 with plots is -1
    case 12: {
      const int32_t mean = t.mean_type();
      if (mean == 0) return 0;
      // kind is 0 for the arithmetic mean, 1 for the biweight mean and 2 for any negative quantile
      // type.
      const int kind = mean == 1 ? 0 : mean == 2 ? 1 : mean < 0 ? 2 : -1;
      if (kind < 0) return 4;  // a mean type without a text
      if (t.bootstrap_limits() == 1) return 6 + kind;
      // Worked example: mean_type 2 without bootstrap gives 3, inside the biweight row 2..3; with
      // bootstrap limits it gives 7.
      return kind == 0 ? 1 : kind == 1 ? 3 : 5;
    }
    // A window of 0 with plots stays 0, since negated(0) is 0, and so shows the no-running-rbar
    // text.
    case 16: return t.plot_running_rbar() == 1 ? negated(t.rbar_window()) : t.rbar_window();
    case 21: return t.release_window();
    case 22: return t.release_percent();
    case 23: return t.release_se();
    // Every other option is shown by its column-1 cell.
    default: return t(k, 1);
  }
}

void detrend_prefix(std::span<char> text, std::string_view prefix) {
  // The prefix covers text[1] to text[4], the four blanks after the '!' of the detrending rows. It
  // stops at four characters or at the field's end.
  for (std::size_t i = 0; i < 4 && i < prefix.size() && i + 1 < text.size(); ++i) text[i + 1] = prefix[i];
}

Field<50> described(const ICommands& t, int k) {
  Field<50> f = gmh(k, display_code(t, k));
  if (k == 4) detrend_prefix(f.span(), "1st-");
  // Option 5's prefix depends on the first detrending: with the regional curve there, the second
  // pass fits the curve of the age-aligned mean.
  if (k == 5) detrend_prefix(f.span(), t.curve_option(1) == kRegionalCurve ? "rcs-" : "2nd-");
  return f;
}

}  // namespace tovrin
