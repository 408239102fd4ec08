/*
 * Asks the question of one option, picked by number, checks the answer and stores it in the
 * command table t; some questions also set plot flags, settings or a linked option. Most questions
 * go through number_question, which loops on main_answer until it gets a readable number that is
 * accepted. main_answer handles "/", the "h" help page and the default laid over a blank answer.
 * Growth-curve parameters and the release settings have their own loops, which return nullopt to
 * step back one question. q4 and q5 share curve_option(2): choosing the regional curve first sets
 * up the second detrending, and q5 refuses the regional curve.
 */
#include "options/query.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "options/help.h"
#include "series/fmt.h"
#include "series/text.h"

namespace tovrin {

namespace {

// ------------------------------------------------------------ reading answers

using Answer = Field<10>;

// One typed line read with "(a)" into a field (blanked first, longer input
// cut). End of input ends the program as "/" does.
template <std::size_t N>
Field<N> typed(Console& con) {
  // Callers read the field from index 1, and a[1] is the first typed column.
  Field<N> f;
  answer_field(con, f.span());
  return f;
}

// What a main answer turned out to be.
enum class Reply { number, again, empty };

// Read a main answer after its prompt was written. "/" stops; "h" or "H" shows
// the help page of option `help` (0: the question has no help, the letter is
// an unreadable answer); an answer starting with a blank takes the default
// `dflt` written over its start, or is `empty` when the question has none.
Reply main_answer(Console& con, int help, std::string_view dflt, int32_t& value) {
  Answer a = typed<10>(con);
  // "/" is checked before help and the default, so it always ends the program, even in questions
  // that have no help page.
  if (a[1] == '/') bail_out(con);
  // With help 0 this branch is skipped, so "h" goes on to the number read, is not readable there,
  // and the question is asked again.
  if (help > 0 && (a[1] == 'h' || a[1] == 'H')) {
    helpq(help, con);
    return Reply::again;
  }
  // The field starts blank, so a blank first column means nothing was typed before it. The default
  // is written from column 1 on; for example "-9" puts '-' in column 1 and '9' in column 2 and
  // leaves the rest blank.
  if (a[1] == ' ') {
    // number_question treats empty like again, so a question with no default asks again.
    // curve_parameter treats it as the signal to step back.
    if (dflt.empty()) return Reply::empty;
    for (std::size_t i = 0; i < dflt.size(); ++i) a[i + 1] = dflt[i];
  }
  return read_answer_number(a.span(), value) ? Reply::number : Reply::again;
}

// A plain number question: write the prompt, read the answer, ask again until
// it is readable and accepted. Returns the accepted value.
template <class Prompt, class Accept>
int32_t number_question(Console& con, int help, std::string_view dflt, Prompt prompt, Accept accept) {
  // The prompt is written again on every round, so a prompt with side effects (q12 clears its
  // columns) runs on every retry.
  for (;;) {
    prompt();
    int32_t v = 0;
    // accept is called for each readable number, and its last call is for the value returned. So
    // any option it sets along the way ends up matching the value that is stored.
    if (main_answer(con, help, dflt, v) == Reply::number && accept(v)) return v;
  }
}

// The flag is cleared first, so any answer that ask_yes does not take as yes leaves 0, not an
// earlier 1.
void plot_question(Console& con, const Format& prompt, int32_t& flag) {
  flag = 0;
  if (ask_yes(con, prompt)) flag = 1;
}

// A parameter of a growth curve: no default and no help; "/" stops, an empty
// answer returns nullopt (back to the curve list), an unreadable or refused
// answer asks again.
template <class Accept>
std::optional<int32_t> curve_parameter(Console& con, const Format& prompt, Accept accept) {
  // With help 0 and no default, a blank answer returns empty, which means go back to the curve
  // list; here "h" is just an unreadable answer.
  for (;;) {
    con.write(prompt, {});
    int32_t v = 0;
    const Reply r = main_answer(con, 0, "", v);
    if (r == Reply::empty) return std::nullopt;
    if (r == Reply::number && accept(v)) return v;
  }
}

// A release-detection setting: "h" shows the help of option 20 and asks
// again; there is no "/" and no default; an answer that cannot be read
// returns nullopt (back one question); a value outside lo..hi asks again.
std::optional<int32_t> setting(Console& con, const Format& prompt, int32_t lo, int32_t hi) {
  for (;;) {
    con.write(prompt, {});
    Answer a = typed<10>(con);
    // Only q20 asks these settings, so the help page is always the one for option 20.
    if (a[1] == 'h' || a[1] == 'H') {
      helpq(20, con);
      continue;
    }
    int32_t v = 0;
    if (!read_answer_number(a.span(), v)) return std::nullopt;
    // A readable value out of range, such as 3 for a width of 5 to 50, asks the same setting again
    // instead of stepping back.
    if (v >= lo && v <= hi) return v;
  }
}

// Lowess and median window widths: a fixed width of 3 or more (odd for the
// median) or a percentage of the series length, -1 to -100.
bool lowess_width(int32_t w) { return w >= 3 || (w <= -1 && w >= -100); }
// For example, 5 and -50 pass; 4 fails because it is even; 0, 1, 2 and -101 fail.
bool median_width(int32_t w) { return (w >= 3 && w % 2 == 1) || (w <= -1 && w >= -100); }

// ------------------------------------------------------------ the questions

struct Ask {
  // The command table that every question stores its answers in.
  ICommands& t;
  // The site-tree-core mask buffer; among the questions, only q15 writes it.
  std::span<char> mask;
  Console& con;
  // Writes a prompt format that takes no values.
  void show(const Format& f) { con.write(f, {}); }
};

void q1(Ask& q) {
  static const Format kPrompt(
      "(/1x,'tree-ring measurement types (/ to exit, h for help):'/1x,'raw measurements  (tucson format)',t38,'<1>'"
      "/1x,'tree-ring series (uea cru format)',t38,' 2'/1x,'tree-ring indices (tucson format)',t38,' 3'"
      "/1x,'tree-ring series in compact format',t38,' 4'/1x,'enter your data format type',t45,'==> ',$)");
  // A blank answer stores 1; only 1 to 4 are accepted, the formats listed in the prompt.
  q.t.data_type() = number_question(q.con, 1, "1", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= 1 && v <= 4; });
}

// Any readable number is stored as the missing-data flag, and a blank answer stores -9.
void q2(Ask& q) {
  static const Format kPrompt(
      "(/1x,'missing data fill-in capability is automatic.'/1x,'any number .lt. 0, except -9999, is regarded'"
      "/1x,'as a missing datum. if your missing data flag'/1x,'is not negative, or it equals -9999, quit the'"
      "/1x,'program and change your missing data flag!'/1x,'enter <ret> to continue or / to quit',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot the in-filled data? y/<n>',t45,'==> ',$)");
  // no help page here: "h" is an unreadable answer
  q.t.missing_data() = number_question(q.con, 0, "-9", [&] { q.show(kPrompt); }, [](int32_t) { return true; });
  // The plot question is asked whatever number was stored.
  plot_question(q.con, kPlot, q.t.plot_gaps());
}

void q3(Ask& q) {
  static const Format kPrompt(
      "(/1x,'data transformation options (/ to exit, h for help):'/1x,'no data transformation',t38,'<0>'"
      "/1x,'natural log (rt)',t38,' 1'/1x,'natural log (rt+1/6)',t38,' 2'/1x,'inverse hypersine (rt)',t38,' 3'"
      "/1x,'adaptive power transform (rt^p)',t38,' 4',t53,'(*** experimental!!! ***)'"
      "/1x,'enter transformation method',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot the transformed data? y/<n>',t45,'==> ',$)");
  // a transformation makes differences the natural index, none makes ratios
  const int32_t v = number_question(q.con, 3, "0", [&] { q.show(kPrompt); }, [&](int32_t x) {
    // For example, typing 4 stores transform 4 and index method 2, and typing 0 stores index
    // method 1. q8 asks this choice again later.
    q.t.index_method() = x == 0 ? 1 : 2;
    return x >= 0 && x <= 5;
  });
  q.t.transform() = v;
  // The plot is asked only for a real transformation; after 0, plot_transform keeps the value it
  // had.
  if (v > 0) plot_question(q.con, kPlot, q.t.plot_transform());
}

const Format& window_prompt(int32_t curve) {
  static const Format kLowessPrompt(
      "(/1x,'enter the lowess window width'/1x,'fixed for all series: a positive integer >2'"
      "/1x,'and less then the shortest series length, or'/1x,'percent of series length: a negative integer'"
      "/1x,'between -1 and -100, inclusive',t45,'==> ',$)");
  static const Format kMedianPrompt(
      "(/1x,'enter the median window width'/1x,'fixed for all series: a positive odd integer >2'"
      "/1x,'and less then the shortest series length, or'/1x,'percent of series length: a negative integer'"
      "/1x,'between -1 and -100, inclusive',t45,'==> ',$)");
  // Any curve other than kLowess gets the median prompt.
  return curve == kLowess ? kLowessPrompt : kMedianPrompt;
}

// The window of a lowess or running median curve; nullopt on an empty answer.
std::optional<int32_t> window_width(Console& con, int32_t curve) {
  if (curve == kLowess) return curve_parameter(con, window_prompt(kLowess), lowess_width);
  return curve_parameter(con, window_prompt(kRunningMedian), median_width);
}

void q4(Ask& q) {
  static const Format kPrompt(
      "(/1x,'first tree-ring detrending option:'/1x,'the detrending options (/ to exit, h for help):'"
      "/1X,'friedman variable span smoother',T38,'-5'/1X,'lowess robust smoothing method',T38,'-4'"
      "/1X,'median filter sharpening/smoothing',T38,'-3'/1x,'regional curve (rcs) detrending',t38,'-2'"
      "/1x,'first differences',t38,'-1'/1x,'no detrending applied',t38,' 0'"
      "/1x,'neg expon curve (k>0), no = opt 4',t38,' 1'/1x,'neg expon curve (k>0), no = opt 5',t38,' 2'"
      "/1x,'neg expon curve (any k)',t38,' 3'/1x,'linear regression (any slope)',t38,' 4'"
      "/1x,'linear regression (neg slope)',t38,' 5'/1x,'horizontal line (arithmetic mean)',t38,' 6'"
      "/1x,'hugershoff growth curve',t38,' 7'/1x,'general negative exponential curve',t38,' 8'"
      "/1x,'smoothing spline (fixed n cutoff)',t38,'>9'/1x,'smoothing spline (pct n cutoff)',t37,'<-9',t45,'==> ',$)");
  static const Format kSensitivity(
      "(/1x,'enter variable span tweeter sensitivity.'/1x,'it ranges from 0 to 9, from most sensitive'"
      "/1x,'to least sensitive: suggested default is 5,'/1x,'but you will probably want to experiment.'"
      "/1x,'so enter your tweeter sensitivity now',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot data with curve fits? y/<n>',t45,'==> ',$)");
  // A blank curve parameter brings back the whole detrending list, and the choice is made again.
  for (;;) {
    const int32_t v = number_question(q.con, 4, "", [&] { q.show(kPrompt); }, [&](int32_t x) {
      // the regional curve gets the negative exponential that falls back to
      // a falling line unless a second detrending was chosen already
      if (x == kRegionalCurve && q.t.curve_option(2) == kNoDetrending)
        q.t.curve_option(2) = kNegExpElseFalling;
      return is_curve_code(x);
    });
    // This is stored before its parameter is asked. If the parameter is left blank, the value
    // stays until the next answer overwrites it.
    q.t.curve_option(1) = v;
    std::optional<int32_t> p;
    if (v == kSuperSmoother) {
      p = curve_parameter(q.con, kSensitivity, [](int32_t s) { return s >= 0 && s <= 9; });
      if (!p) continue;
    } else if (v == kLowess || v == kRunningMedian) {
      p = window_width(q.con, v);
      if (!p) continue;
    }
    // Only the super smoother, lowess and median curves carry a parameter; for any other curve,
    // curve_param(1) keeps its old value.
    if (p) q.t.curve_param(1) = *p;
    break;
  }
  plot_question(q.con, kPlot, q.t.plot_curves(1));
}

void q5(Ask& q) {
  static const Format kRcs("(/1x,'rcs growth curve option (/ to exit, ','h for help):')");
  static const Format kSecond("(/1x,'second detrending option (/ to exit, ','h for help):')");
  static const Format kList(
      "(/1x,'the detrending options (/ to exit, h for help):'/1X,'friedman variable span smoother',T38,'-5'"
      "/1X,'lowess robust smoothing method',T38,'-4'/1X,'median filter sharpening/smoothing',T38,'-3'"
      "/1x,'no detrending applied',t38,' 0'/1x,'neg expon curve (k>0), no = opt 4',t38,' 1'"
      "/1x,'neg expon curve (k>0), no = opt 5',t38,' 2'/1x,'neg expon curve (any k)',t38,' 3'"
      "/1x,'linear regression (any slope)',t38,' 4'/1x,'linear regression (neg slope)',t38,' 5'"
      "/1x,'horizontal line (arithmetic mean)',t38,' 6'/1x,'hugershoff growth curve',t38,' 7'"
      "/1x,'general negative exponential curve',t38,' 8'/1x,'smoothing spline (fixed n cutoff)',t38,'>9'"
      "/1x,'smoothing spline (pct n cutoff)',t37,'<-9',t45,'==> ',$)");
  static const Format kNoRcs("(/1x,'*** rcs option not allowed for 2nd ' 'detrending ***')");
  static const Format kPlot("(/1x,'plot data with curve fits? y/<n>',t45,'==> ',$)");
  for (;;) {
    const int32_t v = number_question(q.con, 5, "", [&] {
      // The heading follows q4's answer: after a regional first curve, this option is shown as the
      // rcs growth curve.
      q.show(q.t.curve_option(1) == kRegionalCurve ? kRcs : kSecond);
      q.show(kList);
    }, [&](int32_t x) {
      // The refusal is written inside accept, and the next round shows the heading and the list
      // again.
      if (x == kRegionalCurve) q.show(kNoRcs);
      return x != kRegionalCurve && is_curve_code(x);
    });
    q.t.curve_option(2) = v;
    // Here only lowess and median ask a further value; the super smoother chosen second asks no
    // sensitivity.
    if (v == kLowess || v == kRunningMedian) {
      const std::optional<int32_t> p = window_width(q.con, v);
      if (!p) continue;
      q.t.curve_param(2) = *p;
    }
    break;
  }
  plot_question(q.con, kPlot, q.t.plot_curves(2));
}

void q6(Ask& q) {
  static const Format kPrompt(
      "(/1x,'general detrending options (/ to exit, h for help):'/1x,'non-robust (lsq) methods',t38,'<1>'"
      "/1x,'robust detrending methods',t38,' 2',t53,'(*** not yet enabled ***)'"
      "/1x,'enter detrending method',t45,'==> ',$)");
  // Only 1 is accepted, so this always stores 1; any other readable number asks the question
  // again.
  q.t.robust_detrend() = number_question(q.con, 6, "1", [&] { q.show(kPrompt); }, [](int32_t v) { return v == 1; });
}

void q7(Ask& q) {
  static const Format kPrompt(
      "(/1x,'interactive detrending (/ to exit, h for help):'/1x,'no interactive detrending',t38,'<0>'"
      "/1x,'interactive gap filling',t38,' 1'/1x,'interactive detrending',t38,' 2'"
      "/1x,'interactive gap and detrend',t38,' 3',t45,'==> ',$)");
  // A blank answer stores 0; only 0 to 3 are accepted.
  q.t.interactive_detrend() = number_question(q.con, 7, "0", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= 0 && v <= 3; });
}

