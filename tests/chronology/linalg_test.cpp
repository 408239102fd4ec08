// Eigen decomposition, varimax rotation, inverse and determinant, and the
// principal components built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

#include "chronology/linalg.h"
#include "chronology/pca.h"
#include "driver/groupstats.h"
#include "plots/bsplt.h"
#include "plots/recording.h"
#include "series/test_dir.h"

namespace tovrin {
namespace {

using Matrix = std::vector<float>;  // column-major, ld = n

TEST(Htdql, SmallCases) {
  ScriptConsole con;
  // n = 1: the element, eigenvector 1
  Matrix one{2.5f};
  float d[3], e[3];
  ASSERT_TRUE(htdql(1, 1, d, e, one.data(), con));
  EXPECT_EQ(d[0], 2.5f);
  EXPECT_EQ(one[0], 1.0f);
  // diagonal 1, 3, 2: eigenvalues 3, 2, 1 with permuted unit vectors
  Matrix diag{1, 0, 0, 0, 3, 0, 0, 0, 2};
  ASSERT_TRUE(htdql(3, 3, d, e, diag.data(), con));
  EXPECT_FLOAT_EQ(d[0], 3.0f);
  EXPECT_FLOAT_EQ(d[1], 2.0f);
  EXPECT_FLOAT_EQ(d[2], 1.0f);
  EXPECT_FLOAT_EQ(std::fabs(diag[0 * 3 + 1]), 1.0f);
  EXPECT_FLOAT_EQ(std::fabs(diag[1 * 3 + 2]), 1.0f);
  EXPECT_FLOAT_EQ(std::fabs(diag[2 * 3 + 0]), 1.0f);
  // [[1, r], [r, 1]]: 1 + |r| and 1 - |r| (closed form)
  for (float r : {0.6f, -0.3f, 0.0f}) {
    Matrix m{1.0f, r, r, 1.0f};
    ASSERT_TRUE(htdql(2, 2, d, e, m.data(), con));
    EXPECT_NEAR(d[0], 1.0f + std::fabs(r), 1e-6) << r;
    EXPECT_NEAR(d[1], 1.0f - std::fabs(r), 1e-6) << r;
  }
}

// Equal eigenvalues: among equal largest values the one of the highest index
// comes first. diag(3, 1, 3) has eigenvalues 3 (e3), 3 (e1), 1 (e2): place 1
// takes index 3, then place 2 the 3 moved to index 3 by the swap (by hand).
TEST(Htdql, EqualEigenvaluesTakeTheHighestIndexFirst) {
  ScriptConsole con;
  Matrix a{3, 0, 0, 0, 1, 0, 0, 0, 3};
  float d[3], e[3];
  ASSERT_TRUE(htdql(3, 3, d, e, a.data(), con));
  EXPECT_EQ((std::vector<float>{d[0], d[1], d[2]}), (std::vector<float>{3, 3, 1}));
  EXPECT_EQ(a, (Matrix{0, 0, 1, 1, 0, 0, 0, 1, 0}));
}

// Random correlation matrices up to 200 x 200: E'E = I, R E = E Lambda, the
// trace equals the sum of the eigenvalues, and the order is descending.
TEST(Htdql, RandomCorrelationMatrices) {
  ScriptConsole con;
  std::mt19937 g(99);
  for (int n : {3, 17, 60, 200}) {
    const int W = n + 30;
    std::vector<double> x(std::size_t(n * W));
    for (auto& v : x) v = double(g() % 10000) / 10000.0;
    for (int i = 1; i < n; ++i)  // some common signal
      for (int t = 0; t < W; ++t) x[std::size_t(i * W + t)] += 0.5 * x[std::size_t(t)];
    Matrix r(std::size_t(n * n));
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        double ma = 0, mb = 0;
        for (int t = 0; t < W; ++t) ma += x[std::size_t(a * W + t)], mb += x[std::size_t(b * W + t)];
        ma /= W, mb /= W;
        double sab = 0, saa = 0, sbb = 0;
        for (int t = 0; t < W; ++t) {
          const double da = x[std::size_t(a * W + t)] - ma, db = x[std::size_t(b * W + t)] - mb;
          sab += da * db, saa += da * da, sbb += db * db;
        }
        r[std::size_t(b * n + a)] = float(sab / std::sqrt(saa * sbb));
      }
    Matrix e = r;
    std::vector<float> d(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    ASSERT_TRUE(htdql(n, n, d.data(), w.data(), e.data(), con));
    double trace = 0;
    for (float v : d) trace += v;
    EXPECT_NEAR(trace, n, 1e-3 * n) << n;
    for (int j = 0; j + 1 < n; ++j) EXPECT_GE(d[std::size_t(j)], d[std::size_t(j + 1)]);
    const double tol = 2e-4 * std::sqrt(double(n));
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        double dot = 0, re = 0;
        for (int i = 0; i < n; ++i) {
          dot += double(e[std::size_t(a * n + i)]) * e[std::size_t(b * n + i)];
          re += double(r[std::size_t(i * n + a)]) * e[std::size_t(b * n + i)];
        }
        ASSERT_NEAR(dot, a == b ? 1.0 : 0.0, tol) << n << " " << a << " " << b;
        ASSERT_NEAR(re, double(e[std::size_t(b * n + a)]) * d[std::size_t(b)], tol * (1 + std::fabs(d[0]))) << n;
      }
  }
}

TEST(Varimax, TurnedSimpleStructureComesBack) {
  // 0.8 [[1,0],[1,0],[0,1],[0,1]] turned by 30 degrees: varimax turns it back
  const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
  Matrix a(8);
  const float base[4][2] = {{0.8f, 0}, {0.8f, 0}, {0, 0.8f}, {0, 0.8f}};
  for (int i = 0; i < 4; ++i) {
    a[std::size_t(i)] = base[i][0] * c - base[i][1] * s;
    a[std::size_t(4 + i)] = base[i][0] * s + base[i][1] * c;
  }
  Matrix b(8), t(8);  // the transform has the leading dimension 4 too
  float frac[2], h[4];
  ASSERT_TRUE(varimax(a.data(), 4, 2, b.data(), t.data(), frac, h, 4));
  gmas(b.data(), 4, 2, 4, nullptr);
  // each factor: two loadings of 0.8, so 2 * 0.64 / 4 = 0.32 (by hand)
  EXPECT_NEAR(frac[0], 0.32f, 1e-5);
  EXPECT_NEAR(frac[1], 0.32f, 1e-5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::max(std::fabs(b[std::size_t(i)]), std::fabs(b[std::size_t(4 + i)])), 0.8f, 1e-5);
    EXPECT_NEAR(std::min(std::fabs(b[std::size_t(i)]), std::fabs(b[std::size_t(4 + i)])), 0.0f, 1e-5);
  }
}

