// The shared blocks of tovrin: the series store, the year columns, the option
// table, the character settings. Each is a plain struct, allocated once at full
// capacity by main and passed by reference to the routines that use it.
//
// Index convention: arrays handed to numerical routines are C++ arrays (element
// 0 first). Rows, columns, series numbers and option numbers of the blocks are
// counted from 1, as the dendrochronologist sees them, through the accessors.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin {

inline constexpr int kMaxYears = 5000;   // rows: years of one chronology span
inline constexpr int kMaxSeries = 1500;  // columns: series of one data file
inline constexpr float kMissing = -9.99f;
// Years a series may hold: every written layout has room for them (the wide
// Tucson year field down to -99999, the four-column one up to 9999).
inline constexpr int32_t kFirstYear = -99999;
inline constexpr int32_t kLastYear = 9999;

// A fixed-length text field, blank-padded on the right.
template <std::size_t N>
struct Field {
  std::array<char, N> c;
  Field() { c.fill(' '); }
  std::span<char> span() { return {c.data(), N}; }
  std::string_view view() const { return {c.data(), N}; }
  char& operator[](std::size_t i1) { return c[i1 - 1]; }  // 1-based
  char operator[](std::size_t i1) const { return c[i1 - 1]; }
  void set(std::string_view s) {
    c.fill(' ');
    for (std::size_t i = 0; i < N && i < s.size(); ++i) c[i] = s[i];
  }
  static constexpr std::size_t size() { return N; }
};

using Ident = Field<8>;

// Storage for the large matrices: taken zeroed from the system (calloc) and
// left as it comes, so that capacity never touched costs no memory and no
// time; an element is written by its first use. A vector created with n
// elements and no value starts as calloc's zeros (it is never resized).
template <class T>
struct ZeroPages {
  using value_type = T;
  ZeroPages() = default;
  template <class U>
  ZeroPages(const ZeroPages<U>&) {}
  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  // an element made without a value is left as the memory holds it (calloc's
  // zeros); any other construction as usual
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const ZeroPages<U>&) const {
    return true;
  }
};

// Columns of the detail table: one row per series (rows 1..nc), row nc+1 the
// chronology span. The abbreviations are the column heads of the detail file.
enum DetailCol : int {
  ify = 1,  // first year of the series (of the span in row nc+1)
  ily,      // last year of the series (of the span in row nc+1)
  yfp,      // years from the pith to the first ring, for regional curves
  itn,      // data transformation of the series (above 3: the power times 1000)
  idt,      // growth-curve option the series was detrended with
  ips,      // autoregressive model order option of the series
  isb,      // variance stabilization option of the series
  icu,      // series used: 1 yes, 0 left out of the run
  ics,      // series saved with the stage saves: 1 yes, 0 no
  cpa,      // series' number in the common period analysis
};

// tsi1: the series store of the current data file.
struct Tsi1 {
  using Matrix = std::vector<float, ZeroPages<float>>;
  static constexpr std::size_t kCells = std::size_t(kMaxYears) * kMaxSeries;
  // The program's store: the matrix left as the system gives it, since
  // reading a data file sets every column it uses. Default-constructed, the
  // matrix is missing throughout.
  struct Unfilled {};
  Tsi1() = default;
  explicit Tsi1(Unfilled) : x(kCells) {}

  // Series matrix, one series per column, column-major: series j (1-based)
  // occupies x[(j-1)*kMaxYears ... j*kMaxYears-1]; row 1 is the first year of
  // the chronology span once the series are aligned. Reading a data file
  // sets columns 1..nc, missing (-9.99) wherever the series has no value;
  // the columns beyond are not used (missing, or zeros in an unfilled store
  // until a file with as many series was read).
  Matrix x = Matrix(kCells, kMissing);
  std::array<float, kMaxYears> mean_curve{};
  // Detail table, 1502 rows by 10 columns.
  std::vector<int32_t> detail = std::vector<int32_t>(std::size_t(kMaxSeries + 2) * 10, 0);
  std::vector<Ident> idents = std::vector<Ident>(kMaxSeries);
  int32_t nc = 0;