void q8(Ask& q) {
  static const Format kHead("(/1x,'compute detrended tree rings (/ to exit, h for help):')");
  static const Format kRatios(
      "(1x,'indices or ratios (rt/gt)',t38,'<1>'/1x,'residuals or differences (rt-gt)',t38,' 2',t45,'==> ',$)");
  static const Format kDifferences(
      "(1x,'indices or ratios (rt/gt)',t38,' 1'/1x,'residuals or differences (rt-gt)',t38,'<2>',t45,'==> ',$)");
  // The default and the <> mark follow q3: with no transformation the default is 1 (ratios),
  // otherwise 2 (differences).
  const bool raw = q.t.transform() == 0;
  q.t.index_method() = number_question(q.con, 8, raw ? "1" : "2", [&] {
    q.show(kHead);
    q.show(raw ? kRatios : kDifferences);
  }, [](int32_t v) { return v == 1 || v == 2; });
}

void q9(Ask& q) {
  static const Format kPrompt(
      "(/1x,'ar prewhitening options (/ to exit, h for help):'/1x,'no autoregressive modeling',t38,' 0'"
      "/1x,'non-robust autoregressive modeling',t38,'<1>'/1x,'robust autoregressive modeling',t38,' 2'"
      "/1x,'robust ar modeling + outlier removal',t38,' 3',t53,'(*** experimental!!! ***)'"
      "/1x,'enter prewhitening type',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot the autoregressive outliers? y/<n>',t45,'==> ',$)");
  const int32_t v = number_question(q.con, 9, "1", [&] { q.show(kPrompt); }, [](int32_t x) { return x >= 0 && x <= 3; });
  q.t.ar_method() = v;
  // Only the robust models, 2 and 3, ask about the outlier plot.
  if (v >= 2) plot_question(q.con, kPlot, q.t.plot_ar_outliers());
}