TEST(Varimax, OneFactorAndSimpleStructureAreNotRotated) {
  Matrix a{0.5f, -0.7f, 0.3f};
  Matrix b(3), t(1);
  float frac[1], h[3];
  ASSERT_TRUE(varimax(a.data(), 3, 1, b.data(), t.data(), frac, h, 3));
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(b[std::size_t(i)], a[std::size_t(i)]);
  EXPECT_NEAR(frac[0], (0.25f + 0.49f + 0.09f) / 3.0f, 1e-6);
  Matrix simple{0.9f, 0.0f, 0.0f, 0.6f}, b2(4), t2(4);
  float f2[2], h2[2];
  ASSERT_TRUE(varimax(simple.data(), 2, 2, b2.data(), t2.data(), f2, h2, 2));
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b2[std::size_t(i)], simple[std::size_t(i)]);
  EXPECT_EQ(t2[0], 1.0f);
  EXPECT_EQ(t2[1], 0.0f);
  // a row of zeros keeps its loadings
  Matrix z{0.0f, 0.8f, 0.0f, 0.3f}, bz(4), tz(4);
  float fz[2], hz[2];
  ASSERT_TRUE(varimax(z.data(), 2, 2, bz.data(), tz.data(), fz, hz, 2));
  EXPECT_EQ(bz[0], 0.0f);
  EXPECT_EQ(bz[2], 0.0f);
}

TEST(Gmas, ColumnSigns) {
  Matrix a{-0.9f, 0.1f, 0.5f, -0.5f, 0.0f, 0.0f};
  int32_t sign[3];
  gmas(a.data(), 2, 3, 2, sign);
  EXPECT_EQ(sign[0], -1);
  EXPECT_EQ(a[0], 0.9f);
  EXPECT_EQ(a[1], -0.1f);
  EXPECT_EQ(sign[1], 1);  // equal sums: unchanged
  EXPECT_EQ(a[2], 0.5f);
  EXPECT_EQ(sign[2], 1);  // zeros
}

TEST(Crout, InverseDeterminantAndStatus) {
  ScriptConsole con;
  float det = 0;
  // [[4, 7], [2, 6]]: inverse [[0.6, -0.7], [-0.2, 0.4]], determinant 10 (by hand)
  Matrix a{4, 2, 7, 6};
  ASSERT_EQ(crout(a.data(), 2, det, 2, con), 0);
  EXPECT_NEAR(det, 10.0f, 1e-5);
  const float inv[4] = {0.6f, -0.2f, -0.7f, 0.4f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[std::size_t(i)], inv[i], 1e-6);
  // ((0, 1), (1, 0)): itself, determinant -1
  Matrix p{0, 1, 1, 0};
  ASSERT_EQ(crout(p.data(), 2, det, 2, con), 0);
  EXPECT_EQ(det, -1.0f);
  EXPECT_EQ(p, (Matrix{0, 1, 1, 0}));
  // Hilbert 4 x 4: determinant 1/6048000 (closed form)
  Matrix h(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) h[std::size_t(j * 4 + i)] = 1.0f / float(i + j + 1);
  ASSERT_EQ(crout(h.data(), 4, det, 4, con), 0);
  EXPECT_NEAR(det, 1.0 / 6048000.0, 1e-3 / 6048000.0 * 50);
  // order 501: status 1, nothing changed; a zero row and a singular matrix: status 2
  Matrix big(501 * 501, 1.0f);
  det = 7.0f;
  EXPECT_EQ(crout(big.data(), 501, det, 501, con), 1);
  EXPECT_EQ(det, 7.0f);
  Matrix zero_row{1, 0, 2, 0};
  EXPECT_EQ(crout(zero_row.data(), 2, det, 2, con), 2);
  EXPECT_EQ(zero_row, (Matrix{1, 0, 2, 0}));
  Matrix singular{1, 2, 3, 2, 4, 6, 1, 0, 1};  // column 2 = 2 x column 1
  EXPECT_EQ(crout(singular.data(), 3, det, 3, con), 2);
  EXPECT_EQ(det, 7.0f);
  EXPECT_NE(con.output().find("*** singular matrix in crout ***"), std::string::npos);
  // after a singular matrix a regular one inverts
  Matrix again{4, 2, 7, 6};
  EXPECT_EQ(crout(again.data(), 2, det, 2, con), 0);
}

TEST(Pca, BrokenStick) {
  // m = 4: 1 + 1/2 + 1/3 + 1/4, 1/2 + 1/3 + 1/4, 1/3 + 1/4, 1/4
  const auto b = broken_stick(4);
  EXPECT_NEAR(b[0], 2.0833f, 1e-4);
  EXPECT_NEAR(b[1], 1.0833f, 1e-4);
  EXPECT_NEAR(b[2], 0.5833f, 1e-4);
  EXPECT_NEAR(b[3], 0.25f, 1e-6);
}

