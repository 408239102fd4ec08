#include "chronology/pca.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "chronology/linalg.h"
#include "series/ask.h"
#include "series/fmt.h"

namespace tovrin {

namespace {

// File suffixes by stage code 1 to 4.
constexpr std::string_view kKinds[4] = {"raw", "trn", "det", "res"};

std::span<const float> first_n(const std::vector<float>& v, std::size_t n) { return {v.data(), std::min(n, v.size())}; }

// Cumulative sums, 32-bit in order.
std::vector<float> cumulative(std::span<const float> f) {
  std::vector<float> c(f.size());
  float s = 0.0f;
  for (std::size_t i = 0; i < f.size(); ++i) c[i] = s += f[i];
  return c;
}

// A row of one ident and its values: 1000 values on the first line, further
// lines of 1000 under them.
void ident_row(Units& units, int u, const Ident& id, std::span<const float> v) {
  static const Format kRow("(2x,a8,1000f8.3,:/(10x,1000f8.3))");
  std::vector<Out> items{Out(id)};
  items.push_back(Out(v));
  units.write(u, kRow, items);
}
void year_row(Units& units, int u, int32_t year, std::span<const float> v) {
  static const Format kRow("(i6,1000f8.3,:/(6x,1000f8.3))");
  units.write(u, kRow, {year, v});
}
std::vector<int32_t> numbers(int32_t n) {
  std::vector<int32_t> v(std::size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) v[std::size_t(i)] = i + 1;
  return v;
}

// The column-major matrix of `rows` rows held in v.
ConstMatrixView view(const std::vector<float>& v, std::size_t rows) { return {v.data(), rows}; }
MatrixView view(std::vector<float>& v, std::size_t rows) { return {v.data(), rows}; }

// Row i of a p x n column-major matrix (p rows of v).
std::vector<float> row_of(const std::vector<float>& v, std::size_t p, int32_t i, int32_t n) {
  const ConstMatrixView a = view(v, p);
  std::vector<float> r(std::size_t(std::max(n, 0)));
  for (int32_t j = 0; j < n; ++j) r[std::size_t(j)] = a(i, j);
  return r;
}

bool create(Units& units, const std::string& name) {
  if (units.create_output(kWorkUnit, name)) return true;
  units.console().stop(" *** cannot create the file " + name);
}

void pcloads_file(const PcaResult& r, const CommonPeriod& cp, const std::string& name, Units& units) {
  static const Format kStat[5] = {Format("(t2,'eigenvalue',f7.3,(999f8.3))"), Format("(t2,'eval sderr',f7.3,(999f8.3))"),
                                  Format("(t2,'% variance',f7.3,(999f8.3))"), Format("(t2,'cumulative',f7.3,(999f8.3))"),
                                  Format("(t2,'brokn stck',f7.3,(999f8.3))")};
  static const Format kTitle("(' series_id   #',i3,999(5x,i3))");
  create(units, name);
  std::vector<float> f(std::size_t(r.m));
  float s = 0.0f;
  for (float l : r.eigenvalues) s += l;
  for (int32_t j = 0; j < r.m; ++j) f[std::size_t(j)] = r.eigenvalues[std::size_t(j)] / s;
  const std::vector<float> rows[5] = {r.eigenvalues, r.sderr, f, cumulative(f), r.stick};
  for (int k = 0; k < 5; ++k) units.write(kWorkUnit, kStat[k], {std::span<const float>(rows[k])});
  const auto nums = numbers(r.m);
  units.write(kWorkUnit, kTitle, {std::span<const int32_t>(nums)});
  for (int32_t i = 0; i < cp.m; ++i) ident_row(units, kWorkUnit, cp.idents[std::size_t(i)], row_of(r.e, std::size_t(cp.m), i, r.m));
  units.close(kWorkUnit, true);
}

void scores_file(const std::vector<float>& scores, int32_t n, const CommonPeriod& cp, const std::string& name, Units& units) {
  static const Format kTitle("('  year  #',i4,999(5x,i3))");
  create(units, name);
  const auto nums = numbers(n);
  units.write(kWorkUnit, kTitle, {std::span<const int32_t>(nums)});
  for (int32_t t = 0; t < cp.years; ++t) year_row(units, kWorkUnit, cp.first + t, row_of(scores, std::size_t(cp.years), t, n));
  units.close(kWorkUnit, true);
}

void vfloads_file(const PcaResult& r, const CommonPeriod& cp, const std::string& name, Units& units) {
  static const Format kVar("(t2,'% variance',f7.3,(999f8.3))");
  static const Format kCum("(t2,'cumulative',f7.3,(999f8.3))");
  static const Format kTitle("(' series_id   #',i3,999(5x,i3))");
  create(units, name);
  units.write(kWorkUnit, kVar, {std::span<const float>(r.fractions)});
  const auto c = cumulative(r.fractions);
  units.write(kWorkUnit, kCum, {std::span<const float>(c)});
  const auto nums = numbers(r.k);
  units.write(kWorkUnit, kTitle, {std::span<const int32_t>(nums)});
  for (int32_t i = 0; i < cp.m; ++i) ident_row(units, kWorkUnit, cp.idents[std::size_t(i)], row_of(r.loadings, std::size_t(cp.m), i, r.k));
  units.close(kWorkUnit, true);
}

void write_pc_section(const PcaResult& r, const CommonPeriod& cp, Units& units, int unit) {
  static const Format kHead(
      "(/t2,'|----------- all series common period principal components analysis -----------|'/t2,'|--------- refer to saved output files for complete tabulated results ---------|'//t14,'ev #1  ev #2  ev #3  ev #4  ev #5  ev #6  ev #7  ','ev #8  ev #9  ev#10')");
  static const Format kEval("(t2,'eigenvalue:',f6.3,9f7.3)");
  static const Format kSe("(t2,'eval sderr:',f6.3,9f7.3)");
  static const Format kVar("(t2,'% variance:',f6.3,9f7.3)");
  static const Format kCum("(t2,'cumulative:',f6.3,9f7.3)");
  static const Format kStick("(t2,'brokn stck:',10(f6.3,a))");
  static const Format kOrder("(t2,'broken stick order selected for eigenvalue + 1se above broken ','stick value: ',i3)");
  static const Format kVecHead("(/13x,'|---------------------- eigenvector loadings ','----------------------|')");
  static const Format kVecCols("(t2,'series id   eg_#1  eg_#2  eg_#3  eg_#4  eg_#5  ','eg_#6  eg_#7  eg_#8  eg_#9  eg#10')");
  static const Format kVecRow("(t3,a8,1x,10f7.3)");
  const std::size_t m10 = std::size_t(std::min(10, r.m));
  float s = 0.0f;
  for (float l : r.eigenvalues) s += l;
  std::vector<float> f(m10);
  for (std::size_t j = 0; j < m10; ++j) f[j] = r.eigenvalues[j] / s;
  units.write(unit, kHead, {});
  units.write(unit, kEval, {first_n(r.eigenvalues, m10)});
  units.write(unit, kSe, {first_n(r.sderr, m10)});
  units.write(unit, kVar, {std::span<const float>(f)});
  const auto c = cumulative(f);
  units.write(unit, kCum, {std::span<const float>(c)});
  std::vector<Out> stick;
  for (std::size_t j = 0; j < m10; ++j) {
    stick.emplace_back(r.stick[j]);
    stick.emplace_back(int32_t(j) < r.flagged ? "*" : " ");
  }
  units.write(unit, kStick, stick);
  units.write(unit, kOrder, {r.k});
  units.write(unit, kVecHead, {});
  units.write(unit, kVecCols, {});
  for (int32_t i = 0; i < cp.m; ++i) units.write(unit, kVecRow, {cp.idents[std::size_t(i)], std::span<const float>(row_of(r.e, std::size_t(cp.m), i, int32_t(m10)))});
}

// The correlation matrix of the p used series, unit diagonal, column-major.
std::vector<float> correlations(const CommonPeriod& cp) {
  const int32_t p = cp.m;
  const std::size_t up = std::size_t(p);
  std::vector<float> e(up * up, 0.0f);
  const MatrixView c = view(e, up);
  for (int32_t a = 0; a < p; ++a) {
    c(a, a) = 1.0f;
    for (int32_t b = a + 1; b < p; ++b) c(b, a) = c(a, b) = cp.at(a, b);
  }
  return e;
}

// The eigen decomposition of the correlation matrix into r: the eigenvalues
// descending with their unit eigenvectors in the columns of r.e, each
// column's sign set by gmas. A period of W years shorter than the number of
// series keeps the first W components, their eigenvalues rescaled to sum to
// W / m of m. False when the decomposition failed.
bool decompose(const CommonPeriod& cp, PcaResult& r, Console& con) {
  const int32_t p = cp.m, W = cp.years;
  const std::size_t up = std::size_t(p);
  r.e = correlations(cp);
  r.eigenvalues.assign(up, 0.0f);
  std::vector<float> work(up);
  if (!htdql(p, p, r.eigenvalues.data(), work.data(), r.e.data(), con)) return false;
  int32_t m = p;
  gmas(r.e.data(), p, m, p, nullptr);
  // a period shorter than the number of series: the first W eigenvalues, rescaled
  if (W < m) {
    const std::span<float> lead(r.eigenvalues.data(), std::size_t(W));
    float s = 0.0f;
    for (const float l : lead) s += l;
    const float mean = s / float(W);
    for (float& l : lead) l = l / mean * float(W) / float(m);
    m = W;
  }
  r.m = m;
  r.eigenvalues.resize(std::size_t(m));
  r.e.resize(up * std::size_t(m));
  return true;
}

// The counts of components of r: the Kaiser count (eigenvalues above 1),
// the broken-stick values, the standard errors lambda sqrt(2 / W), the
// leading components whose eigenvalue less 1 se passes the broken stick, and
// the broken-stick count (at least 1).
void count_components(PcaResult& r, int32_t W) {
  const int32_t m = r.m;
  for (float l : r.eigenvalues) r.kaiser += l > 1.0f;
  r.stick = broken_stick(m);
  const float se_factor = std::sqrt(2.0f / float(W));
  r.sderr.resize(r.eigenvalues.size());
  for (std::size_t j = 0; j < r.sderr.size(); ++j) r.sderr[j] = r.eigenvalues[j] * se_factor;
  auto passes = [&r](std::size_t j) { return r.eigenvalues[j] - r.sderr[j] > r.stick[j]; };
  while (r.flagged < m && passes(std::size_t(r.flagged))) ++r.flagged;
  r.broken_stick = std::max(r.flagged, 1);
}

// The scores of k columns c (p x k) over the W years of the standardised
// values z, column-major: score(t, j) = sum over series i of c(i, j) z(t, i),
// in series order.
std::vector<float> scores_of(const CommonPeriod& cp, ConstMatrixView c, int32_t k) {
  const int32_t p = cp.m, W = cp.years;
  const std::size_t uw = std::size_t(W);
  const ConstMatrixView z = view(cp.z, uw);
  std::vector<float> scores(uw * std::size_t(k), 0.0f);
  const MatrixView out = view(scores, uw);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t t = 0; t < W; ++t) {
      float s = 0.0f;
      for (int32_t i = 0; i < p; ++i) s += c(i, j) * z(t, i);
      out(t, j) = s;
    }
  return scores;
}

// The scores of the m components over the W years.
std::vector<float> component_scores(const PcaResult& r, const CommonPeriod& cp) {
  return scores_of(cp, view(r.e, std::size_t(cp.m)), r.m);
}

// Whether component j has variance: an eigenvalue above 0 beyond the
// rounding of the 32-bit decomposition (64 units of 2^-23 of the largest).
// The last components of a period no longer than the number of series have
// none: their eigenvalues are 0 in exact arithmetic and come out a little
// above or below it.
bool has_variance(const PcaResult& r, int32_t j) {
  const float noise = r.eigenvalues[0] * 64.0f * 1.1920929e-07f;
  const float lambda = r.eigenvalues[std::size_t(j)];
  return lambda > 0.0f && lambda > noise;
}

// The scores of the first `shown` components over the square roots of their
// eigenvalues (unit variance), for the plots; a component without variance
// is drawn as 0.
std::vector<float> unit_scores(const PcaResult& r, int32_t W, int32_t shown) {
  const std::size_t uw = std::size_t(W);
  std::vector<float> u(uw * std::size_t(shown), 0.0f);
  const ConstMatrixView scores = view(r.scores, uw);
  const MatrixView out = view(u, uw);
  for (int32_t j = 0; j < shown; ++j) {
    if (!has_variance(r, j)) continue;
    const float root = std::sqrt(r.eigenvalues[std::size_t(j)]);
    for (int32_t t = 0; t < W; ++t) out(t, j) = scores(t, j) / root;
  }
  return u;
}

// Varimax rotation of the loadings e(., j) sqrt(lambda j) of the first k
// components into r.loadings (p x k) and r.fractions, each column's sign set
// by gmas; a component without variance has loadings 0. Returns whether the
// rotation converged.
bool rotate(PcaResult& r, int32_t p, int32_t k) {
  const std::size_t up = std::size_t(p);
  std::vector<float> unrotated(up * std::size_t(k)), h(up);
  const ConstMatrixView e = view(std::as_const(r.e), up);
  const MatrixView a = view(unrotated, up);
  for (int32_t j = 0; j < k; ++j) {
    const float root = has_variance(r, j) ? std::sqrt(r.eigenvalues[std::size_t(j)]) : 0.0f;
    for (int32_t i = 0; i < p; ++i) a(i, j) = e(i, j) * root;
  }
  r.loadings.assign(up * std::size_t(k), 0.0f);
  r.fractions.assign(std::size_t(k), 0.0f);
  // t has k rows: its leading dimension differs from the loadings'; rotate in
  // a p-row frame and keep the first k rows of each column
  std::vector<float> tt(std::max(up, std::size_t(k)) * std::size_t(k));
  const bool converged = varimax(unrotated.data(), p, k, r.loadings.data(), tt.data(), r.fractions.data(), h.data(), p);
  gmas(r.loadings.data(), p, k, p, nullptr);
  return converged;
}

// The varimax factor section of the report: the variance fractions, their
// cumulative sums and the loadings of each series, the column heads again
// every 20 series.
void write_varimax_section(const PcaResult& r, const CommonPeriod& cp, Units& units, int unit) {
  static const Format kVmCols("(/t14,'vf #1  vf #2  vf #3  vf #4  vf #5  vf #6  vf #7  ','vf #8  vf #9  vf#10')");
  static const Format kVar("(t2,'% variance:',f6.3,9f7.3)");
  static const Format kCum("(t2,'cumulative:',f6.3,9f7.3)");
  static const Format kVlHead("(/13x,'|--------------------- varimax factor loadings ','--------------------|')");
  static const Format kVlCols("(t2,'series id   vl_#1  vl_#2  vl_#3  vl_#4  vl_#5  ','vl_#6  vl_#7  vl_#8  vl_#9  vl#10')");
  static const Format kVlRow("(t3,a8,1x,20f7.3,:/(12x,20f7.3))");
  const int32_t p = cp.m;
  units.write(unit, kVmCols, {});
  units.write(unit, kVar, {std::span<const float>(r.fractions)});
  const auto cum = cumulative(r.fractions);
  units.write(unit, kCum, {std::span<const float>(cum)});
  units.write(unit, kVlHead, {});
  for (int32_t i = 0; i < p; ++i) {
    if (i == 0 || (i + 1) % 20 == 0) units.write(unit, kVlCols, {});
    units.write(unit, kVlRow, {cp.idents[std::size_t(i)], std::span<const float>(row_of(r.loadings, std::size_t(p), i, r.k))});
  }
}

// The varimax scores z B with B = A (A'A)^-1, A the p x k rotated loadings,
// into r.vscores (W x k). False, with r.vscores left empty, when A'A is
// singular.
bool varimax_scores(PcaResult& r, const CommonPeriod& cp, Console& con) {
  const int32_t p = cp.m, k = r.k;
  const std::size_t up = std::size_t(p), uk = std::size_t(k);
  const ConstMatrixView a = view(std::as_const(r.loadings), up);
  std::vector<float> gv(uk * uk);
  const MatrixView g = view(gv, uk);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) {
      float s = 0.0f;
      for (int32_t l = 0; l < p; ++l) s += a(l, i) * a(l, j);
      g(i, j) = s;
    }
  float det = 0.0f;
  if (crout(gv.data(), k, det, k, con) != 0) return false;
  std::vector<float> bv(up * uk);
  const MatrixView b = view(bv, up);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < p; ++i) {
      float s = 0.0f;
      for (int32_t l = 0; l < k; ++l) s += a(i, l) * g(l, j);
      b(i, j) = s;
    }
  r.vscores = scores_of(cp, view(std::as_const(bv), up), k);
  return true;
}

}  // namespace