void q10(Ask& q) {
  static const Format kPrompt(
      "(/1x,'pooled ar model order options (/ to exit, h for help):'/1x,'minimum aic order selection',t38,'<0>'"
      "/1x,'user-fixed ar order (max=10)',t38,'ip',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot pooled ar modelling results? y/<n>',t45,'==> ',$)");
  // 0 means minimum AIC, and 1 to 10 fixes the order; the plot question follows every answer.
  q.t.pooled_ar_order() = number_question(q.con, 10, "0", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= 0 && v <= 10; });
  plot_question(q.con, kPlot, q.t.plot_pooled_ar());
}

void q11(Ask& q) {
  static const Format kPrompt(
      "(/1x,'series ar model order options (/ to exit, h for help):'/1x,'same order as pooled ar model',t38,'<0>'"
      "/1x,'minimum aic order selection',t38,'-1'/1x,'user-fixed ar order (max=10)',t38,'ip',t45,'==> ',$)");
  // -1 means minimum AIC, 0 means the pooled order, and 1 to 10 is a fixed order.
  q.t.series_ar_order() = number_question(q.con, 11, "0", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= -1 && v <= 10; });
}

void q12(Ask& q) {
  static const Format kPrompt(
      "(/1x,'mean chronology options (/ to exit, h for help):'/1x,'no mean chronologies computed',t38,' 0'"
      "/1x,'non-robust (arithmetic) mean',t38,' 1'/1x,'robust (biweight) mean',t38,'<2>'"
      "/1x,'quantile (min -1 to max -100)',t38,'<0',t45,'==> ',$)");
  static const Format kBootstrap(
      "(/1x,'compute bootstrap confidence limits?'/1x,'be advised that no mean chronology'"
      "/1x,'variance stabilization is allowed if'/1x,'bootstrop limits are computed . . so'"
      "/1x,'compute bootstrap confidence limits? y/<n>',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot the bootstrap results? y/<n>',t45,'==> ',$)");
  const int32_t v = number_question(q.con, 12, "2", [&] {
    // every repetition starts from no mean and no bootstrap
    for (int c = 1; c <= 4; ++c) q.t(12, c) = 0;
    q.show(kPrompt);
  }, [](int32_t x) { return x >= -100 && x <= 2; });
  q.t.mean_type() = v;
  // With no mean chronology the bootstrap question is skipped, and the cleared columns stay 0.
  if (v == 0) return;
  if (ask_yes(q.con, kBootstrap)) {
    q.t.stabilize() = 0;  // bootstrap limits exclude variance stabilization
    q.t.bootstrap_limits() = 1;
    q.t.bootstrap_stiffness() = 20;
    plot_question(q.con, kPlot, q.t.plot_bootstrap());
  }
}