TEST(Pca, ComponentChoiceDialogue) {
  struct Case {
    std::vector<std::string> answers;
    int32_t k;
  };
  // m = 6, broken stick 2, Kaiser 3
  const Case cases[] = {
      {{""}, 2}, {{"b"}, 2}, {{}, 2}, {{"K"}, 3}, {{"e", "4"}, 4}, {{"E", "7", "E", "0"}, 0},
      {{"e", "x", "k"}, 3}, {{"r", "B"}, 2}, {{"z", "k"}, 3}, {{"e"}, 0},
  };
  for (const Case& c : cases) {
    ScriptConsole con(c.answers);
    EXPECT_EQ(choose_components(con, 3, 6, 2, 3), c.k) << c.answers.size();
    EXPECT_EQ(con.remaining(), 0u);
  }
  ScriptConsole con({"r", "b"});
  choose_components(con, 1, 6, 2, 3);
  const std::string out = con.output();
  EXPECT_NE(out.find("  Raw Measurements common period principal components."), std::string::npos);
  EXPECT_NE(out.find(" <B>roken-Stick Method - Number of Eigenvalues > B-S     2"), std::string::npos);
  EXPECT_NE(out.find(" [K]aiser-Guttman Rule - Number of Eigenvalues > 1 =     3"), std::string::npos);
}

class PcaRun : public testing::TempDirTest {
 protected:
  // A common period from the values of each series (x[i], W years each):
  // standardised values and their correlations, worked out here in 64 bits.
  static CommonPeriod common_period(const std::vector<std::vector<float>>& x) {
    CommonPeriod cp;
    const int p = int(x.size()), W = int(x[0].size());
    cp.first = 1901, cp.last = 1900 + W, cp.years = W, cp.m = p;
    for (int i = 0; i < p; ++i) {
      Ident id;
      id.set("S" + std::to_string(i));
      cp.idents.push_back(id);
      double mean = 0, ss = 0;
      for (float v : x[std::size_t(i)]) mean += v;
      mean /= W;
      for (float v : x[std::size_t(i)]) ss += (v - mean) * (v - mean);
      for (float v : x[std::size_t(i)]) cp.z.push_back(float((v - mean) / std::sqrt(ss / (W - 1))));
    }
    cp.r.assign(std::size_t(p * p), 0.0f);
    cp.ok.assign(std::size_t(p * p), 1);
    for (int a = 0; a < p; ++a)
      for (int b = a + 1; b < p; ++b) {
        double s = 0;
        for (int t = 0; t < W; ++t) s += double(cp.z[std::size_t(a * W + t)]) * cp.z[std::size_t(b * W + t)];
        cp.r[std::size_t(a * p + b)] = float(s / (W - 1));
      }
    return cp;
  }

  // A synthetic site: two groups of four series sharing two signals, over 80 years.
  static CommonPeriod two_groups() {
    const int p = 8, W = 80;
    std::mt19937 g(17);
    auto u = [&] { return float(g() % 10000) / 10000.0f - 0.5f; };
    std::vector<float> s1(W), s2(W);
    for (int t = 0; t < W; ++t) s1[std::size_t(t)] = u(), s2[std::size_t(t)] = u();
    std::vector<std::vector<float>> x(p, std::vector<float>(W));
    for (int i = 0; i < p; ++i)
      for (int t = 0; t < W; ++t) x[std::size_t(i)][std::size_t(t)] = (i < 4 ? s1 : s2)[std::size_t(t)] + 0.6f * u();
    return common_period(x);
  }

  // p series over W years driven by k orthogonal signals (centred, sum of
  // squares W - 1) with random unit-length loading rows: correlations L L'
  // of rank k, standardised values F L'.
  static CommonPeriod factor_site(int p, int k, int W, unsigned seed) {
    std::mt19937 g(seed);
    std::vector<double> L(std::size_t(p * k)), F(std::size_t(W * k));
    for (auto& v : L) v = double(int(g() % 2001) - 1000) / 1000.0;
    for (int i = 0; i < p; ++i) {
      double s = 0;
      for (int j = 0; j < k; ++j) s += L[std::size_t(i * k + j)] * L[std::size_t(i * k + j)];
      for (int j = 0; j < k; ++j) L[std::size_t(i * k + j)] /= std::sqrt(s);
    }
    for (int j = 0; j < k; ++j) {  // Gram-Schmidt on centred random columns
      double* f = &F[std::size_t(j * W)];
      double m = 0;
      for (int t = 0; t < W; ++t) m += f[t] = double(g() % 10000) / 10000.0;
      for (int t = 0; t < W; ++t) f[t] -= m / W;
      for (int l = 0; l < j; ++l) {
        const double* e = &F[std::size_t(l * W)];
        double d = 0;
        for (int t = 0; t < W; ++t) d += f[t] * e[t];
        for (int t = 0; t < W; ++t) f[t] -= d / (W - 1) * e[t];
      }
      double ss = 0;
      for (int t = 0; t < W; ++t) ss += f[t] * f[t];
      for (int t = 0; t < W; ++t) f[t] *= std::sqrt((W - 1) / ss);
    }
    CommonPeriod cp;
    cp.first = 1901, cp.last = 1900 + W, cp.years = W, cp.m = p;
    for (int i = 0; i < p; ++i) {
      Ident id;
      id.set("S" + std::to_string(i));
      cp.idents.push_back(id);
      for (int t = 0; t < W; ++t) {
        double z = 0;
        for (int j = 0; j < k; ++j) z += F[std::size_t(j * W + t)] * L[std::size_t(i * k + j)];
        cp.z.push_back(float(z));
      }
    }
    cp.r.assign(std::size_t(p * p), 0.0f);
    cp.ok.assign(std::size_t(p * p), 1);
    for (int a = 0; a < p; ++a)
      for (int b = a + 1; b < p; ++b) {
        double c = 0;
        for (int j = 0; j < k; ++j) c += L[std::size_t(a * k + j)] * L[std::size_t(b * k + j)];
        cp.r[std::size_t(a * p + b)] = float(c);
      }
    return cp;
  }