  float* series(int j) { return x.data() + std::size_t(j - 1) * kMaxYears; }
  const float* series(int j) const { return x.data() + std::size_t(j - 1) * kMaxYears; }
  float& at(int row, int j) { return x[std::size_t(j - 1) * kMaxYears + (row - 1)]; }
  float at(int row, int j) const { return x[std::size_t(j - 1) * kMaxYears + (row - 1)]; }
  int32_t& d(int row, int col) { return detail[std::size_t(row - 1) * 10 + (col - 1)]; }
  int32_t d(int row, int col) const { return detail[std::size_t(row - 1) * 10 + (col - 1)]; }
  Ident& ident(int j) { return idents[j - 1]; }
  const Ident& ident(int j) const { return idents[j - 1]; }
};

// Columns of the year table (tsi2), one row per year of the span: sample
// depth, mean segment length, mean age, the four chronologies, the regional
// curve's columns (one row per aligned age: its number, depth, mean, spread
// and fitted curve) and the counts and percents of negative and positive
// autoregressive outliers.
enum YearColumn : int {
  kDepthColumn = 1,     // num: series in the year
  kSegmentColumn,       // seg: mean segment length of those series
  kAgeColumn,           // age: mean age of those series
  kRawColumn,           // raw chronology
  kStdColumn,           // standard chronology
  kResColumn,           // residual chronology
  kTovColumn,           // tov chronology
  // The regional curve's rows are ages, not years: row r holds cambial age
  // r + m, m being the smallest pith offset of the series aligned.
  kRcsAgeColumn,        // rcs yr: the row number r (1 for the youngest age aligned)
  kRcsDepthColumn,      // num: series at that age
  kRcsColumn,           // rcs: the mean of the aligned series at that age (the regional curve)
  kRcsScaleColumn,      // sig: their spread at that age (the mean's scale: sd, biweight scale or MAD)
  kRcsCurveColumn,      // crv: the growth curve fitted to the regional curve
  kNegOutlierColumn,    // nabs: series with a negative autoregressive outlier
  kPosOutlierColumn,    // pabs: series with a positive one
  kNegOutlierPctColumn, // npct: the same as a percent of the depth
  kPosOutlierPctColumn, // ppct
};

// tsi2: the year columns, 16 columns of kMaxYears values.
struct Tsi2 {
  std::vector<float> y = std::vector<float>(std::size_t(kMaxYears) * 16, 0.0f);
  float* column(int k) { return y.data() + std::size_t(k - 1) * kMaxYears; }
  const float* column(int k) const { return y.data() + std::size_t(k - 1) * kMaxYears; }
  float& at(int row, int k) { return y[std::size_t(k - 1) * kMaxYears + (row - 1)]; }
  float at(int row, int k) const { return y[std::size_t(k - 1) * kMaxYears + (row - 1)]; }
};

// The per-series statistics table: 1500 rows (series) by 12 columns, each
// stage filling its own columns; column-major, so column k holds the series
// in order. With more than one series, rows 1-8 of a stage's columns end up
// holding the summary over all series.
struct SeriesStats {
  std::vector<float> v = std::vector<float>(std::size_t(kMaxSeries) * 12, 0.0f);
  float* column(int k) { return v.data() + std::size_t(k - 1) * kMaxSeries; }
  const float* column(int k) const { return v.data() + std::size_t(k - 1) * kMaxSeries; }
  float& at(int row, int k) { return v[std::size_t(k - 1) * kMaxSeries + (row - 1)]; }
  float at(int row, int k) const { return v[std::size_t(k - 1) * kMaxSeries + (row - 1)]; }
};