void q13(Ask& q) {
  static const Format kPrompt(
      "(/1x,'variance stabilization (/ to exit, h for help):'/1x,'no variance stabilization',t38,'<0>'"
      "/1x,'orvel gulmet rbar-weighted method',t38,' 1'/1x,'both gulmet & 67%n spline methods',t38,' 2'"
      "/1x,'smoothing spline (fixed n cutoff)',t38,'>9'/1x,'smoothing spline (pct n cutoff)',t37,'<-9',t45,'==> ',$)");
  static const Format kNoStabilize(
      "(/1x,'bootstrap limits will be calculated.'/1x,'no variance stabilization is allowed.')");
  // 0, 1, 2, or a spline period beyond 9 years or percent either way: the
  // values a log file can hold
  int32_t v = number_question(q.con, 13, "0", [&] { q.show(kPrompt); },
                              [](int32_t x) { return (x >= 0 && x <= 2) || is_spline_code(x); });
  // The bootstrap choice made in q12 overrides this answer. For example, typing 2 after saying yes
  // to bootstrap limits writes the notice and stores 0.
  if (v != 0 && q.t.bootstrap_limits() == 1) {
    q.show(kNoStabilize);
    v = 0;
  }
  q.t.stabilize() = v;
}

void q14(Ask& q) {
  static const Format kFirst(
      "(/1x,'common period analysis (/ to exit, h for help):'/1x,'first year (<ret> for none)',t45,'==> ',$)");
  static const Format kLast("(1x,'last year (<ret> for none)',t45,'==> ',$)");
  auto any = [](int32_t) { return true; };
  // A blank answer stores 0 for each year. Any readable year is kept, and the last year is not
  // compared with the first.
  q.t.common_first() = number_question(q.con, 14, "0", [&] { q.show(kFirst); }, any);
  q.t.common_last() = number_question(q.con, 14, "0", [&] { q.show(kLast); }, any);
}