std::vector<float> broken_stick(int32_t m) {
  std::vector<float> b(std::size_t(std::max(m, 0)));
  for (int32_t i = 1; i <= m; ++i) {
    float s = 0.0f;
    for (int32_t j = i; j <= m; ++j) s += 1.0f / float(j);
    b[std::size_t(i - 1)] = s;
  }
  return b;
}

int32_t choose_components(Console& con, int stage, int32_t m, int32_t broken_stick, int32_t kaiser,
                          const std::function<void()>& draw_trace) {
  static const Format kCalc("(/1x,'Calculation of Significant Eigenvectors by two methods for:')");
  static const Format kStage[4] = {Format("(2x,'Raw Measurements common period principal components.')"),
                                   Format("(2x,'Transformed data common period principal components.')"),
                                   Format("(2x,'Detrended indices common period principal components.')"),
                                   Format("(2x,'Residual indices common period principal components.')")};
  static const Format kMenu(
      "(/1x,'You must provide an Eigenvalue cutoff for Varimax rotation'/1x,'*** The Broken-Stick Method is the recommended default ***'/"
      "/1x,'<B>roken-Stick Method - Number of Eigenvalues > B-S ',i5/1x,'[K]aiser-Guttman Rule - Number of Eigenvalues > 1 = ',i5/"
      "1x,'[E]nter your eigenvalue cutoff if you think you are smart'/1x,'[R]eplot the Eigenvalue and Broken-Stick traces to decide')");
  static const Format kPrompt("(/1x,'Enter your selection :> ',$)");
  static const Format kOwn("(/1x,'Roll your own eigenvalue cutoff :> ',$)");
  bool trace = true;
  for (;;) {
    if (trace) {
      if (draw_trace) draw_trace();
      con.write(kCalc, {});
      con.write(kStage[stage - 1], {});
      trace = false;
    }
    con.write(kMenu, {broken_stick, kaiser});
    con.write(kPrompt, {});
    const char c = answer_char(con, ' ');
    if (c == 'B' || c == 'b' || c == ' ') return broken_stick;
    if (c == 'K' || c == 'k') return kaiser;
    if (c == 'R' || c == 'r') trace = true;
    if (c != 'E' && c != 'e') continue;
    con.write(kOwn, {});
    int32_t v = 0;
    const IntRead r = answer_int(con, v);
    if (r == IntRead::eof) return 0;
    if (r == IntRead::unreadable || v > m) continue;
    return v;
  }
}

