/*
 * Prints the program's help and information pages, kept as arrays of text lines. helpq serves the
 * option questions, info the start-up information and helpm the start-up questions. Every page
 * goes through show, which opens with an empty line and indents each non-empty line by one blank.
 * wait puts a pause between pages that belong together. Option 4's help is split into seven parts,
 * each ended by a pause. Each selector maps a page or option number it does not know to one fixed
 * page.
 */
#include "options/help.h"

#include <span>
#include <string>
#include <string_view>

#include "series/ask.h"

namespace tovrin {

namespace {

using Page = std::span<const std::string_view>;

// An empty line, then every line from column 2 ("" stays an empty line).
void show(Console& con, Page page) {
  con.line("");
  std::string text;
  for (std::string_view l : page) {
    // An empty entry prints an empty line, not a single blank, so blank lines inside a page stay
    // empty.
    if (l.empty()) {
      con.line("");
    } else {
      // assign(1, ' ') resets text for every line, so one buffer serves the whole page without
      // carrying text over.
      text.assign(1, ' ');
      text.append(l);
      con.line(text);
    }
  }
}

// A line holding one blank, then wait for RETURN; what is typed is dropped.
void wait(Console& con) {
  // The pause shows no prompt text of its own, only a one-blank line before wait_return blocks.
  con.line(" ");
  wait_return(con);
}

// ------------------------------------------------------------ option pages

constexpr std::string_view kQ1[] = {
    "tree-ring data formats that can be read in",
    "and processed. the list presently handles four",
    "different data formats.",
};

// Shown by helpq(2). menu_defaults starts missing_data() at -9, and batch takes this line's first
// value as any number that fits in ten columns.
constexpr std::string_view kQ2[] = {
    "the missing value flag for series gaps is",
    "any negative number other than -9999. it allows",
    "gaps in the tree-ring series to be bridged in order",
    "to perserve more low-frequency information due",
    "segment length limitations.",
};

// Shown by helpq(3). Codes 0 to 5 here are the range batch accepts for option 3. The description
// table gives every code a no-plots text, and codes 1 to 5 also a negative with-plots form.
constexpr std::string_view kQ3[] = {
    "the data transformation is applied to every series",
    "before it is detrended. no transformation (option",
    "0) followed by ratio indices is",
    "the traditional way to standardize tree rings.",
    "the natural log transform (option 1) works only for",
    "data >0. if a zero is found, the log of 0.01",
    "(-4.605) is used in its place. option 2 adds a",
    "constant of 1/6 first, ln(rt+1/6), which avoids",
    "that problem and reduces the strong negative skew",
    "that the straight log can give. the inverse",
    "hypersine transform (option 3), ln(rt+sqrt(rt*rt+1)),",
    "also handles zero values and is more moderate than",
    "the straight log.",
    "the adaptive power transformation (option 4)",
    "uses the relationship between level and spread",
    "to provide a unique power transformation for",
    "each series to stabilize the variance.",
    "the power is one minus the slope of log spread on",
    "log level (a power below 0.05 gives the log).",
    "option 5 is the same with the level of each pair of",
    "years taken as their mean. every transformed series",
    "is rescaled to the range of its original values.",
};

// Option 4: seven parts, each followed by a pause.
constexpr std::string_view kQ4a[] = {
    "the options for a growth curve f(i) used to",
    "detrend tree-ring series y(i) over time t are:",
    "",
    "option -5: friedman variable span super smoother",
    "",
    "   f(i) = variable span smooth",
    "",
    "a locally adaptive smoother whose span varies along",
    "the series. it is useful for disturbed series that",
    "do not evolve in a homogeneous way. its sensitivity",
    "ranges from 0 to 9, from most sensitive to least",
    "sensitive.",
    "",
    "option -4: lowess robust smoothing",
    "",
    "   f(i) = lowess smooth",
    "",
    "a concatenation of robustly fitted linear segments.",
    "the window width is fixed for all series, 3 years",
    "or more and less than the shortest series, or a",
    "percentage of each series' length, entered as -1",
    "to -100. at -100 (width n, the series length) a",
    "robust linear trend is fitted to the whole series.",
    "the narrower the window, the more flexible the",
    "curve and the more low-frequency variance it",
    "removes from the series.",
};

// Second of the seven option-4 parts, shown after the pause that ends the first. When a log file
// is read, clamp_window in batch.cpp applies the odd-width rule described here: an even median
// width of 4 or more is lowered by one.
constexpr std::string_view kQ4b[] = {
    "option -3: median smoothing",
    "",
    "   f(i) = median smooth",
    "",
    "a repeated running median filter, a robust smoother",
    "of the series. its window width is chosen as for",
    "lowess (option -4), but a fixed width must be odd:",
    "3 years or more and less than the shortest series,",
    "or a percentage of each series' length, entered as",
    "-1 to -100. a narrow window follows the series",
    "closely, a wide one gives a stiffer curve. besides",
    "smoothing, the median filter sharpens the edges",
    "caused by abrupt, persistent changes in the growth",
    "level, which other smoothers round off. the median",
    "filter is as yet",
    "untested and experimental.",
};

// Third option-4 part. batch refuses the regional curve as the second detrending, and described
// marks the second pass "rcs-" whenever the first one is the regional curve.
constexpr std::string_view kQ4c[] = {
    "option -2: regional curve standardization",
    "",
    "   f(i) = one age-aligned curve",
    "",
    "all raw series are aligned by biological age, using",
    "the pith offsets, and averaged. one growth curve,",
    "the second detrending option, is fitted to this",
    "mean and used to detrend every series aligned by",
    "calendar year. it preserves the most low-frequency",
    "variance, but it does not always work as well as",
    "advertised. the pith offsets come from an rcs pith",
    "offset file or, in batch mode, from the batch",
    "detail file.",
    "",
    "option  -1: first-differences",
    "",
    "   f(i) = y(i) - y(i-1)",
    "",
    "removes all low-frequency variance. use it only",
    "when year-to-year variance is all that matters.",
    "each series loses its first year.",
    "",
    "option   0: no detrending is applied at all",
};

// Fourth option-4 part. The two fallbacks named here match the "no = opt 4" and "no = opt 5" texts
// the menu shows for kNegExpElseLine and kNegExpElseFalling.
constexpr std::string_view kQ4d[] = {
    "option   1: modified negative exponential curve",
    "",
    "   f(i) = a * exp(-b*t(i)) + d     (d>0)",
    "",
    "the classic growth curve for the ring widths of",
    "open-grown trees, which decline with age towards a",
    "level d. the rate b is found by a one-dimensional",
    "search. if the curve cannot be fitted, a linear",
    "trend of any slope is fitted instead",
    "(no = option 4): a positive slope is taken as a",
    "non-climatic trend and removed.",
    "",
    "option   2: modified negative exponential curve",
    "",
    "   f(i) = a * exp(-b*t(i)) + d     (d>0)",
    "",
    "the same curve, fitted in the same way, but if it",
    "cannot be fitted, a line of negative or zero slope",
    "is fitted instead (no = option 5): a positive slope",
    "is taken as possibly climatic, so a horizontal line",
    "through the mean is used in its place and the",
    "rising trend is kept in the indices. this guards",
    "against removing a climatic trend.",
    "",
    "option   3: modified negative exponential curve",
    "",
    "   f(i) = a * exp(-b*t(i+p)) + d  (any d)",
    "",
    "allows positive and negative asymptotes d and a pith",
    "offset p; the coefficients are fitted by the simplex",
    "method. it is more flexible than options 1 and 2.",
    "if it cannot be fitted, a linear trend of any slope",
    "is fitted instead (option 4).",
};

// Fifth option-4 part, the three straight-line curves. The fallback roles it names repeat those of
// the fourth part.
constexpr std::string_view kQ4e[] = {
    "option   4: linear regression (any slope)",
    "",
    "   f(i) = +/-c*t(i) + d",
    "",
    "a least-squares straight line of any slope. it",
    "removes every linear trend from the series, rising",
    "or falling. it is the fallback of options 1 and 3",
    "when their curve cannot be fitted. a rising line",
    "removes a rising trend, which may be climatic.",
    "",
    "option   5: linear regression (neg. or zero slope)",
    "",
    "   f(i) = -c*t(i) + d",
    "",
    "a least-squares straight line. when its slope is",
    "positive, a horizontal line through the mean is",
    "used instead (option 6), so that a rising trend is",
    "kept in the indices. it is the fallback of option",
    "2 when its curve cannot be fitted.",
    "",
    "option   6: horizontal line through the mean",
    "",
    "   f(i) = mean(y(i))",
    "",
    "removes only the mean level of the series and keeps",
    "every trend in it: the most conservative way to",
    "detrend with a curve. the indices keep all of the",
    "low-frequency variance of the series. use it for",
    "series without an age trend.",
};

// Sixth option-4 part, the two curves with a pith offset fitted by the simplex method.
constexpr std::string_view kQ4f[] = {
    "option   7: hugershoff growth curve",
    "",
    "   f(i) = a * t(i+p)**b * exp(-c*t(i+p)) + d",
    "",
    "a growth curve that rises in the juvenile years and",
    "then declines along a curve, as the ring widths of",
    "many trees do near the pith. it is generalised here",
    "with an asymptote d of any sign and a pith offset p",
    "estimated with the other coefficients. the curve is",
    "fitted by the simplex method from start values",
    "found for each series.",
    "use it for series that start near the pith with a",
    "period of rising juvenile growth.",
    "",
    "option   8: general negative exponential curve",
    "",
    "   f(i) = a * t(i+p) * exp(-c*t(i+p)) + d",
    "",
    "this curve is a special case of the hugershoff in",
    "which the b coefficient has been set equal to 1.0.",
    "like the hugershoff curve it can rise in the",
    "juvenile years before it declines, but its shape is",
    "less flexible, so its fit is often more stable on",
    "short or noisy series.",
    "it is fitted by the simplex method as well, and like",
    "option 7 it estimates a pith offset p and an",
    "asymptote d of any sign.",
};

// Last option-4 part; the pause after it is the last thing helpq(4) does. The fixed-cutoff codes
// match the description rows from kShortestSplinePeriod up, and the percentage codes those from
// kSmallestSplinePercent down. Worked example from the text: -50 on a 120-year series gives a
// 60-year cutoff.
constexpr std::string_view kQ4g[] = {
    "option > 9: cubic smoothing spline filter",
    "",
    "   f(i) = fixed 50 percent variance cutoff",
    "",
    "a smoothing spline acts as a symmetric digital",
    "filter. its stiffness is given as a period in years:",
    "a value of 100 removes 50 percent of the variance",
    "in the series at a period of 100 years.",
    "shorter periods are removed more, longer periods",
    "less. the smaller the value, the more flexible the",
    "spline and the more variance it removes. the",
    "cutoff is the same number of years for every",
    "series, whatever its length. the spline follows a",
    "growth trend of any shape.",
    "",
    "option <-9: cubic smoothing spline filter",
    "",
    "   f(i) = percent n 50 percent variance cutoff",
    "",
    "the cutoff period is that percentage of the length",
    "n of each series, so that long and short series are",
    "detrended with the same relative flexibility: -50",
    "gives each series a cutoff of half its length. a",
    "good rule of thumb for the percentage",
    "to use is 2/3 the series length, i.e. -66.",
};

// Shown by helpq(5). Its rcs case is the one where described puts "rcs-" before option 5's text.
constexpr std::string_view kQ5[] = {
    "the options for second detrending are the same as for",
    "first detrending. in the case of the rcs (opt=-2)",
    "method, the second detrending is the curve used to",
    "model the age-aligned mean ring-width data.",
};

// Shown by helpq(6). batch still accepts codes 0 to 2 for this option, and gmh.cpp gives each of
// them a text.
constexpr std::string_view kQ6[] = {
    "right now only non-robust least squares curve",
    "fitting is allowed. stay tuned for robust methods",
    "in a future release of this program.",
};

// Shown by helpq(7). batch accepts codes 0 to 3, the four interactive-detrending texts of the
// description table.
constexpr std::string_view kQ7[] = {
    "this option allows the user to interactively change",
    "the curve fit option used for detrending each tree-",
    "ring series. it obviously slows down the batch mode",
    "processing of the data. however, it allows for much",
    "more control over the standardization process.",
};

// Shown by helpq(8). Codes 0 to 2 are accepted, and batch also writes the chosen code as the first
// character of the echoed log line.
constexpr std::string_view kQ8[] = {
    "you may compute tree-ring indices by the",
    "traditional ratio method, or as differences",
    "from the growth trend. the latter should be",
    "used if the raw measurements are transformed",
    "first to stablize the variance, or if the data",
    "are believed to be homoscedastic already.",
};

// Shown by helpq(9). Codes 0 to 3 are accepted; with the outlier plots on, display_code shows
// methods 2 and 3 as -2 and -3.
constexpr std::string_view kQ9[] = {
    "the ar modeling options are (0) none if you",
    "want to skip the whole tovrin phase of the run,",
    "(1) non-robust ar modeling (the default standard",
    "way to prewhiten time series with ar models),",
    "(2) robust ar modeling in which outliers are",
    "discounted in estimating the ar coefficients,",
    "and (3) robust ar modeling that also",
    "removes innovational outliers from the tree-ring",
    "series. robust prewhitening is experimental: it",
    "may throw out common climatic extremes along with",
    "the outliers of single trees, so use it with care.",
    "without ar modeling no residual chronology is made.",
};

// Shown by helpq(10). The minimum-aic choice is order 0. With plots, display_code turns an order
// into -(order + 1), so both choices keep separate with-plots texts.
constexpr std::string_view kQ10[] = {
    "the pooled ar order options are pretty obvious.",
    "the default mininum aic option automatically",
    "selects the best fitting ar model to the pooled",
    "data. the user-fixed ar order option over-rides",
    "the minimum aic selection criterion by forcing",
    "an a priori ar model on the data.",
};

// Shown by helpq(11). The three choices 0, -1 and 1 to 10 are the range -1..10 that batch accepts
// for option 11.
constexpr std::string_view kQ11[] = {
    "the default series ar order option (0) is",
    "the original tovrin technique: each core series is",
    "fitted with an ar model of the same order as the",
    "pooled ar model, so that all series are",
    "prewhitened alike. the second option (-1) fits",
    "each series with its own order, selected by the",
    "minimum aic criterion. the third option forces a",
    "user-specified order (1 to 10) on every series.",
    "the prewhitened series are averaged into the",
    "residual chronology.",
};

constexpr std::string_view kQ12[] = {
    "the mean chronology can be skipped (0), computed as",
    "the non-robust arithmetic mean (1) or as the robust",
    "biweight mean (2, the default), which discounts",
    "outlying values in each year. you may also save a",
    "quantile chronology: the values of each year are",
    "ranked and the j-th quantile (j = -1 to -100) is",
    "taken as the chronology value, for example the",
    "median (j=-50), the lower hinge (j=-25), the upper",
    "hinge (j=-75), or even the minimum (j=-1) or the",
    "maximum (j=-100).",
    "quantile chronologies have been little tried and",
    "are best used with large samples. for any mean you",
    "may ask for bootstrap confidence limits; then no",
    "variance stabilization is allowed. with option 0",
    "no mean chronologies are computed.",
};

// Shown by helpq(13). batch accepts 0 to 2 or a spline code here, and describes option 2 with the
// text of code 1, since code 2 has no row of its own.
constexpr std::string_view kQ13[] = {
    "variance stabilization adjusts the variance of a",
    "mean chronology for changing sample size or other",
    "time-dependent effects. this can be done in two",
    "different ways here. the first method is by orvel",
    "gulmet. it utilizes the sample size information for",
    "each year plus the average correlation between",
    "series (rbar) based on all possible series overlaps",
    "(n>20) to correctly adjust the variance due to",
    "changing sample size alone.",
    "the second method removes any time trend in the",
    "absolute deviations of the chronology from its mean",
    "with a smoothing spline (a fixed cutoff in years",
    ">9, or a percentage of the length <-9). it is ad",
    "hoc, but it also works when the changing variance",
    "is not due to sample size. option 2 does both.",
    "no stabilization is allowed with bootstrap limits.",
};

// Shown by helpq(14). The two years go to the first two cells of row 14; a first value of 0 or
// less gives the no-common-period text.
constexpr std::string_view kQ14[] = {
    "the common period analysis takes the series that",
    "cover the years entered. for a specified common",
    "period, the average correlation (rbar), signal-to-",
    "noise ratio (snr), expressed population signal",
    "(eps), and subsample signal strength (sss) values",
    "are produced. this is done for all chronologies",
    "produced by the program.",
};

constexpr std::string_view kQ15[] = {
    "the site-tree-core mask separates the series into",
    "within- and between-tree groups for the common",
    "period analysis. it has up to 8 characters, one for",
    "each column of a series id: s marks a column of the",
    "site id, t a column of the tree id and c a column",
    "of the core id. for example, if the series ids are",
    "made of a site id of 3 characters, a tree id of 2",
    "characters and a core id of 2 characters, then the",
    "mask would look",
    "like SSSTTCC. the mask is 7 characters long, with",
    "the 8th character left blank.",
    "if the ids are made of a site id of 2 characters,",
    "a tree id of 2 and a core id of 1 character, then",
    "the mask would be ssttc.",
    "the program uses the mask to scan the series ids",
    "for their site and tree characters and to",
    "assign the series to tree #1, tree #2 ... tree #m.",
    "the batch detail file shows the tree number given",
    "to each series (column cpa). the common period",
    "analysis then compares the correlations between",
    "cores of one tree with those between trees.",
    "the cores of one tree need not stand together in",
    "the data file; only the convention of the ids must",
    "be consistent for all series. the menu starts with",
    "the mask SSSTTCC, and the mask is kept in the log",
    "file with the other options.",
};

// Shown by helpq(16). A window of 0 keeps the no-running-rbar text even with plots on, because its
// with-plots form is still 0.
constexpr std::string_view kQ16[] = {
    "the running rbar is computed across all series and",
    "all years with a sample size of 2 or more, without",
    "separating within- and between-tree correlations.",
    "it is therefore biased upward, but only a little",
    "when the number of trees exceeds the average number",
    "of cores per tree by 10 or more. running eps is",
    "computed with it. the user supplies the window",
    "width in years and the overlap of successive",
    "windows used to compute the running",
    "rbar. the overlap cannot exceed the window width.",
    "a width of 0 (<ret>) means no running rbar; it is",
    "computed only for spans over twice the width.",
};

// Shown by helpq(17). batch accepts 1 to 4 for this option, although the description table also
// holds a text for 5.
constexpr std::string_view kQ17[] = {
    "the options are mostly self-explanatory here. the",
    "volume of output increases markedly from option 1",
    "to option 4.",
};

// Shown by helpq(18). The seven formats plus 0 are the codes 0 to 7 that batch accepts and that
// each have a description row.
constexpr std::string_view kQ18[] = {
    "the core series can be saved in seven formats:",
    "(1) tucson raw measurement format",
    "(2) tucson tree-ring index format",
    "(3) uea cru modified index format",
    "(4) compact data format",
    "(5) space-delimited column format",
    "(6) tab-delimited column format",
    "(7) comma-delimited column format",
    "the tab-delimited format is the easiest to read",
    "into a spreadsheet. the series saved are the raw",
    "measurements, the transformed measurements (if",
    "done), the tree-ring indices, the fitted growth",
    "curves and the ar residuals (if ar modeling is",
    "done), each stage in its own file named after the",
    "data file. option 0 saves no series.",
    "this option also serves to convert tree-ring data",
    "between formats: read the data in tucson, uea cru",
    "or compact format and save the raw series in the",
    "format you want.",
};

// Shown by helpq(19). Codes 0 to 3 are accepted for this option.
constexpr std::string_view kQ19[] = {
    "the summary plot options produce",
    "high-resolution summary plots of tree-ring data.",
    "option 1 overlays all series at each stage of",
    "processing (the \"spaghetti\" plots) and the fitted",
    "growth curves. option 2 shows the final",
    "chronologies, mean age and segment length plots,",
    "and the running rbar and eps plots. option 3 shows",
    "both. for runs in pure batch mode,",
    "option #0 (no plots) should be used.",
};

constexpr std::string_view kQ20[] = {
    "this is the start of a stand dynamics analysis part",
    "of tovrin. so far now, you can identify endogenous",
    "outliers, which are defined as those extreme values",
    "that are found in the individual tree-ring series,",
    "but not in the mean chronology. endogenous outliers",
    "are identified as those extreme values that exceed",
    "3.5 standard deviations from the mean. this cutoff",
    "has an a priori probability of about 1 in 1000, a",
    "stringent level, chosen because the analysis is a",
    "posteriori and tests many times. options 2 and 3",
    "also look for growth releases in each series.",
};

// Indexed by option - 1, so entry k-1 serves option k. Option 4 returns before this table is
// consulted and walks the seven parts instead.
constexpr Page kOptionPages[20] = {
    kQ1,  kQ2,  kQ3,  kQ4a, kQ5,  kQ6,  kQ7,  kQ8,  kQ9,  kQ10,
    kQ11, kQ12, kQ13, kQ14, kQ15, kQ16, kQ17, kQ18, kQ19, kQ20,
};

// The parts are shown in this order, with a pause after each.
constexpr Page kOption4Parts[7] = {kQ4a, kQ4b, kQ4c, kQ4d, kQ4e, kQ4f, kQ4g};

// ------------------------------------------------------- information pages

constexpr std::string_view kWelcome[] = {
    "***************** welcome to tovrin *****************",
    "tovrin needs a file that lists the names of the",
    "tree-ring data files to process, one name a line,",
    "so that many data sets can be processed in",
    "sequence. if you have not made such a file (typed",
    "names are stored in the file tovrin_files.txt)",
    "before hand, just hit return at the next prompt for",
    "the file name and the program will allow you to enter",
    "your data file name(s) interactively. capeche?",
};

// First page of info(2). A pause separates it from the second, kOutputFiles2.
constexpr std::string_view kOutputFiles1[] = {
    "the output files are named with prefixes taken from",
    "the data file names; each name ends in .txt.",
    "so, for a data file named myfile, the standard output",
    "files produced by the program are:",
    "",
    "  myfile_out    -- the general output file",
    "  myfile_crns   -- chronologies in decadal format",
    "  myfile_tabs   -- column tab-delimited chronologies",
    "  myfile_log    -- log file of interactive commands",
    "  myfile_detail -- batch details for series",
    "",
    "in addition, generic files with the names crns.raw,",
    "crns.std, crns.res, crns.tov, and crns.rcs (only if",
    "regional curve standardization is done) are produced",
    "to save the chronologies in files sorted by kind.",
    "they are kept when more than one data file is run,",
    "as crns_raw.txt ... crns_rcs.txt, with their",
    "standard errors in crns_raw_err.txt and so on.",
    "the tabs file also holds the sample size, mean tree",
    "age and mean segment length of each year and, if",
    "done, the negative and positive ar outliers as",
    "numbers and relative frequencies.",
};

// Second page of info(2), shown after the pause; nothing follows it.
constexpr std::string_view kOutputFiles2[] = {
    "the following files are also created if the running",
    "rbar option is used and individual series are saved:",
    "",
    "  myfile_raw_rbar -- for raw data series",
    "  myfile_ind_rbar -- for standard indices",
    "  myfile_res_rbar -- for ar modeled residuals",
    "",
    "  myfile_raw  -- original raw series",
    "  myfile_trn  -- transformed series (if done)",
    "  myfile_ind  -- tree-ring indices",
    "  myfile_crv1 -- 1st growth trend values",
    "  myfile_crv2 -- 2nd growth trend values (if done)",
    "  myfile_res  -- ar modeled residuals",
    "",
    "no myfile_res file is saved if no ar modeling is",
    "done (ar modeling option 0).",
};

// Shown by info(3). batch in batch.cpp reads back the log file described here, line by line.
constexpr std::string_view kLogFiles[] = {
    "running tovrin in interactive mode automatically",
    "produces a log file and batch detail file named",
    "for each data set.",
    "the log file (myfile_log) lists the control",
    "parameters used for all series of a data set; the",
    "batch detail file (myfile_detail) lists those of",
    "each series: first and last year, pith offset,",
    "transformation, detrending, ar order, variance",
    "stabilization, use, save and tree number. after an",
    "interactive run the two files agree. a later run",
    "in batch mode reads them as they are, or as you",
    "have edited them, and asks no option questions. by",
    "editing the batch detail file you can customize the",
    "processing of single series, or drop series from",
    "the analysis (use = 0). in this way you can",
    "override certain controls in the log file, like the",
    "data transformation option and the detrending option.",
    "keep the first eight lines of the batch detail",
    "file: the program skips them when it reads the",
    "file.",
};

// ------------------------------------------------------- start-up help pages

constexpr std::string_view kListFile[] = {
    "this may seem like a strange query. afterall,",
    "what is the point of putting a list of data file",
    "names in a file.",
    "the reason is that tovrin can then open the next",
    "data set by itself as soon as one is finished, so",
    "that any number of data sets can be processed in",
    "one run. put one name on each line (at most 40",
    "characters) and end the list with the end of the",
    "file or a blank line. if you have no such file,",
    "just hit return at the next prompt for the file",
    "name and the program will allow you to enter your",
    "data file name(s) interactively.",
};

// Shown by helpm(3).
constexpr std::string_view kRunTitle[] = {
    "you can enter in a general run title here. it",
    "will be applied identically to all data sets.",
};

// Shown by helpm(4).
constexpr std::string_view kBatchMode[] = {
    "this option allows the program to be run in",
    "batch mode rather than interactive mode if the",
    "answer to this query is \"y\".",
    "this means that the program was run once in",
    "interactive mode to create log files of batch",
    "commands (myfile_log) for the data sets. these can",
    "rerun the same data set with identical settings,",
    "serve to process other data sets the same way, or",
    "be edited to change the settings of later runs.",
    "the default answer \"n\" runs in interactive mode.",
};

// Shown by helpm(5). Its last, empty entry adds one more empty line at the end of the page.
constexpr std::string_view kSameCommands[] = {
    "the same batch commands can be used to process",
    "any number of data sets identically if the answer",
    "to this query is \"y\". if the answer is \"n\", then",
    "a new set of commands is read in to process each ",
    "data set in the file of data set names.",
    "",
};

// Shown by helpm(6).
constexpr std::string_view kStopAfterLogs[] = {
    "if you only want to create a new set of log files",
    "for editing or posterity, you may stop now without",
    "running the program further.",
};

// Shown by helpm(7).
constexpr std::string_view kDetailFile[] = {
    "the batch detail file lists the options used for",
    "each core series of a data set: its first and last",
    "year, the years from the pith for rcs, and the",
    "transformation, detrending, ar order, variance",
    "stabilization, use, save and common period tree",
    "number of the series. an interactive run creates",
    "it for each data file with the suffix \"_detail\"",
    "(myfile_detail.txt), and every run writes it anew",
    "at the end of each data file. a batch run tries to",
    "open the detail file named after the data file; if",
    "it is missing or cannot be read, the defaults are",
    "used. by customizing the detail file you can",
    "process single series individually, or restrict",
    "the analysis to a subset of the series by setting",
    "their use column (icu) to 0; only the series used",
    "are then saved. keep the eight lines at the head",
    "of the file: the program skips exactly eight lines",
    "before it reads the series records.",
};

// Shown by helpm(8).
constexpr std::string_view kPithFile[] = {
    "the rcs pith offset file is an optional file for",
    "reading in the number of years between the pith",
    "and the first year of data when the regional curve",
    "standardization (rcs) option -2 is used to detrend",
    "the individual core series.",
    "it holds one offset per series, in the order of the",
    "series in the data file.",
    "if no pith offset file is opened, the program",
    "assumes a zero offset for all series.",
    "offsets read from the file are saved in the batch",
    "detail file (column yfp) for later batch runs.",
};

// Shown by helpm for any page other than 2 to 8, page 1 included.
constexpr std::string_view kShortNames[] = {
    "some computer systems allow only short file names.",
    "the output file names of tovrin are made of the",
    "data file name less a final .txt and a suffix such",
    "as _out.txt, and may then be too long. if the",
    "answer to this query is \"y\", the output file names",
    "are truncated to fit such a system; if it is \"n\",",
    "they are used in full.",
};

}  // namespace

void helpq(int32_t option, Console& con) {
  // Option 4 is tested before the range check below, so it always gets all seven parts rather than
  // the single entry of kOptionPages.
  if (option == 4) {
    for (Page part : kOption4Parts) {
      show(con, part);
      wait(con);
    }
    return;
  }
  // Worked example: option 0 or 21 shows the page of option 1, the data formats.
  if (option < 1 || option > 20) option = 1;
  show(con, kOptionPages[option - 1]);
}

void info(int32_t page, Console& con) {
  // Page 1 and any number other than 2 or 3 show the welcome page.
  switch (page) {
    case 2:
      show(con, kOutputFiles1);
      wait(con);
      show(con, kOutputFiles2);
      break;
    case 3:
      show(con, kLogFiles);
      break;
    default:
      show(con, kWelcome);
      break;
  }
}

void helpm(int32_t page, Console& con) {
  // The list-file help is page 2. Page 1 falls through to the short-names page like every other
  // unknown number.
  switch (page) {
    case 2: show(con, kListFile); break;
    case 3: show(con, kRunTitle); break;
    case 4: show(con, kBatchMode); break;
    case 5: show(con, kSameCommands); break;
    case 6: show(con, kStopAfterLogs); break;
    case 7: show(con, kDetailFile); break;
    case 8: show(con, kPithFile); break;
    default: show(con, kShortNames); break;
  }
}

}  // namespace tovrin