void q15(Ask& q) {
  static const Format kPrompt(
      "(/1x,'enter the 8-character site-tree-core mask as'/1x,'something like ssstttcc, whatever the consistent'"
      "/1x,'separation of the site, tree, and core ids may be'/1x,'for the series ids (/ to exit, h for help):'"
      "//1x,'site-tree-core mask',t45,'==> ',$)");
  for (;;) {
    // The mask is blanked on each round and the answer is copied in before the "/" and help
    // checks. So an "h" answer sits in the mask until the next round blanks it again.
    blank(q.mask);
    q.show(kPrompt);
    const Field<8> m = typed<8>(q.con);
    // At most the shorter of the buffer and the 8-column field is copied; any longer part of the
    // buffer stays blank.
    std::copy(m.c.begin(), m.c.begin() + std::ptrdiff_t(std::min(q.mask.size(), m.c.size())), q.mask.begin());
    // mask_option is reset to 0 whatever the answer is.
    q.t.mask_option() = 0;
    if (m[1] == '/') bail_out(q.con);
    if (m[1] == 'h' || m[1] == 'H') {
      helpq(15, q.con);
      continue;
    }
    return;  // the mask as typed; an empty answer leaves it blank
  }
}

void q16(Ask& q) {
  static const Format kLength(
      "(/1x,'running rbar options (/ to exit, h for help):'/1x,'enter rbar window length, <ret> for none',t45,'==> ',$)");
  static const Format kOverlap("(1x,'enter the running rbar window overlap',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot running rbar and eps? y/<n>',t45,'==> ',$)");
  // any number, as the log file reader takes it
  auto any = [](int32_t) { return true; };
  // A blank answer stores 0 for the length, and then for the overlap; the plot question is asked
  // after both.
  q.t.rbar_window() = number_question(q.con, 16, "0", [&] { q.show(kLength); }, any);
  q.t.rbar_overlap() = number_question(q.con, 16, "0", [&] { q.show(kOverlap); }, any);
  plot_question(q.con, kPlot, q.t.plot_running_rbar());
}