// Growth-curve codes of the detrending passes (options 4 and 5,
// curve_option): what curve a series is divided by. Codes from 10 up are a
// smoothing spline of that period in years, codes from -10 down one of that
// percent of the series length (is_spline_code).
enum CurveCode : int32_t {
  kSuperSmoother = -5,      // Friedman's super smoother, the parameter its bass control
  kLowess = -4,             // robust lowess, the parameter its window
  kRunningMedian = -3,      // repeated running median, the parameter its window
  kRegionalCurve = -2,      // regional curve standardization (first pass only)
  kFirstDifferences = -1,   // first differences of the measurements
  kNoDetrending = 0,        // no curve
  kNegExpElseLine = 1,      // negative exponential (k > 0), else a straight line (code 4)
  kNegExpElseFalling = 2,   // negative exponential (k > 0), else a falling line (code 5)
  kNegExpAnyK = 3,          // negative exponential with any asymptote k
  kLine = 4,                // straight line of any slope
  kFallingLine = 5,         // straight line of slope 0 or below
  kMeanLine = 6,            // horizontal line through the mean
  kHugershoff = 7,          // Hugershoff curve
  kGeneralNegExp = 8,       // general negative exponential
};
// The spline codes nearest to the named ones: a period of 10 years, 10
// percent of the series length.
inline constexpr int32_t kShortestSplinePeriod = 10;
inline constexpr int32_t kSmallestSplinePercent = -10;
// A spline code: a fixed period (10 and up) or a percent of the length (-10 and down).
inline constexpr bool is_spline_code(int32_t code) {
  return code >= kShortestSplinePeriod || code <= kSmallestSplinePercent;
}
// A code that stands for a curve: a named code or a spline code (the codes
// -9 to -6 and 9 stand for none).
inline constexpr bool is_curve_code(int32_t code) {
  return (code >= kSuperSmoother && code <= kGeneralNegExp) || is_spline_code(code);
}

// icommands: the option table, 30 options by 5 columns, then one spare word.
struct ICommands {
  static constexpr int kOptions = 20;  // rows 1-20 are the menu options
  static constexpr int kRows = 30;     // rows beyond kOptions are no option's
  static constexpr int kColumns = 5;   // the value, then parameters and plot flags
  std::array<int32_t, std::size_t(kRows) * kColumns> m{};
  int32_t spare = 0;
  int32_t& operator()(int k, int col) { return m[std::size_t(col - 1) * kRows + (k - 1)]; }
  int32_t operator()(int k, int col) const { return m[std::size_t(col - 1) * kRows + (k - 1)]; }

