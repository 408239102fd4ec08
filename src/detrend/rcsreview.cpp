// The review and refit dialogue of the regional curve.
#include "detrend/rcsreview.h"

#include <array>
#include <string>
#include <utility>

#include "detrend/refit.h"
#include "series/blocks.h"
#include "series/fmt.h"

namespace tovrin {

namespace {

// Prints the intro and then each of the 13 option rows through the two-column row format, the code
// and its name first and the formula or note second.
void show_options(Console& con) {
  static const Format kIntro{"(/t2,'you can change the current curve ','fit with any one of the following options:'/)"};
  static const Format kRow{"(t3,a,a)"};
  static const std::array<std::pair<const char*, const char*>, 13> kList{{
      {"  -5:  friedman super smoother", "        lower alpha (0-9) gives more local fit"},
      {"  -4:  robust lowess smoother", "         integer percent of series length"},
      {"  -3:  median smoothing", "               must have odd window length"},
      {"   1:  neg expon curve, ", "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   2:  neg expon curve, ", "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   3:  neg expon curve  ", "(general)     f(i) = a*exp(-b*t(i+p)) + d (any d)"},
      {"   4:  linear regression ", "(any slope)  f(i) = +/-c*t(i) + d"},
      {"   5:  linear regression ", "(neg slope)  f(i) = -c*t(i) + d   "},
      {"   6:  horizontal line through ", "mean   f(i) = mean(y(i)) = d"},
      {"   7:  hugershoff growth ", "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"   8:  general exponential (b = 1)    ", "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"  >9: cubic smoothing ", "spline         fixed 50 pct variance cutoff"},
      {" <-9: cubic smoothing ", "spline         pct n 50 pct variance cutoff"},
  }};
  con.write(kIntro, {});
  for (const auto& [a, b] : kList) con.write(kRow, {a, b});
}

// The new fit length L, 1 <= L < C; false at end of input.
bool ask_length(Console& con, int32_t C, int32_t& L) {
  static const Format kBound{"(1x,'new length must be <',i4,' years')"};
  static const Format kAsk{"(1x,'please enter the new rcs curve length',t45,'==> ',$)"};
  for (;;) {
    // C is the curve length; a new length must stay below it, so at least one age is dropped.
    con.write(kBound, {C});
    con.write(kAsk, {});
    int32_t v = 0;
    const IntRead r = answer_int(con, v);
    if (r == IntRead::eof) return false;
    // Unreadable answers and values outside 1..C-1 repeat the bound and the question; for C = 300,
    // an answer of 300 asks again while 299 is kept.
    if (r == IntRead::done && v >= 1 && v < C) {
      L = v;
      return true;
    }
  }
}

// How the change question ends: accept and refit end the review, while review sends rcs_review
// back to its plot and truncation question.
enum class Change { accept, refit, review };

// The change question and what follows it, until the curve is accepted, a
// new option is chosen, or the user wants the review again.
Change change_question(RcsReviewState& s, Units& units) {
  static const Format kChange{"(/t2,'change curve fit? y/<n>/h',t45,'==> ',$)"};
  static const Format kNewOption{"(t2,'enter new option (h for help)',t45,'==> ',$)"};
  Console& con = units.console();
  for (;;) {
    char c = 'n';
    // The question is asked only when one of these switches wants a review or the curve is not
    // positive; otherwise c stays 'n' and a positive curve is accepted without a prompt.
    if (s.opt7 == 2 || s.plot_flag == 1 || s.negative || s.summary == 2 || s.summary == 3) {
      con.write(kChange, {});
      c = answer_char(con, kEndOfInput);
      if (c == ' ' || c == kEndOfInput) c = 'n';  // empty answer or end of input: no change
    }
    if (c == 'h' || c == 'H') {
      show_options(con);
      continue;
    }
    if (c == 'n' || c == 'N') {
      if (!s.negative) return Change::accept;
      // y and end of input end the run; any other answer shows the review again
      ask_termination(units);
      // Any answer other than y comes back here and the review starts over, so a non-positive
      // curve is never accepted.
      return Change::review;
    }
    if (c != 'y' && c != 'Y') continue;
    con.write(kNewOption, {});
    int32_t code = 0;
    // A code that cannot be read, or is not a growth curve of its own, shows the list and asks the
    // change question again.
    if (answer_int(con, code) != IntRead::done || !accepted_code(code)) {
      show_options(con);
      continue;
    }
    int32_t window = 0;
    // Only the running median and lowess need a window, sized against the fit length F; end of
    // input at the window question returns to the change question.
    if ((code == kRunningMedian || code == kLowess) && !ask_window(con, code, s.F, window)) continue;
    s.option = code;
    // Options without a window get 0.
    s.param = window;
    return Change::refit;
  }
}

}  // namespace

ReviewEnd rcs_review(RcsReviewState& s, const std::function<void()>& plot,
                     const std::function<void(int32_t)>& truncate, Units& units) {
  static const Format kTruncate{"(/1x,'truncate rcs calculation length? y/<n>/h',t45,'==> ',$)"};
  Console& con = units.console();
  for (;;) {
    plot();
    con.write(kTruncate, {});
    const char c = answer_char(con, kEndOfInput);
    int32_t L = 0;
    // ask_length is reached only after a y; a truncated fit is plotted again, so the change
    // question refers to the new curve and its new negative flag.
    if ((c == 'y' || c == 'Y') && ask_length(con, s.C, L)) {
      truncate(L);
      plot();
    }
    switch (change_question(s, units)) {
      case Change::accept: return ReviewEnd::accept;
      case Change::refit: return ReviewEnd::refit;
      // Leaves the switch, so the loop plots the fit and asks about truncation again.
      case Change::review: break;
    }
  }
}

}  // namespace tovrin