void q17(Ask& q) {
  static const Format kPrompt(
      "(/1x,'output options (/ to exit, h for help):'/1x,'summary statistics of all series',t38,' 1'"
      "/1x,'+ individual series statistics',t38,'<2>'/1x,'+ long list of mean chronology',t38,' 3'"
      "/1x,'+ plots of series curve fits',t38,' 4',t45,'==> ',$)");
  // A blank answer stores 2; only 1 to 4 are accepted.
  q.t.printout() = number_question(q.con, 17, "2", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= 1 && v <= 4; });
}

void q18(Ask& q) {
  static const Format kPrompt(
      "(/1x,'save core series (/ to exit, h for help):'/1x,'no core series saved',t38,'<0>'"
      "/1x,'save in tucson raw data format',t38,' 1'/1x,'save in tucson index format',t38,' 2'"
      "/1x,'save in uea cru index format',t38,' 3'/1x,'save in jvk compact data format',t38,' 4'"
      "/1x,'save in sas space-delimited columns',t38,' 5'/1x,'save in tab-delimited columns',t38,' 6'"
      "/1x,'save in comma-delimited columns',t38,' 7',t45,'==> ',$)");
  // A blank answer stores 0; only the eight listed choices, 0 to 7, are accepted.
  q.t.save_layout() = number_question(q.con, 18, "0", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= 0 && v <= 7; });
}