  // Whether varimax converges on the first k loadings of the site, formed as
  // the principal components form them.
  static bool rotation_converges(const CommonPeriod& cp, int k) {
    const int p = cp.m;
    std::vector<float> e(std::size_t(p * p)), d(static_cast<std::size_t>(p)), w(static_cast<std::size_t>(p));
    for (int a = 0; a < p; ++a) {
      e[std::size_t(a * p + a)] = 1.0f;
      for (int b = a + 1; b < p; ++b) e[std::size_t(a * p + b)] = e[std::size_t(b * p + a)] = cp.at(a, b);
    }
    ScriptConsole con;
    if (!htdql(p, p, d.data(), w.data(), e.data(), con)) return true;
    gmas(e.data(), p, p, p, nullptr);
    std::vector<float> a(std::size_t(p * k)), b(std::size_t(p * k)), t(std::size_t(p * k)), f(static_cast<std::size_t>(k)),
        h(static_cast<std::size_t>(p));
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < p; ++i) a[std::size_t(j * p + i)] = e[std::size_t(j * p + i)] * std::sqrt(d[std::size_t(j)]);
    return varimax(a.data(), p, k, b.data(), t.data(), f.data(), h.data(), p);
  }

  static constexpr const char* kFiles[4] = {"site_pcloads_det.txt", "site_pcscores_det.txt", "site_vfloads_det.txt",
                                            "site_vfscores_det.txt"};
};

// One drawn page of the recording device: its title and its lines.
struct DrawnPage {
  std::string title;
  std::vector<std::string> captions;
  std::vector<std::vector<float>> lines;  // y values
};
std::vector<DrawnPage> drawn_pages(const RecordingDevice& dev) {
  std::vector<DrawnPage> pages;
  for (const PlotCall& c : dev.calls()) {
    if (c.name == "init") pages.emplace_back();
    if (pages.empty()) continue;
    if (c.name == "mtex" && pages.back().title.empty()) pages.back().title = c.texts[1];
    if (c.name == "lab") pages.back().captions.push_back(c.texts[1]);
    if (c.name == "line") pages.back().lines.push_back(c.arrays[1]);
  }
  return pages;
}

