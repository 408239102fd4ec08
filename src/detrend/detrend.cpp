// The detrending pass: growth curve, curve table and indices for every series.
#include "detrend/detrend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "chronology/biwgt.h"
#include "detrend/curves.h"
#include "detrend/fitreports.h"
#include "detrend/spline.h"
#include "series/fmt.h"
#include "series/sis.h"
#include "series/stats.h"
#include "series/text.h"

namespace tovrin {

namespace {

constexpr int kReport = 11;
constexpr int kWork = 14;
constexpr int kScratch = 16;
constexpr const char* kIndexScratch = "index.tmp";

// The curve file: the data file's name less a final ".txt", plus the pass suffix.
std::string curve_file_name(const Commands& cmds, int32_t pass) {
  const std::string_view field = cmds.name_view();
  int32_t used = 0;
  csr(field, used, 2);
  std::string base(field.substr(0, std::size_t(used)));
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".txt") == 0) base.resize(base.size() - 4);
  return base + (pass == 2 ? "_crv2.txt" : "_crv1.txt");
}

// Create a file of the pass fresh; a file that cannot be created, or that
// would replace an input or another output of the run, ends the run.
void create_or_stop(Units& units, int unit, const std::string& name) {
  static const Format kCannot{"(/1x,'*** cannot create file: ',a)"};
  if (units.create_output(unit, name)) return;
  units.console().write(kCannot, {name});
  units.console().stop(" ", 1);
}

// One scratch series block: header "(a8,3i6)" and the values "(10f9.4)".
void write_block(Units& units, int unit, const Ident& id, int32_t first, int32_t n,
                 const float* values) {
  static const Format kHead{"(a8,3i6)"};
  static const Format kValues{"(10f9.4)"};
  units.write(unit, kHead, {id, first, first + n - 1, n});
  if (n > 0) units.write(unit, kValues, {std::span<const float>(values, std::size_t(n))});
}

// Read the blocks of every series back into the series matrix, each on the
// rows of its years, the rows above it missing.
void read_blocks(Units& units, int unit, Tsi1& t) {
  static const Format kHead{"(a8,3i6)"};
  static const Format kValues{"(10f9.4)"};
  const int32_t first = t.d(t.nc + 1, ify);
  units.rewind(unit);
  for (int32_t j = 1; j <= t.nc; ++j) {
    int32_t a = 0, b = 0, n = 0;
    units.read(unit, kHead, {t.ident(j), a, b, n});
    const int32_t r0 = t.d(j, ify) - first + 1;
    float* col = t.series(j);
    for (int32_t r = 1; r < r0; ++r) col[r - 1] = kMissing;
    if (n > 0) units.read(unit, kValues, {std::span<float>(col + (r0 - 1), std::size_t(n))});
  }
}


// How the refit dialogue of a series ends (a program stop throws).
enum class Refit { accept, refit };

// What the refit dialogue works on: the pass's switches, which the user may
// turn off for the rest of the pass, and the series' fit.
struct RefitState {
  int32_t& opt7;       // interactive detrend, 2 or 3 = every series
  int32_t& plot_flag;  // the pass's plot flag, 1 = every series
  char& answer;        // the last answer to "change curve fit?"
  int32_t pass_option;
  int32_t& option;     // the series' option
  int32_t& window;     // its window or alpha
  bool negative;       // the current curve has a value <= 0
  bool& keep_asking;   // the series stays here until its curve is accepted
  bool continued;      // a curve of this series went to zero or below
};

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
      if (w < -100) w = -100;
      w = percent_years(w, n);
    } else {
      if (w > n) w = n;
      if (w <= 2) continue;
    }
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
  units.close(12, false);
  units.close(13, false);
  units.close(17, false);
  for (int u = 30; u <= 39; ++u) units.close(u, false);
  units.console().stop("*** negative growth curve value ***", 1);
}