void q19(Ask& q) {
  static const Format kPrompt(
      "(/1x,'summary hi-res plot options',1x,'(/ to exit, h for help):'/1x,'no summary hi-res plots',t38,'<0>'"
      "/1x,'spaghetti plots of all series',t38,' 1'/1x,'various summary plots (try it!)',t38,' 2'"
      "/1x,'all of the above (lots!!!)',t38,' 3',t45,'==> ',$)");
  // A blank answer stores 0; only 0 to 3 are accepted.
  q.t.summary_plots() = number_question(q.con, 19, "0", [&] { q.show(kPrompt); }, [](int32_t v) { return v >= 0 && v <= 3; });
}

void q20(Ask& q) {
  static const Format kPrompt(
      "(/1x,'stand dynamics analysis',1x,'(/ to exit, h for help):'/1x,'no stand dynamics analyses',t38,'<0>'"
      "/1x,'endogenous disturbance outliers',t38,' 1'/1x,'nowacki/abrams release detection',t38,' 2'"
      "/1x,'modified nowacki/abrams (by dorn)',t38,' 3',t45,'==> ',$)");
  static const Format kPlot("(/1x,'plot the stand dynamics analyses? y/<n>',t45,'==> ',$)");
  static const Format kWidth(
      "(/1x,'enter running mean width for calculating'/2x,'percent growth changes (range 5-50)',t45,'==> ',$)");
  static const Format kPercent(
      "(/1x,'enter percent growth change theshold'/2x,'for identifying releases (range 5-200)',t45,'==> ',$)");
  static const Format kError(
      "(/1x,'enter standard error theshold for'/2x,'identifying probable release (range 0-5)',t45,'==> ',$)");
  const int32_t v = number_question(q.con, 20, "0", [&] { q.show(kPrompt); }, [](int32_t x) { return x >= 0 && x <= 3; });
  q.t.stand_dynamics() = v;
  // With 0, nothing more is asked, and the plot flag and release settings keep the values they
  // had.
  if (v == 0) return;
  // the plot question and the settings; an unreadable setting steps back one
  enum Step { plot, width, percent, error } step = plot;
  for (;;) {
    switch (step) {
      case plot:
        plot_question(q.con, kPlot, q.t.plot_stand_dynamics());
        // Type 1 needs no release settings, so only the plot question is asked.
        if (v == 1) return;
        step = width;
        break;
      case width:
        if (const auto w = setting(q.con, kWidth, 5, 50)) {
          q.t.release_window() = *w;
          step = percent;
        } else {
          step = plot;
        }
        break;
      case percent:
        if (const auto p = setting(q.con, kPercent, 5, 200)) {
          q.t.release_percent() = *p;
          // Type 2 ends after the percentage; only type 3 goes on to the standard-error threshold.
          if (v == 2) return;
          step = error;
        } else {
          step = width;
        }
        break;
      case error:
        if (const auto e = setting(q.con, kError, 0, 5)) {
          q.t.release_se() = *e;
          return;
        }
        step = percent;
        break;
    }
  }
}

}  // namespace

void query(int32_t k, ICommands& t, std::span<char> mask, Console& con) {
  static const Format kHeader(
      "(/1x,'input control parameters from keyboard'/1x,'hit <ret> for any specified default <parameters>')");
  using Question = void (*)(Ask&);
  static constexpr std::array<Question, 20> kQuestions = {q1,  q2,  q3,  q4,  q5,  q6,  q7,  q8,  q9,  q10,
                                                          q11, q12, q13, q14, q15, q16, q17, q18, q19, q20};
  // A number below 1 runs question 1. One above 20 writes the header and asks nothing.
  if (k < 1) k = 1;
  con.write(kHeader, {});
  if (k > 20) return;
  Ask q{t, mask, con};
  // Option k runs the question at index k-1, so option 1 runs q1 and option 20 runs q20.
  kQuestions[std::size_t(k - 1)](q);
}

}  // namespace tovrin
