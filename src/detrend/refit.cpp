// The refit dialogue of the detrending pass.
#include "detrend/refit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "detrend/spline.h"
#include "series/fmt.h"
#include "series/window.h"

namespace tovrin {

namespace {

// One character typed: the first of the line, blank for an empty line.
// End of input gives '\0'.
char read_char(Console& con) {
  std::string line;
  if (!con.get_line(line)) return '\0';
  return line.empty() ? ' ' : line[0];
}

enum class IntRead { done, unreadable, eof };

IntRead read_int(Console& con, int32_t& v) {
  std::string line;
  if (!con.get_line(line)) return IntRead::eof;
  int32_t x = 0;
  if (read_ints(line, std::span<int32_t>(&x, 1)) != ReadOutcome::done) return IntRead::unreadable;
  v = x;
  return IntRead::done;
}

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

// The growth-curve codes a user may choose: 0, -1, -2, 9 and -6 .. -9 are no
// curve of their own here.
bool accepted_code(int32_t c) {
  return c == -5 || c == -4 || c == -3 || (c >= 1 && c <= 8) || c >= 10 || c <= -10;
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
    const IntRead r = read_int(con, a);
    if (r == IntRead::eof) return 0;
    if (r == IntRead::unreadable) continue;
    if (a >= 0 && a <= 9) return a;
    con.write(kBadAlpha, {a});
  }
}

// The window of a new running median (-3) or lowess (-4) on n years: a fixed
// width above 2 (at most n), or a percentage of n. For the median the width is
// made odd. False at end of input (no window chosen).
bool ask_window(Console& con, int32_t code, int32_t n, int32_t& window) {
  static const Format kMedian{
      "(/1x,'enter the new median window width'/1x,'fixed width: a positive odd integer >2')"};
  static const Format kLowess{
      "(/1x,'enter the new lowess window width'/1x,'fixed width: a positive integer >2')"};
  static const Format kLength{
      "(1x,'and < the series length (',i4,') or a'/1x,'percent length: a negative integer'/1x,"
      "'between -1 and -100, inclusive',t45,'==> ',$)"};
  for (;;) {
    con.write(code == -3 ? kMedian : kLowess, {});
    con.write(kLength, {n});
    int32_t w = 0;
    const IntRead r = read_int(con, w);
    if (r == IntRead::eof) return false;
    if (r == IntRead::unreadable || w == 0) continue;
    if (w < 0) {
      window = percent_window(std::max(w, -100), n, code == -3);
      return true;
    }
    if (w > n) w = n;
    if (w <= 2) continue;
    if (code == -3 && w % 2 == 0) w -= 1;
    window = w;
    return true;
  }
}

// Give up the series' curve: the chronology files of the data file and of the
// run are deleted and the program ends.
[[noreturn]] void terminate_negative(Units& units) {
  static const Format kBye{"(/1x,'okay, hasta la vista, baby!'/)"};
  units.console().write(kBye, {});
  units.close(kTableUnit, false);
  units.close(kCrnsUnit, false);
  units.close(kErrsUnit, false);
  close_run_wide(units, false);
  units.console().stop("*** negative growth curve value ***", 1);
}

}  // namespace

bool refit_wanted(const RefitState& s) {
  return s.interactive == 2 || s.interactive == 3 || s.plot_flag == 1 || s.negative || s.continued;
}

Refit refit_dialogue(RefitState& s, const float* indices, float* work, int32_t n, Units& units) {
  static const Format kChange{"(/1x,'change curve fit? y/<n>',t45,'==> ',$)"};
  static const Format kGoOn{"(1x,'continue interactive detrending? <y>/n',t45,'==> ',$)"};
  static const Format kNewOption{"(/1x,'enter new option (h for help)',t45,'==> ',$)"};
  static const Format kTerminate{
      "(/1x,'the program will terminate now if'/1x,'you do not change the curve fit'/1x,"
      "'option to avoid a negative fit.'/1x,'is that what you really want? y/n',t45,'==> ',$)"};
  Console& con = units.console();
  for (;;) {
    // the fit as it would be plotted: the indices' spline of a tenth of the
    // series length, none where the curve went to zero or below (the plot
    // itself is not drawn yet)
    if (!s.negative) {
      s.keep_asking = false;
      float p = 0.0f;
      spline(n, indices, work, p, n / 10, con);
    } else {
      work[0] = 0.0f;
    }

    s.answer = ' ';
    while (refit_wanted(s)) {
      con.write(kChange, {});
      char c = read_char(con);
      if (c == '\0' || c == ' ') c = 'n';  // empty answer or end of input: no change
      if (c == 'n' || c == 'N') {
        s.answer = c;
        con.write(kGoOn, {});
        const char g = read_char(con);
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
      if (c != 'y' && c != 'Y') continue;
      s.answer = c;
      show_options(con);
      con.write(kNewOption, {});
      int32_t code = 0;
      if (read_int(con, code) != IntRead::done || !accepted_code(code)) {
        show_options(con);
        continue;
      }
      int32_t window = 0;
      if (code == -5) {
        window = (s.negative && s.pass_option != -5) ? 5 : ask_alpha(con);
      } else if (code == -3 || code == -4) {
        // end of input here leaves the current curve and asks again
        if (!ask_window(con, code, n, window)) continue;
      }
      s.option = code;
      s.window = window;
      return Refit::refit;
    }

    if (!s.keep_asking) return Refit::accept;
    con.write(kTerminate, {});
    const char c = read_char(con);
    if (c == 'n' || c == 'N') continue;
    terminate_negative(units);
  }
}

}  // namespace tovrin
