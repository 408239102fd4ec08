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
#include "series/fmt.h"
#include "series/sis.h"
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
  const int32_t opt7 = ic(7, 1);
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
    int32_t n = t.d(j, ily) - t.d(j, ify) + 1;
    int32_t r0 = t.d(j, ify) - span_first + 1;
    float* col = t.series(j);
    std::copy(col + (r0 - 1), col + (r0 - 1) + n, work1);
    bool negative = false, continued = false;
    int32_t window = pass_parameter;

    // fit, check, report; the refit dialogue would send the series back here
    {
      // window of the running median and lowess: at most n; a negative
      // window is a percentage of n
      if (option == -3 || option == -4) {
        if (window > n) window = n;
        if (window < 0) {
          window = int32_t(float(std::abs(window)) / 100.0f * float(n));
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
        differenced = true;
      } else {
        for (int32_t i = 1; i <= n; ++i) {
          if (curve[i - 1] <= 0.0f) {
            con.write(kNegative, {t.ident(j), t.d(j, ify) + i - 1, curve[i - 1]});
            continued = true;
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
                                  : int32_t(std::fabs(float(option) / 100.0f) * float(n));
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

      // The refit dialogue, where the user looks at the fit and may change
      // it, comes later. Until then a fitted series is accepted as it is; a
      // curve that reaches zero or below cannot give indices and ends the run.
      if (negative) con.stop("*** negative growth curve value ***", 1);
      answer = ' ';
    }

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