  // Named cells of the option table. Each number pair appears here only; the
  // code reads and writes options through these names.
  // tree-ring data type: 1 ring widths ... 4 (option 1)
  int32_t& data_type() { return (*this)(1, 1); }
  int32_t data_type() const { return (*this)(1, 1); }
  // missing data in gaps: -9 none, otherwise the gap-fill setting (option 2)
  int32_t& missing_data() { return (*this)(2, 1); }
  int32_t missing_data() const { return (*this)(2, 1); }
  // plot the in-filled data: 1 yes, 0 no
  int32_t& plot_gaps() { return (*this)(2, 2); }
  int32_t plot_gaps() const { return (*this)(2, 2); }
  // data transformation code 0-5 (option 3)
  int32_t& transform() { return (*this)(3, 1); }
  int32_t transform() const { return (*this)(3, 1); }
  // plot the transformed data: 1 yes, 0 no
  int32_t& plot_transform() { return (*this)(3, 2); }
  int32_t plot_transform() const { return (*this)(3, 2); }
  // robust detrending method (option 6)
  int32_t& robust_detrend() { return (*this)(6, 1); }
  int32_t robust_detrend() const { return (*this)(6, 1); }
  // interactive detrending 0-3 (option 7)
  int32_t& interactive_detrend() { return (*this)(7, 1); }
  int32_t interactive_detrend() const { return (*this)(7, 1); }
  // index calculation: 1 ratios, 2 differences (option 8)
  int32_t& index_method() { return (*this)(8, 1); }
  int32_t index_method() const { return (*this)(8, 1); }
  // autoregressive modelling: 0 none, 1 ordinary, 2 and 3 robust (option 9)
  int32_t& ar_method() { return (*this)(9, 1); }
  int32_t ar_method() const { return (*this)(9, 1); }
  // plot the autoregressive outliers: 1 yes, 0 no
  int32_t& plot_ar_outliers() { return (*this)(9, 2); }
  int32_t plot_ar_outliers() const { return (*this)(9, 2); }
  // pooled autoregressive order: 0 minimum AIC, 1-10 fixed (option 10)
  int32_t& pooled_ar_order() { return (*this)(10, 1); }
  int32_t pooled_ar_order() const { return (*this)(10, 1); }
  // plot the pooled autoregression results: 1 yes, 0 no
  int32_t& plot_pooled_ar() { return (*this)(10, 2); }
  int32_t plot_pooled_ar() const { return (*this)(10, 2); }
  // per-series autoregressive order rule, -1 to 10 (option 11)
  int32_t& series_ar_order() { return (*this)(11, 1); }
  int32_t series_ar_order() const { return (*this)(11, 1); }
  // mean chronology type: 0 none, 1 arithmetic, 2 biweight, below 0 a quantile (option 12)
  int32_t& mean_type() { return (*this)(12, 1); }
  int32_t mean_type() const { return (*this)(12, 1); }
  // plot the bootstrap results: 1 yes, 0 no
  int32_t& plot_bootstrap() { return (*this)(12, 2); }
  int32_t plot_bootstrap() const { return (*this)(12, 2); }
  // bootstrap confidence limits: 1 yes, 0 no
  int32_t& bootstrap_limits() { return (*this)(12, 3); }
  int32_t bootstrap_limits() const { return (*this)(12, 3); }
  // spline stiffness of the bootstrap plot, in years
  int32_t& bootstrap_stiffness() { return (*this)(12, 4); }
  int32_t bootstrap_stiffness() const { return (*this)(12, 4); }
  // variance stabilization code (option 13)
  int32_t& stabilize() { return (*this)(13, 1); }
  int32_t stabilize() const { return (*this)(13, 1); }
  // first year of the common period, 0 none (option 14)
  int32_t& common_first() { return (*this)(14, 1); }
  int32_t common_first() const { return (*this)(14, 1); }
  // last year of the common period, 0 none
  int32_t& common_last() { return (*this)(14, 2); }
  int32_t common_last() const { return (*this)(14, 2); }
  // site-tree-core mask option: always 0; the mask itself is in Commands (option 15)
  int32_t& mask_option() { return (*this)(15, 1); }
  int32_t mask_option() const { return (*this)(15, 1); }
  // running rbar window length in years (option 16)
  int32_t& rbar_window() { return (*this)(16, 1); }
  int32_t rbar_window() const { return (*this)(16, 1); }
  // running rbar window overlap in years
  int32_t& rbar_overlap() { return (*this)(16, 2); }
  int32_t rbar_overlap() const { return (*this)(16, 2); }
  // plot running rbar and EPS: 1 yes, 0 no
  int32_t& plot_running_rbar() { return (*this)(16, 3); }
  int32_t plot_running_rbar() const { return (*this)(16, 3); }
  // printout (listing) level 1-4 (option 17)
  int32_t& printout() { return (*this)(17, 1); }
  int32_t printout() const { return (*this)(17, 1); }
  // core series save: 0 none, 1-7 save layout (option 18)
  int32_t& save_layout() { return (*this)(18, 1); }
  int32_t save_layout() const { return (*this)(18, 1); }
  // summary plots 0-3 (option 19)
  int32_t& summary_plots() { return (*this)(19, 1); }
  int32_t summary_plots() const { return (*this)(19, 1); }
  // stand dynamics: 0 none, 1 endogenous outliers, 2 release detection, 3 modified release detection (option 20)
  int32_t& stand_dynamics() { return (*this)(20, 1); }
  int32_t stand_dynamics() const { return (*this)(20, 1); }
  // release detection: running mean window in years
  int32_t& release_window() { return (*this)(20, 2); }
  int32_t release_window() const { return (*this)(20, 2); }
  // release detection: percent growth change threshold
  int32_t& release_percent() { return (*this)(20, 3); }
  int32_t release_percent() const { return (*this)(20, 3); }
  // release detection: standard error threshold
  int32_t& release_se() { return (*this)(20, 4); }
  int32_t release_se() const { return (*this)(20, 4); }
  // plot the stand dynamics analyses: 1 yes, 0 no
  int32_t& plot_stand_dynamics() { return (*this)(20, 5); }
  int32_t plot_stand_dynamics() const { return (*this)(20, 5); }
  // Detrending pass p (1 or 2): growth-curve option, its parameter (super
  // smoother sensitivity or window width), plot the curve fits (options 4, 5).
  int32_t& curve_option(int p) { return (*this)(3 + p, 1); }
  int32_t curve_option(int p) const { return (*this)(3 + p, 1); }
  int32_t& curve_param(int p) { return (*this)(3 + p, 2); }
  int32_t curve_param(int p) const { return (*this)(3 + p, 2); }
  int32_t& plot_curves(int p) { return (*this)(3 + p, 3); }
  int32_t plot_curves(int p) const { return (*this)(3 + p, 3); }
};