// The refit dialogue of one fitted series of n values: look at the fit, keep
// it or choose another curve. A curve with a value of zero or below cannot be
// kept: the user changes it or the program ends.
Refit refit_dialogue(RefitState& s, const float* indices, float* work3, int32_t n, Units& units) {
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
      spline(n, indices, work3, p, n / 10, con);
    } else {
      work3[0] = 0.0f;
    }

    s.answer = ' ';
    while (s.opt7 == 2 || s.opt7 == 3 || s.plot_flag == 1 || s.negative || s.continued) {
      con.write(kChange, {});
      char c = read_char(con);
      if (c == '\0' || c == ' ') c = 'n';  // empty answer or end of input: no change
      if (c == 'n' || c == 'N') {
        s.answer = c;
        con.write(kGoOn, {});
        const char g = read_char(con);
        if (g == 'n' || g == 'N') {
          s.opt7 = 0;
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

}  // namespace

void detrend(float* curve, float* work1, float* work3, float* work4, float* work5, float* record,
             int32_t* iwork2, SeriesStats& stats, Tsi1& t, ICommands& ic, Commands& cmds,
             Units& units) {
  static const Format kFirst{"(/1x,'first detrending of individual tree-ring ','series'/)"};
  static const Format kSecond{"(/1x,'second detrending of individual tree-ring ','series'/)"};
  static const Format kFirstCont{
      "(/1x,'first detrending of individual tree-ring ','series continued'/)"};
  static const Format kSecondCont{
      "(/1x,'second detrending of individual tree-ring ','series continued'/)"};
  static const Format kHeadPlain{
      "(/t2,'|--------------- growth curve used ','for detrending tree-ring data --------------|')"};
  static const Format kHeadRobust{
      "(/t2,'|------------ robust growth curve used ','for detrending tree-ring data -------------|')"};
  static const std::array<Format, 17> kLegend{
      Format{"(1x,'  option')"},
      Format{"(t3,'   -5: variable span smoother','         f(i) = variable span smooth')"},
      Format{"(t3,'   -4: lowess robust smoother','         f(i) = lowess robust smooth')"},
      Format{"(t3,'   -3: median smoothing','               f(i) = median sharp/smooth')"},
      Format{"(t3,'  -2:  regional curve ','detrending      f(i) = one age-aligned curve')"},
      Format{"(t3,'  -1:  first-differences','              f(i) = y(i) - y(i-1)')"},
      Format{"(t3,'   1:  neg expon curve, ','no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)')"},
      Format{"(t3,'   2:  neg expon curve, ','no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)')"},
      Format{"(t3,'   3:  neg expon curve  ','(general)     f(i) = a*exp(-b*t(i)) + d   (any d)')"},
      Format{"(t3,'   4:  linear regression ','(any slope)  f(i) = +/-c*t(i) + d')"},
      Format{"(t3,'   5:  linear regression ','(neg slope)  f(i) = -c*t(i) + d   ')"},
      Format{"(t3,'   6:  horizontal line through ','mean   f(i) = mean(y(i)) = d')"},
      Format{"(t3,'   7:  hugershoff growth ','function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d')"},
      Format{"(t3,'   8:  general exponential (b = 1)    ','f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d')"},
      Format{"(t3,'  >9:  cubic smoothing spline','         fixed 50 pct variance cutoff')"},
      Format{"(t3,' <-9:  cubic smoothing spline','         pct n 50 pct variance cutoff')"},
      Format{"(/3x,'(a, b, c are coefficients, d is intercept ','or asymptote, p is pith offset)')"}};
  static const Format kNegative{
      "(/1x,'*** series: ',a8,2x,'growth curve goes ','negative! ***'/1x,'year: ',i6,2x,f7.3)"};
  static const Format kTableHead{
      "(/t2,'series   ident     option       ','a           b           c           d         p')"};
  static const Format kMedianRow{
      "(t2,i5,3x,a8,i4,i5,11x,'median filter curve and window width')"};
  static const Format kLowessRow{
      "(t2,i5,3x,a8,i4,i5,11x,'lowess robust curve and window width')"};
  static const Format kSupsmuRow{
      "(t2,i5,3x,a8,i4,i5,11x,'friedman super smoother curve and alpha')"};
  static const Format kSplineRow{
      "(t2,i5,3x,a8,i5,i5,9x,'smoothing spline curve and window width')"};
  static const Format kFailedRow{
      "(t2,i5,3x,a8,i7,3x,'--> curve fit option failed ','and changed to: ',i5)"};
  static const Format kCurveRow{"(t2,i5,3x,a8,i7,1x,4f12.6,i8)"};
  static const Format kHeaderLine{"(a)"};

  Console& con = units.console();
  const int32_t pass = ic.pass == 2 ? 2 : 1;

  // options of the pass
  const int32_t pass_option = ic(pass == 1 ? 4 : 5, 1);
  const int32_t pass_parameter = ic(pass == 1 ? 4 : 5, 2);
  const int32_t opt6 = ic(6, 1);
  int32_t opt7 = ic(7, 1);  // the dialogue may switch it off for the rest of the pass
  int32_t plot_flag = ic(pass == 1 ? 4 : 5, 3);
  const int32_t opt8 = ic(8, 1);
  const int32_t opt17 = ic(17, 1);
  const int32_t opt18 = ic(18, 1);
  const int32_t opt19 = ic(19, 1);

  const bool scratch = opt18 > 0 || opt19 == 1 || opt19 == 3;
  const std::string curve_file = curve_file_name(cmds, pass);
  if (scratch) {
    create_or_stop(units, kWork, curve_file);
    create_or_stop(units, kScratch, kIndexScratch);
  }

  con.write(pass == 1 ? kFirst : kSecond, {});

  if (opt17 > 1) {
    units.write(kReport, opt6 == 1 ? kHeadPlain : kHeadRobust, {});
    for (const Format& f : kLegend) units.write(kReport, f, {});
  }

  const int32_t nc = t.nc;
  // the last answer to "change curve fit?": n at the start of the pass
  char answer = 'n';
  bool continued_before = false;
  bool differenced = false;  // a series of this pass lost its first year

  for (int32_t j = 1; j <= nc; ++j) {
    if (continued_before) con.write(pass == 1 ? kFirstCont : kSecondCont, {});
    const int32_t span_first = t.d(nc + 1, ify);
    int32_t option = pass_option;
    const int32_t first_year = t.d(j, ify);
    const int32_t n_full = t.d(j, ily) - first_year + 1;
    const int32_t r_full = first_year - span_first + 1;
    int32_t n = n_full;
    int32_t r0 = r_full;
    float* col = t.series(j);
    std::copy(col + (r0 - 1), col + (r0 - 1) + n, work1);
    bool negative = false, keep_asking = false, continued = false;
    int32_t window = pass_parameter;

    // fit, check, report, and the refit dialogue, until the user keeps a fit
    for (;;) {
      // window of the running median and lowess: at most n; a negative
      // window is a percentage of n
      if (option == -3 || option == -4) {
        if (window > n) window = n;
        if (window < 0) {
          window = percent_years(window, n);
          if (option == -3 && window % 2 == 0) window -= 1;
        }
      }
      const int32_t asked = option;
      int32_t fit_n = n;
      detrend1(col + (r0 - 1), curve, work3, work4, n, fit_n, record, option, kMaxYears, kMaxSeries,
               window, con);

      if (option == -5) record[4] = float(window);
      if (option == 7 || option == 8)
        std::copy(work4, work4 + n, work5);
      else
        work5[0] = -999.0f;

      negative = false;
      if (option == -1) {
        // the first year has no difference: the series starts one row later
        t.d(j, ify) += 1;
        n = fit_n;
        r0 += 1;
      } else {
        for (int32_t i = 1; i <= n; ++i) {
          if (curve[i - 1] <= 0.0f) {
            con.write(kNegative, {t.ident(j), t.d(j, ify) + i - 1, curve[i - 1]});
            continued = true;
            keep_asking = true;
            negative = true;
            record[6] = float(option);
            con.pause(" hit <ret> to display the dirty dog!");
            break;
          }
        }
      }

      if (!negative) {
        if (opt17 > 1) {
          const bool yes = answer == 'y' || answer == 'Y';
          if ((j == 1 && !yes) || opt17 == 4 || j % 20 == 0) units.write(kReport, kTableHead, {});
          if (option == -3) {
            record[6] = float(window);
            units.write(kReport, kMedianRow, {j, t.ident(j), option, window});
          } else if (option == -4) {
            record[6] = float(window);
            units.write(kReport, kLowessRow, {j, t.ident(j), option, window});
          } else if (option == -5) {
            units.write(kReport, kSupsmuRow, {j, t.ident(j), option, window});
          } else if (option >= 10 || option <= -10) {
            window = option >= 10 ? option
                                  : percent_years(option, n);
            units.write(kReport, kSplineRow, {j, t.ident(j), option, window});
            record[6] = float(window);
          } else {
            const int32_t p = (option == 3 || option == 7 || option == 8) ? int32_t(record[5]) : 0;
            if (option != pass_option && !yes)
              units.write(kReport, kFailedRow, {j, t.ident(j), pass_option, option});
            else if (yes && option != asked)
              units.write(kReport, kFailedRow, {j, t.ident(j), asked, option});
            units.write(kReport, kCurveRow,
                        {j, t.ident(j), option, record[0], record[1], record[2], record[4], p});
          }
        }

        // indices
        float* series = col + (r0 - 1);
        if (option == -1) {
          float m = 0.0f;
          xmean(series, n, m, con);
          for (int32_t i = 0; i < n; ++i) series[i] = series[i] - m + 1.0f;
        } else {
          calind(series, curve, n, opt8);
        }

        if (opt17 == 4) {
          const int32_t width = n <= 200    ? 5
                                : n <= 400  ? 10
                                : n <= 800  ? 20
                                : n <= 1600 ? 40
                                : n <= 2000 ? 50
                                            : 100;
          pltdec1(work1, curve, series, n, t.d(j, ify), width, units, kReport, 4, opt7);
        }
      }

      if (!(opt7 == 2 || opt7 == 3 || plot_flag == 1 || negative || continued)) {
        answer = ' ';
        break;
      }
      RefitState state{opt7,   plot_flag, answer,      pass_option, option,
                       window, negative,  keep_asking, continued};
      if (refit_dialogue(state, col + (r0 - 1), work3, n, units) == Refit::accept) break;

      // a new curve: the series as measured goes back into the matrix (a
      // differenced series gets its first year back) and is fitted again
      t.d(j, ify) = first_year;
      n = n_full;
      r0 = r_full;
      std::copy(work1, work1 + n, col + (r0 - 1));
    }
    if (option == -1) differenced = true;

    // accepted series
    if (scratch) {
      write_block(units, kWork, t.ident(j), t.d(j, ify), n, curve);
      write_block(units, kScratch, t.ident(j), t.d(j, ify), n, col + (r0 - 1));
    }
    t.d(j, idt) = option;
    continued_before = continued;
  }

  // First differences: when no series starts in the span's first year any
  // more, the span and the series matrix move up one year.
  if (differenced && nc > 0) {
    const int32_t span_first = t.d(nc + 1, ify);
    int32_t earliest = t.d(1, ify);
    for (int32_t j = 2; j <= nc; ++j) earliest = std::min(earliest, t.d(j, ify));
    if (earliest > span_first) {
      const int32_t rows = t.d(nc + 1, ily) - span_first + 1;
      t.d(nc + 1, ify) = span_first + 1;
      for (int32_t j = 1; j <= nc; ++j) {
        float* c = t.series(j);
        std::copy(c + 1, c + rows, c);
        c[rows - 1] = kMissing;
      }
    }
  }

  if (scratch) {
    // the series matrix takes the growth curves
    read_blocks(units, kWork, t);

    if (opt19 == 1 || opt19 == 3) {
      // arithmetic mean of the curves, year by year
      const int32_t saved = ic(12, 1);
      ic(12, 1) = 1;
      const int32_t rows = t.d(nc + 1, ily) - t.d(nc + 1, ify) + 1;
      for (int32_t i = 1; i <= rows; ++i) {
        int32_t k = 0;
        for (int32_t j = 1; j <= nc; ++j) {
          const float v = t.at(i, j);
          if (v != kMissing) work1[k++] = v;
        }
        if (k > 0) {
          float mean, scale, se, vr;
          int32_t iter;
          biwgt(work1, work3, 7.5f, k, mean, scale, se, vr, iter, work4, ic, con);
          t.mean_curve[std::size_t(i - 1)] = mean;
        } else {
          t.mean_curve[std::size_t(i - 1)] = kMissing;
        }
      }
      ic(12, 1) = saved;
      // (the plot of all curves with their mean is not drawn yet)
    }

    units.close(kWork, false);
    if (opt18 > 0) {
      create_or_stop(units, kWork, curve_file);
      if (opt18 <= 3) {
        for (Field<85>& h : cmds.header) {
          const char* tag = pass == 2 ? " crv2" : " crv1";
          for (int c = 0; c < 5; ++c) h[std::size_t(80 + c)] = tag[c];
          h[85] = ' ';
          units.write(kWork, kHeaderLine, {h});
        }
      }
      std::array<int32_t, kMaxSeries + 4> list;
      sis(t, work1, iwork2, list.data(), std::string(85, ' '), "crv", units, ic);
      units.close(kWork, true);
    }

    // the series matrix takes the indices again
    read_blocks(units, kScratch, t);
    units.close(kScratch, false);
  }

  sstat(t, stats, nc, units, kReport, opt17);
}

}  // namespace tovrin