TEST_F(PcaRun, ScoresAreUncorrelatedWithTheEigenvaluesAsVariances) {
  const int p = 8, W = 80;
  const CommonPeriod cp = two_groups();
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  const PcaResult r = pca(cp, 3, 0, "site", units_, kReportUnit, {});
  units_.close(kReportUnit);
  ASSERT_EQ(r.m, p);
  ASSERT_GE(r.k, 1);
  auto cov = [&](const std::vector<float>& s, int a, int b) {
    double c = 0;
    for (int t = 0; t < W; ++t) c += double(s[std::size_t(a * W + t)]) * s[std::size_t(b * W + t)];
    return c / (W - 1);
  };
  for (int a = 0; a < p; ++a)
    for (int b = 0; b < p; ++b)
      EXPECT_NEAR(cov(r.scores, a, b), a == b ? r.eigenvalues[std::size_t(a)] : 0.0, 2e-4) << a << " " << b;
  // varimax scores: uncorrelated with unit variance; the fractions keep the total
  double kept = 0, turned = 0;
  for (int j = 0; j < r.k; ++j) kept += r.eigenvalues[std::size_t(j)] / p, turned += r.fractions[std::size_t(j)];
  EXPECT_NEAR(turned, kept, 1e-5);
  ASSERT_FALSE(r.vscores.empty());
  for (int a = 0; a < r.k; ++a)
    for (int b = 0; b < r.k; ++b) EXPECT_NEAR(cov(r.vscores, a, b), a == b ? 1.0 : 0.0, 2e-4);
  for (const char* f : {"site_pcloads_det.txt", "site_pcscores_det.txt", "site_vfloads_det.txt", "site_vfscores_det.txt"})
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// p series over W years: m = the smaller of p and W components in the
// result, the report and the files, with the broken-stick values summed up to
// m. The first, b1 = 1 + 1/2 + ... + 1/m, is summed here in 64 bits (closed
// form): H(11) = 3.0199, H(5) = 2.2833, H(3) = 1.8333. With W <= p the
// centred values have rank W - 1 at most, so the last component has an
// eigenvalue of 0 up to rounding; it stays with the others.
TEST_F(PcaRun, ComponentsOfShortAndLongPeriods) {
  struct Case {
    int p, W;
    const char* stick;  // the report's first broken-stick value, f6.3
  };
  const Case cases[] = {{29, 11, " 3.020"}, {5, 5, " 2.283"}, {3, 50, " 1.833"}};
  std::mt19937 g(23);
  for (const Case& c : cases) {
    const int m = std::min(c.p, c.W);
    std::vector<std::vector<float>> x(std::size_t(c.p), std::vector<float>(std::size_t(c.W)));
    for (auto& v : x)
      for (auto& e : v) e = float(g() % 1000) / 1000.0f;
    const CommonPeriod cp = common_period(x);
    const std::string base = "p" + std::to_string(c.p) + "w" + std::to_string(c.W);
    ASSERT_TRUE(units_.create_fresh(kReportUnit, base + "_out.txt"));
    const PcaResult r = pca(cp, 1, 0, base, units_, kReportUnit, {});
    units_.close(kReportUnit);
    const std::string& at = base;
    ASSERT_EQ(r.m, m) << at;
    ASSERT_EQ(r.eigenvalues.size(), std::size_t(m)) << at;
    ASSERT_EQ(r.stick.size(), std::size_t(m)) << at;
    double harmonic = 0;
    for (int i = 1; i <= m; ++i) harmonic += 1.0 / i;
    EXPECT_NEAR(r.stick[0], harmonic, 1e-5) << at;
    EXPECT_NEAR(r.stick[std::size_t(m - 1)], 1.0 / m, 1e-7) << at;
    ASSERT_EQ(r.scores.size(), std::size_t(c.W * m)) << at;
    for (float v : r.scores) ASSERT_TRUE(std::isfinite(v)) << at;

    // the report: min(10, m) values a row, the first broken-stick value
    const std::string report = slurp(base + "_out.txt");
    const std::size_t stick = report.find(" brokn stck:");
    ASSERT_NE(stick, std::string::npos) << report;
    EXPECT_EQ(report.substr(stick + 12, 6), c.stick) << at;
    const std::size_t eval = report.find(" eigenvalue:");
    ASSERT_NE(eval, std::string::npos) << report;
    const std::string row = report.substr(eval, report.find('\n', eval) - eval);
    EXPECT_EQ(row.size(), 12 + 6 + 7 * std::size_t(std::min(10, m) - 1)) << row;
    EXPECT_EQ(report.find("left out"), std::string::npos) << report;

    // the files: m values in each statistics row, component numbers 1 to m,
    // one row per series and per year
    auto fields = [](const std::string& line, std::size_t skip) {
      std::istringstream in(line.substr(skip));
      std::vector<std::string> v;
      for (std::string f; in >> f;) v.push_back(f);
      return v;
    };
    const auto loads = lines_of(base + "_pcloads_raw.txt");
    ASSERT_EQ(loads.size(), std::size_t(6 + c.p)) << at;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(fields(loads[std::size_t(k)], 11).size(), std::size_t(m)) << loads[std::size_t(k)];
    EXPECT_EQ(fields(loads[4], 11)[0], std::string(c.stick).substr(1)) << at;
    const auto numbers = fields(loads[5], 14);
    ASSERT_EQ(numbers.size(), std::size_t(m)) << loads[5];
    EXPECT_EQ(numbers.back(), std::to_string(m)) << loads[5];
    EXPECT_EQ(fields(loads[6], 10).size(), std::size_t(m)) << loads[6];
    const auto scores = lines_of(base + "_pcscores_raw.txt");
    ASSERT_EQ(scores.size(), std::size_t(1 + c.W)) << at;
    EXPECT_EQ(fields(scores[0], 9).size(), std::size_t(m)) << scores[0];
    EXPECT_EQ(fields(scores[1], 6).size(), std::size_t(m)) << scores[1];
  }
}

// With summary plots (blank answers: the broken-stick count at the choice,
// then "continue" at every plot menu) the score pages are drawn, and the files
// and the report are those of a run without plots. A principal-component
// page shows the scores over the square roots of their eigenvalues (unit
// variance, mean 0), captioned with the eigenvalue as a percent of the 8
// components; a varimax page shows the varimax scores as written, captioned
// with the factor's fraction of the variance as a percent.
TEST_F(PcaRun, ScorePagesLeaveTheFilesAsTheyAre) {
  const CommonPeriod cp = two_groups();
  const int W = 80;
  auto outputs = [&] {
    std::string all = slurp("out.txt");
    for (const char* f : kFiles) all += slurp(f);
    return all;
  };
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  const PcaResult plain = pca(cp, 3, 0, "site", units_, kReportUnit, {});
  units_.close(kReportUnit);
  const std::string without = outputs();

  // the same again in a run of its own, with plots
  ScriptConsole con(std::vector<std::string>(30, ""));
  Units units(con);
  auto dev = std::make_shared<RecordingDevice>("xwin");
  units.attach_plot_device(dev);
  ASSERT_TRUE(units.create_fresh(kReportUnit, "out.txt"));
  const PcaResult r = pca(cp, 3, 2, "site", units, kReportUnit, pca_plots("site", units));
  units.close_all();
  EXPECT_EQ(outputs(), without);
  ASSERT_EQ(r.k, plain.k);
  ASSERT_GE(r.k, 1);
  ASSERT_LE(r.k, 4);  // one page of each kind

  std::vector<DrawnPage> pc, vf;
  for (const DrawnPage& page : drawn_pages(*dev)) {
    if (page.title == "         site detrended indices common period pc scores") pc.push_back(page);
    if (page.title == "         site detrended indices common period varimax scores") vf.push_back(page);
  }
  ASSERT_EQ(pc.size(), 1u);
  ASSERT_EQ(vf.size(), 1u);
  ASSERT_EQ(pc[0].lines.size(), std::size_t(2 * r.k));  // a series and its mean per component
  ASSERT_EQ(vf[0].lines.size(), std::size_t(2 * r.k));
  char want[32];
  for (int j = 0; j < r.k; ++j) {
    const auto& y = pc[0].lines[std::size_t(2 * j)];
    double mean = 0, ss = 0;
    for (float v : y) mean += v;
    mean /= W;
    for (float v : y) ss += (v - mean) * (v - mean);
    EXPECT_NEAR(mean, 0.0, 1e-5) << j;
    EXPECT_NEAR(ss / (W - 1), 1.0, 1e-4) << j;
    EXPECT_NEAR(pc[0].lines[std::size_t(2 * j + 1)][0], mean, 1e-6) << j;
    std::snprintf(want, sizeof want, "PC_%d %5.2f %%", j + 1, double(r.eigenvalues[std::size_t(j)]) / 8 * 100);
    EXPECT_EQ(pc[0].captions[std::size_t(j)], want);
    for (int t = 0; t < W; ++t)
      EXPECT_EQ(vf[0].lines[std::size_t(2 * j)][std::size_t(t)], r.vscores[std::size_t(j * W + t)]) << j << " " << t;
    std::snprintf(want, sizeof want, "VF_%d %5.2f %%", j + 1, double(r.fractions[std::size_t(j)]) * 100);
    EXPECT_EQ(vf[0].captions[std::size_t(j)], want);
  }
}

// "no more plots" at the first page after the choice (5 components: two
// pages to a group): the other page of that group is still drawn, and no
// later group is. "c" first, for a plot menu that may come before the choice.
TEST_F(PcaRun, NoMorePlotsEndsThePlotsAfterTheGroup) {
  const CommonPeriod cp = two_groups();
  auto dev = std::make_shared<RecordingDevice>("xwin");
  units_.attach_plot_device(dev);
  for (const char* a : {"c", "e", "5", "n", "c", "c", "c", "c"}) con_.add(a);
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  const PcaResult r = pca(cp, 3, 2, "site", units_, kReportUnit, pca_plots("site", units_));
  units_.close(kReportUnit);
  ASSERT_EQ(r.k, 5);
  const auto pages = drawn_pages(*dev);
  ASSERT_GE(pages.size(), 2u);
  const std::string& group = pages[pages.size() - 2].title;
  EXPECT_EQ(pages.back().title, group);
  EXPECT_NE(group.find("detrended indices common period"), std::string::npos) << group;
  for (const DrawnPage& page : pages) EXPECT_EQ(page.title.find("varimax"), std::string::npos) << page.title;
  EXPECT_EQ(con_.remaining(), 3u);  // two menus after the choice
}

// A rotation that has not converged after 30 evaluations is said in the
// report and on the console, and its rotated loadings are used: the varimax
// files are written and the factors keep the variance of the components
// rotated. The site is the first of a few synthetic ones (90 series of 30
// random factors) whose rotation needs more evaluations; the answers choose
// 30 components ("c" first, for a plot menu that may come before the choice)
// and then end, so no more plots are drawn.
TEST_F(PcaRun, RotationNotConvergedIsSaidAndItsLoadingsUsed) {
  const int p = 90, k = 30, W = 100;
  CommonPeriod cp;
  unsigned seed = 1;
  for (; seed <= 400; ++seed) {
    cp = factor_site(p, k, W, seed);
    if (!rotation_converges(cp, k)) break;
  }
  ASSERT_LE(seed, 400u) << "no synthetic site needs more than 30 evaluations";
  units_.attach_plot_device(std::make_shared<RecordingDevice>("xwin"));
  for (const char* a : {"c", "e", "30"}) con_.add(a);
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  const PcaResult r = pca(cp, 3, 2, "site", units_, kReportUnit, pca_plots("site", units_));
  units_.close(kReportUnit);
  EXPECT_FALSE(r.rotated_converged);
  ASSERT_EQ(r.k, k);
  const std::string warning = "*** varimax rotation not converged after 30 evaluations: the last rotation is used ***";
  const std::string report = slurp("out.txt");
  EXPECT_NE(report.find("\n         " + warning + "\n"), std::string::npos) << report;
  EXPECT_NE(con_.output().find("\n " + warning + "\n"), std::string::npos);
  EXPECT_LT(report.find(warning), report.find("% variance:", report.find("vf #1")));
  for (const char* f : kFiles) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  // rotation keeps the total: the factors' fractions add up to the rotated
  // components' eigenvalues over p
  double kept = 0, turned = 0;
  for (int j = 0; j < k; ++j) kept += r.eigenvalues[std::size_t(j)] / p, turned += r.fractions[std::size_t(j)];
  EXPECT_NEAR(turned, kept, 1e-4);
  ASSERT_EQ(r.vscores.size(), std::size_t(W * k));
  for (float v : r.vscores) ASSERT_TRUE(std::isfinite(v));
}

// The plots of pca on the recording device, for series of equal correlation
// 0.5 over 50 years (their values matter only for the scores): p = 2 gives
// the eigenvalues 1.5 and 0.5 with the eigenvectors (1, 1)/sqrt 2 and
// (1, -1)/sqrt 2; p = 6 gives 1 + 5 x 0.5 = 3.5 and five times 0.5.
class PcaPlots : public PcaRun {
 protected:
  void SetUp() override {
    PcaRun::SetUp();
    units_.attach_plot_device(dev_);
  }
  static CommonPeriod equal_correlations(int p) {
    CommonPeriod cp;
    cp.first = 1901, cp.last = 1950, cp.years = 50, cp.m = p;
    for (int i = 0; i < p; ++i) {
      Ident id;
      id.set("S" + std::to_string(i));
      cp.idents.push_back(id);
      for (int t = 0; t < 50; ++t) cp.z.push_back(std::sin(float(t * (i + 1))));
    }
    cp.r.assign(std::size_t(p * p), 0.5f);
    cp.ok.assign(std::size_t(p * p), 1);
    return cp;
  }
  PcaResult run(int p, const std::vector<std::string>& answers, const std::string& base = "site") {
    for (const auto& a : answers) con_.add(a);
    const CommonPeriod cp = equal_correlations(p);
    EXPECT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
    const PcaResult r = pca(cp, 1, 3, base, units_, kReportUnit, pca_plots(base, units_));
    units_.close(kReportUnit);
    return r;
  }
  // The captions of the loadings panels.
  std::vector<std::string> captions() const {
    std::vector<std::string> v;
    for (const auto& c : dev_->of("lab"))
      if (c.texts[1] == "loadings") v.push_back(c.texts[2]);
    return v;
  }
  // The bar heights of panel k (0-based) of the page drawn as page `page`
  // (0-based, counting every init), n bars a panel.
  std::vector<float> bars(int page, int k, int n) const {
    std::vector<float> v;
    int pages = -1, fills = 0;
    for (const PlotCall& c : dev_->calls()) {
      if (c.name == "init") ++pages, fills = 0;
      if (c.name == "fill" && pages == page && fills++ / n == k) v.push_back(c.arrays[1][1]);
    }
    return v;
  }
  std::shared_ptr<RecordingDevice> dev_ = std::make_shared<RecordingDevice>("xwin");
};

// Two series, all components rotated ("e", 2): the trace from 0 to 1.5 + 5;
// the loadings page with 1.5/2 and 0.5/2 of the variance and the unit
// eigenvectors as bars; the varimax page with half the variance per factor
// and the loadings of the rows at +-30 degrees turned to 15 and 75 degrees
// (the varimax optimum for two rows 60 degrees apart): cos 75 = 0.2588 and
// cos 15 = 0.9659 in each column.
TEST_F(PcaPlots, TraceAndLoadingsChartsOfTwoSeries) {
  const PcaResult r = run(2, {"c", "e", "2", "c", "c", "c", "c"});
  ASSERT_EQ(r.k, 2);
  const auto env = dev_->of("env");
  ASSERT_EQ(env.size(), 1u);
  EXPECT_NEAR(env[0].nums[3], 6.5, 1e-5);
  const auto poin = dev_->of("poin");
  ASSERT_EQ(poin.size(), 2u);
  EXPECT_NEAR(poin[1].arrays[1][0], 1.5f, 1e-5);
  EXPECT_NEAR(poin[1].arrays[1][1], 0.5f, 1e-5);
  EXPECT_EQ(poin[0].arrays[1], (std::vector<float>{1.5f, 0.5f}));  // 1 + 1/2, 1/2
  EXPECT_EQ(captions(), (std::vector<std::string>{"PC_1 75.00 %", "PC_2 25.00 %", "VF_1 50.00 %", "VF_2 50.00 %"}));
  // the pages: the trace, loadings, scores, varimax loadings, varimax scores
  const auto pages = drawn_pages(*dev_);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[1].title, " raw measurements common period principal components");
  EXPECT_EQ(pages[3].title, " raw measurements common period varimax factors");
  const float h = std::sqrt(0.5f);
  for (float v : bars(1, 0, 2)) EXPECT_NEAR(v, h, 1e-5);
  const auto second = bars(1, 1, 2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NEAR(std::fabs(second[0]), h, 1e-5);
  EXPECT_NEAR(second[0] + second[1], 0.0f, 1e-5);
  for (int k = 0; k < 2; ++k) {
    auto v = bars(3, k, 2);
    ASSERT_EQ(v.size(), 2u);
    for (float& x : v) x = std::fabs(x);
    std::sort(v.begin(), v.end());
    EXPECT_NEAR(v[0], std::cos(75.0 * std::numbers::pi / 180.0), 1e-3);
    EXPECT_NEAR(v[1], std::cos(15.0 * std::numbers::pi / 180.0), 1e-3);
  }
}

// Six components rotated: two loadings pages (3.5/6 = 58.33 %, 0.5/6 =
// 8.33 %). "n" at the first page still draws the second, and then no
// further plots come (score plots, varimax charts). End of input at the
// first page ends the group there.
TEST_F(PcaPlots, NoMorePlotsAfterTheLoadingsGroup) {
  const PcaResult r = run(6, {"c", "e", "6", "n", "c"});
  ASSERT_EQ(r.k, 6);
  EXPECT_EQ(captions(), (std::vector<std::string>{"PC_1 58.33 %", "PC_2  8.33 %", "PC_3  8.33 %", "PC_4  8.33 %",
                                                  "PC_5  8.33 %", "PC_6  8.33 %"}));
  EXPECT_EQ(dev_->pages(), 3);
  EXPECT_EQ(con_.output().find("not available"), std::string::npos) << con_.output();
  EXPECT_EQ(con_.remaining(), 0u);
  dev_->clear();
  run(6, {"c", "e", "6"}, "again");
  EXPECT_EQ(dev_->pages(), 2);  // the trace and the first page
}

// End of input at the trace: no more plots; the dialogue takes the broken
// stick (1 here: 1.5 - 0.3 does not pass 1.5) and no chart follows.
TEST_F(PcaPlots, EndOfInputAtTheTrace) {
  const PcaResult r = run(2, {});
  EXPECT_EQ(r.k, 1);
  EXPECT_EQ(dev_->pages(), 1);
  EXPECT_EQ(con_.output().find("not available"), std::string::npos) << con_.output();
}

// "n" at the trace only ends it: the charts still come. One factor is not
// turned: its fraction is (0.866^2 + 0.866^2) / 2 = 0.75, as the component's.
TEST_F(PcaPlots, NoAtTheTraceOnlyEndsIt) {
  run(2, {"n", "b", "c", "c", "c", "c"});
  EXPECT_EQ(dev_->pages(), 5);
  EXPECT_EQ(captions(), (std::vector<std::string>{"PC_1 75.00 %", "VF_1 75.00 %"}));
}

// A correlation matrix with an eigenvalue below 0, as rounding can leave the
// last component of a period no longer than the number of series: r12 = r13
// = 0.6 and r23 = -0.6 give 1.6, 1.6 and -0.2 (by hand: (0, 1, -1) has
// 1 + r; on the plane of (1, 0, 0) and (0, 1, 1) the matrix is [1, 2r; r,
// 1 - r] with 1 + r and 1 - 2r). All three rotated ("e", 3): the component
// files are those of a run without plots; the third component's standardised
// scores are drawn as 0; its loadings enter the rotation as 0, so every
// value of the report and the files is a number, and A'A, singular with that
// column, leaves no varimax scores.
TEST_F(PcaPlots, ComponentBelowZeroIsDrawnAsZero) {
  CommonPeriod cp = equal_correlations(3);
  cp.r.assign(9, 0.0f);
  cp.r[0 * 3 + 1] = 0.6f, cp.r[0 * 3 + 2] = 0.6f, cp.r[1 * 3 + 2] = -0.6f;
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "plain_out.txt"));
  const PcaResult plain = pca(cp, 1, 0, "plain", units_, kReportUnit, {});
  units_.close(kReportUnit);
  for (const char* a : {"c", "e", "3"}) con_.add(a);
  for (int i = 0; i < 12; ++i) con_.add("c");
  ASSERT_TRUE(units_.create_fresh(kReportUnit, "out.txt"));
  const PcaResult r = pca(cp, 1, 2, "site", units_, kReportUnit, pca_plots("site", units_));
  units_.close(kReportUnit);
  ASSERT_EQ(r.m, 3);
  ASSERT_EQ(r.k, 3);
  EXPECT_NEAR(r.eigenvalues[0], 1.6f, 1e-5);
  EXPECT_NEAR(r.eigenvalues[1], 1.6f, 1e-5);
  EXPECT_NEAR(r.eigenvalues[2], -0.2f, 1e-5);
  for (const char* f : {"_pcloads_raw.txt", "_pcscores_raw.txt"})
    EXPECT_EQ(slurp(std::string("site") + f), slurp(std::string("plain") + f)) << f;
  std::vector<DrawnPage> pc;
  for (const DrawnPage& page : drawn_pages(*dev_))
    if (page.title.find("common period pc scores") != std::string::npos) pc.push_back(page);
  ASSERT_EQ(pc.size(), 1u);
  ASSERT_EQ(pc[0].lines.size(), 6u);  // a series and its mean per component
  for (std::size_t l = 0; l < 4; ++l)
    for (float v : pc[0].lines[l]) ASSERT_TRUE(std::isfinite(v)) << l;
  EXPECT_EQ(pc[0].lines[4], std::vector<float>(50, 0.0f));
  EXPECT_EQ(pc[0].lines[5][0], 0.0f);
  for (float v : r.loadings) EXPECT_TRUE(std::isfinite(v));
  for (float f : r.fractions) EXPECT_TRUE(std::isfinite(f));
  EXPECT_EQ(r.fractions[2], 0.0f);
  EXPECT_TRUE(r.vscores.empty());
  EXPECT_FALSE(std::filesystem::exists("site_vfscores_raw.txt"));
  for (const char* f : {"out.txt", "site_pcloads_raw.txt", "site_pcscores_raw.txt", "site_vfloads_raw.txt"})
    EXPECT_EQ(slurp(f).find("NaN"), std::string::npos) << f;
  EXPECT_NE(con_.output().find("singular matrix in crout"), std::string::npos);
}