// commands: the character settings, 66 characters followed by the data file's
// three header lines. Character positions (1-based):
//   1-8 site-tree-core mask copy, 9-16 site-tree-core mask, 17 plot mode,
//   18 batch answer, 19 same-commands answer, 20-21 input format code (later
//   the chronology kind code), 22-23 output format code, 24 continue answer,
//   25 start answer, 26 pooled-AR diagnostic switch, 27-66 name field.
struct Commands {
  Field<66> c;
  std::array<Field<85>, 3> header;

  char& at(int pos1) { return c[pos1]; }
  char at(int pos1) const { return c[pos1]; }
  std::span<char> range(int first1, int last1) { return {c.c.data() + first1 - 1, std::size_t(last1 - first1 + 1)}; }
  std::string_view view(int first1, int last1) const {
    return {c.c.data() + first1 - 1, std::size_t(last1 - first1 + 1)};
  }
  void set(int first1, int last1, std::string_view s) {
    auto r = range(first1, last1);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = i < s.size() ? s[i] : ' ';
  }

  // Positions of each setting appear here only; the code uses the names.
  std::span<char> mask_copy() { return range(1, 8); }
  std::span<char> mask() { return range(9, 16); }
  char& plot_mode() { return at(17); }
  char& batch_answer() { return at(18); }
  char& same_answer() { return at(19); }
  std::span<char> in_code() { return range(20, 21); }
  std::span<char> out_code() { return range(22, 23); }
  char& continue_answer() { return at(24); }
  char& start_answer() { return at(25); }
  char& diag_switch() { return at(26); }
  std::span<char> name() { return range(27, 66); }
  std::string_view name_view() const { return view(27, 66); }
  bool batch() const { return at(18) == 'y' || at(18) == 'Y'; }

  // Read-only views of the same settings.
  std::string_view mask_copy_view() const { return view(1, 8); }
  std::string_view mask_view() const { return view(9, 16); }
  char plot_mode() const { return at(17); }
  char batch_answer() const { return at(18); }
  char same_answer() const { return at(19); }
  std::string_view in_code_view() const { return view(20, 21); }
  std::string_view out_code_view() const { return view(22, 23); }
  char continue_answer() const { return at(24); }
  char start_answer() const { return at(25); }
  char diag_switch() const { return at(26); }

  // Set a setting from a text (blank-padded, cut at its length).
  void set_mask(std::string_view s) { set(9, 16, s); }
  void set_in_code(std::string_view s) { set(20, 21, s); }
  void set_out_code(std::string_view s) { set(22, 23, s); }
  void set_name(std::string_view s) { set(27, 66, s); }
};

}  // namespace tovrin
