// The refit dialogue of the detrending pass.
#include "detrend/refit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "detrend/negative.h"
#include "numerics/spline.h"
#include "series/fmt.h"
#include "series/window.h"

namespace tovrin {

namespace {

// Each row is a format made only of literals, so it is written with no values.
void show_options(Console& con) {
  static const Format kIntro{
      "(/1x,'you can change the current curve ','fit with any one of the following options:'/)"};
  static const std::array<Format, 13> kList{
      Format{"(t1,'  -5:  friedman super smoother','        lower alpha (0-9) gives more local fit')"},
      Format{"(t1,'  -4:  robust lowess smoother','         integer percent or fixed length of n')"},
      Format{"(t1,'  -3:  median smoothing','               must have odd window length')"},
      Format{"(t1,'   1:  neg expon curve, ','no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)')"},
      Format{"(t1,'   2:  neg expon curve, ','no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)')"},
      Format{"(t1,'   3:  neg expon curve  ','(general)     f(i) = a*exp(-b*t(i)) + d   (any d)')"},
      Format{"(t1,'   4:  linear regression ','(any slope)  f(i) = +/-c*t(i) + d')"},
      Format{"(t1,'   5:  linear regression ','(neg slope)  f(i) = -c*t(i) + d   ')"},
      Format{"(t1,'   6:  horizontal line through ','mean   f(i) = mean(y(i)) = d')"},
      Format{"(t1,'   7:  hugershoff growth ','function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d')"},
      Format{"(t1,'   8:  general exponential (b = 1)    ','f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d')"},
      Format{"(t1,'  >9:  cubic smoothing ','spline         fixed 50 pct variance cutoff')"},
      Format{"(t1,' <-9:  cubic smoothing ','spline         pct n 50 pct variance cutoff')"}};
  con.write(kIntro, {});
  for (const Format& f : kList) con.write(f, {});
}

// The alpha of a new super smoother (0-9). End of input keeps the alpha of 0.
int32_t ask_alpha(Console& con) {
  static const Format kAlpha{
      "(/1x,'a super smoother alpha = 9 is'/1x,'for a very stiff local fit. reduce'/1x,"
      "'it between 0-8 to increase the local fit'/1x,'where alpha = 0 is the most flexible fit'"
      "/1x,'so enter your alpha already!',t45,'==> ',$)"};
  static const Format kBadAlpha{"(/1x,'wake up! bad alpha: ',i2)"};
  for (;;) {
    con.write(kAlpha, {});
    int32_t a = 0;
    const IntRead r = answer_int(con, a);
    // End of input returns 0, the most flexible fit.
    if (r == IntRead::eof) return 0;
    // An unreadable answer repeats the prompt silently; a number outside 0..9, e.g. 12, is echoed
    // as bad before the prompt repeats.
    if (r == IntRead::unreadable) continue;
    if (a >= 0 && a <= 9) return a;
    con.write(kBadAlpha, {a});
  }
}

}  // namespace

// True for the super smoother, lowess and running median codes, for the model range
// kNegExpElseLine through kGeneralNegExp inclusive, and for any code is_spline_code accepts.
bool accepted_code(int32_t c) {
  const bool spline = is_spline_code(c);
  const bool model = c >= kNegExpElseLine && c <= kGeneralNegExp;
  return c == kSuperSmoother || c == kLowess || c == kRunningMedian || model || spline;
}

bool ask_window(Console& con, int32_t code, int32_t n, int32_t& window) {
  static const Format kMedian{
      "(/1x,'enter the new median window width'/1x,'fixed width: a positive odd integer >2')"};
  static const Format kLowess{
      "(/1x,'enter the new lowess window width'/1x,'fixed width: a positive integer >2')"};
  static const Format kLength{
      "(1x,'and < the series length (',i4,') or a'/1x,'percent length: a negative integer'/1x,"
      "'between -1 and -100, inclusive',t45,'==> ',$)"};
  for (;;) {
    con.write(code == kRunningMedian ? kMedian : kLowess, {});
    con.write(kLength, {n});
    int32_t w = 0;
    const IntRead r = answer_int(con, w);
    if (r == IntRead::eof) return false;
    // Unreadable answers and zero ask again.
    if (r == IntRead::unreadable || w == 0) continue;
    if (w < 0) {
      // Percentages below -100 count as -100; percent_window turns the percentage of n into a
      // width and is told whether the width is for the median.
      window = percent_window(std::max(w, -100), n, code == kRunningMedian);
      return true;
    }
    // Widths above n are cut to n before the checks, so with n = 40 an answer of 50 becomes 40
    // and, for the median, 39.
    if (w > n) w = n;
    // Widths of 1 or 2 ask again.
    if (w <= 2) continue;
    if (code == kRunningMedian && w % 2 == 0) w -= 1;
    window = w;
    return true;
  }
}

// Returns the raw answer so the caller can go back to its plot; the run ends only through
// end_negative_run.
char ask_termination(Units& units) {
  static const Format kTerminate{
      "(/1x,'the program will terminate now if'/1x,'you do not change the curve fit'/1x,"
      "'option to avoid a negative fit.'/1x,'is that what you really want? y/n',t45,'==> ',$)"};
  Console& con = units.console();
  con.write(kTerminate, {});
  const char c = answer_char(con, kEndOfInput);
  // end of input cannot change the curve: the run ends as on "y"
  if (c == 'y' || c == 'Y' || c == kEndOfInput) end_negative_run(units);
  return c;
}

bool refit_wanted(const RefitState& s) {
  // interactive and plot_flag are the pass's switches; negative and continued keep a series with a
  // non-positive curve in the dialogue even after those switches are turned off.
  return s.interactive == 2 || s.interactive == 3 || s.plot_flag == 1 || s.negative || s.continued;
}

namespace {

// The fit on the caller's plot, with the window of a smoother or spline fit
// or the super smoother's alpha.
void show_fit(RefitState& s, const float* indices, const float* spline_of_indices, int32_t n) {
  // Spline codes show their period for n values; other options show the window, which holds the
  // alpha for the super smoother.
  const int32_t window = is_spline_code(s.option) ? spline_period(s.option, n) : s.window;
  // An empty draw skips the plot; the plot may clear plot_flag and turn the option into 4.
  if (s.draw) s.draw({s.plot, indices, spline_of_indices, n, window}, s.plot_flag, s.option);
}

}  // namespace

Refit refit_dialogue(RefitState& s, const float* indices, float* work, int32_t n, Units& units) {
  static const Format kChange{"(/1x,'change curve fit? y/<n>',t45,'==> ',$)"};
  static const Format kGoOn{"(1x,'continue interactive detrending? <y>/n',t45,'==> ',$)"};
  static const Format kNewOption{"(/1x,'enter new option (h for help)',t45,'==> ',$)"};
  Console& con = units.console();
  for (;;) {
    // the plot of the fit, with the indices' spline of a tenth of the series
    // length; none where the curve went to zero or below
    if (!s.negative) {
      // Only a positive curve releases the series here; for a non-positive one keep_asking stays
      // as it came in.
      s.keep_asking = false;
      float p = 0.0f;
      // The spline's stiffness is n/10 values, e.g. 200 values give 20; p is not used afterwards.
      spline(n, indices, work, p, n / 10, con);
    } else {
      // A first value of 0 tells the plot there is no spline.
      work[0] = 0.0f;
    }
    show_fit(s, indices, work, n);

    // A blank answer remains when no question is asked this round.
    s.answer = ' ';
    while (refit_wanted(s)) {
      con.write(kChange, {});
      char c = answer_char(con, kEndOfInput);
      if (c == kEndOfInput || c == ' ') c = 'n';  // empty answer or end of input: no change
      if (c == 'n' || c == 'N') {
        s.answer = c;
        // An n here turns off interactive detrending and the plot flag for the rest of the pass;
        // the current curve is kept either way.
        con.write(kGoOn, {});
        const char g = answer_char(con, kEndOfInput);
        if (g == 'n' || g == 'N') {
          s.interactive = 0;
          s.plot_flag = 0;
        }
        break;
      }
      if (c == 'h' || c == 'H') {
        s.answer = c;
        show_options(con);
        continue;
      }
      // Other letters repeat the question.
      if (c != 'y' && c != 'Y') continue;
      s.answer = c;
      show_options(con);
      con.write(kNewOption, {});
      int32_t code = 0;
      if (answer_int(con, code) != IntRead::done || !accepted_code(code)) {
        show_options(con);
        continue;
      }
      int32_t window = 0;
      if (code == kSuperSmoother) {
        // A non-positive curve moved to the super smoother from another pass option gets alpha 5
        // without a prompt; otherwise the user chooses it.
        window = (s.negative && s.pass_option != kSuperSmoother) ? 5 : ask_alpha(con);
      } else if (code == kRunningMedian || code == kLowess) {
        // end of input here leaves the current curve and asks again
        if (!ask_window(con, code, n, window)) continue;
      }
      // Options other than the three smoothers take window 0.
      s.option = code;
      s.window = window;
      return Refit::refit;
    }

    // Reached after an n, or when no question is wanted; a series still held by keep_asking goes
    // to the termination question and then round again.
    if (!s.keep_asking) return Refit::accept;
    // y and end of input end the run; any other answer shows the fit again
    ask_termination(units);
  }
}

}  // namespace tovrin