// Five series over five years: centred, they span four dimensions, so the
// fifth eigenvalue is 0 in exact arithmetic and comes out of the 32-bit
// decomposition a little above or below it. Whatever its sign, with all five
// rotated ("e", 5) the component is one without variance: its standardised
// scores are drawn as 0, it loads 0 in the rotation (fraction 0), and A'A,
// singular with that column, leaves no varimax scores.
TEST_F(PcaPlots, ComponentOfRoundingIsOneWithoutVariance) {
  std::mt19937 g(5);
  for (int sample = 0; sample < 12; ++sample) {
    SCOPED_TRACE("sample " + std::to_string(sample));
    std::vector<std::vector<float>> x(5, std::vector<float>(5));
    for (auto& v : x)
      for (auto& e : v) e = float(g() % 1000) / 1000.0f;
    const CommonPeriod cp = common_period(x);
    std::vector<std::string> answers{"c", "e", "5"};
    answers.resize(40, "c");
    ScriptConsole con(answers);
    Units units(con);
    auto dev = std::make_shared<RecordingDevice>("xwin");
    units.attach_plot_device(dev);
    const std::string base = "s" + std::to_string(sample);
    ASSERT_TRUE(units.create_fresh(kReportUnit, base + "_out.txt"));
    const PcaResult r = pca(cp, 1, 2, base, units, kReportUnit, pca_plots(base, units));
    units.close_all();
    ASSERT_EQ(r.k, 5);
    EXPECT_LT(std::fabs(r.eigenvalues[4]), 1e-5f);
    EXPECT_EQ(r.fractions[4], 0.0f);
    EXPECT_TRUE(r.vscores.empty());
    EXPECT_FALSE(std::filesystem::exists(base + "_vfscores_raw.txt"));
    EXPECT_NE(con.output().find("singular matrix in crout"), std::string::npos);
    // the score pages: a series and its mean per component, the fifth's all 0
    std::vector<std::vector<float>> lines;
    for (const DrawnPage& page : drawn_pages(*dev))
      if (page.title.find("common period pc scores") != std::string::npos)
        lines.insert(lines.end(), page.lines.begin(), page.lines.end());
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[8], std::vector<float>(5, 0.0f));
  }
}

// "R" draws the trace again; saves from both drawings leave one side file
// (written at the first) and no clash.
TEST_F(PcaPlots, TraceAgainAndItsSideFile) {
  run(2, {"s", "a.ps", "c", "r", "s", "b.ps", "c", "b", "c", "c"});
  EXPECT_EQ(dev_->of("env").size(), 4u);  // two drawings, each saved
  const auto lines = lines_of(eigen_side_file(1));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], " 1.00000\t        1.50000\t        1.50000");
  EXPECT_EQ(lines[3], " 2.00000\t        0.50000\t        0.50000");
  EXPECT_EQ(con_.output().find("would replace"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("b.ps"));
}

}  // namespace
}  // namespace tovrin