PcaResult pca(const CommonPeriod& cp, int stage, int32_t plots, const std::string& base, Units& units, int unit,
              const PcaPlots& draw) {
  static const Format kFailed("(/t10,'*** eigen decomposition failed: no principal components ***')");
  static const Format kNoRotation("(/t16,'zero eigenvalues selected, no varimax ','rotation performed')");
  static const Format kVmHead(
      "(/t2,'|--------- all series common period varimax factor rotation - ev>1.0) ---------|'/t2,'|--------- refer to saved output files for complete tabulated results ---------|')");
  static const Format kNotConverged("(/t10,'*** varimax rotation not converged after 30 evaluations: ','the last rotation is used ***')");
  static const Format kNotConvergedConsole("(/1x,'*** varimax rotation not converged after 30 evaluations: ','the last rotation is used ***')");
  Console& con = units.console();
  PcaResult r;
  const std::size_t up = std::size_t(cp.m), uw = std::size_t(cp.years);
  const std::string kind(kKinds[stage - 1]);
  if (!decompose(cp, r, con)) {
    units.write(unit, kFailed, {});
    r.m = 0;
    return r;
  }
  count_components(r, cp.years);

  // The principal components: how many to rotate, the report section, the
  // loadings and the scores. The selection is tested before each group of
  // plots; a plot may turn it off.
  auto plots_on = [&plots] { return plots == 2 || plots == 3; };
  auto draw_trace = [&] {
    if (draw.trace) draw.trace({r.stick, r.eigenvalues, r.sderr, stage}, plots);
  };
  r.k = plots_on() ? choose_components(con, stage, r.m, r.broken_stick, r.kaiser, draw_trace) : r.broken_stick;
  write_pc_section(r, cp, units, unit);
  pcloads_file(r, cp, base + "_pcloads_" + kind + ".txt", units);
  // each component's eigenvalue as a percent of the m components
  std::vector<float> pc_percent(r.eigenvalues);
  for (float& f : pc_percent) f = f / float(r.m) * 100.0f;
  if (plots_on() && draw.loadings) draw.loadings({r.e, up, r.k, pc_percent, false, stage}, plots);
  r.scores = component_scores(r, cp);
  scores_file(r.scores, r.m, cp, base + "_pcscores_" + kind + ".txt", units);
  if (plots_on()) {
    const int32_t shown = std::max(r.k, 0);
    const std::vector<float> scaled = unit_scores(r, cp.years, shown);
    if (draw.scores) draw.scores({scaled, uw, shown, pc_percent, false, stage}, cp, plots);
  }

  // The varimax factors of the components kept: their section, loadings and
  // scores.
  const int32_t k = r.k;
  if (k < 1) {
    units.write(unit, kNoRotation, {});
    return r;
  }
  units.write(unit, kVmHead, {});
  r.rotated_converged = rotate(r, cp.m, k);
  if (!r.rotated_converged) {
    units.write(unit, kNotConverged, {});
    con.write(kNotConvergedConsole, {});
  }
  write_varimax_section(r, cp, units, unit);
  vfloads_file(r, cp, base + "_vfloads_" + kind + ".txt", units);
  std::vector<float> vf_percent(r.fractions);
  for (float& f : vf_percent) f *= 100.0f;
  if (plots_on() && draw.loadings) draw.loadings({r.loadings, up, k, vf_percent, true, stage}, plots);
  if (!varimax_scores(r, cp, con)) return r;
  scores_file(r.vscores, k, cp, base + "_vfscores_" + kind + ".txt", units);
  if (plots_on() && draw.scores) draw.scores({r.vscores, uw, k, vf_percent, true, stage}, cp, plots);
  return r;
}

}  // namespace tovrin
