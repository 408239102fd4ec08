/*
 * Fits the five-parameter growth model by the downhill simplex search. gamoeba surrounds the start
 * vector in row 1 with further vertices, evaluates each one with gamoff, runs amoeba and turns the
 * best vertex into the fitted curve. Each step, amoeba ranks the vertices and moves the worst
 * through ametry. ametry builds a trial point from the running coordinate sums and keeps it when
 * it lowers the sum of squares. The vertex matrix, its values and the sums are changed in place,
 * so the values must match their rows before amoeba starts.
 */
#include "detrend/amoeba.h"

#include <cmath>
#include <utility>
#include <vector>

#include "series/fmt.h"

namespace tovrin {

namespace {

// The search ends once the relative spread between best and worst sums of squares is below this.
constexpr float kTolerance = 1.0e-5f;
// This limits evaluations, not steps. It is checked before each step, so the final count can pass
// it by a few.
constexpr int32_t kMaxEvaluations = 2000;

struct Params {
  double a, b, c, p, d;
};

// The five model parameters from a vector in the mode's order.
template <typename T>
Params unpack(const T* v, int32_t mode) {
  // Fixed parameters take the mode's values: b = 0 and p = 0 for mode 1, and b = 1 for mode 2. Any
  // other mode reads all five.
  switch (mode) {
    case kNegExpMode:
      return {double(v[0]), 0.0, double(v[1]), 0.0, double(v[2])};
    case kGeneralExpMode:
      return {double(v[0]), 1.0, double(v[1]), double(v[2]), double(v[3])};
    default:
      return {double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4])};
  }
}

// Start simplex: vertex i (2..ndim+1) is the origin with coordinate i-1 set.
float start_vertex(int32_t mode, int32_t vertex, int32_t coord) {
  static const float kMode1[3] = {1.0f, -0.01f, 0.1f};        // a, c, d
  static const float kMode2[4] = {1.0f, -0.01f, 1.0f, 0.1f};  // a, c, p, d
  static const float kMode3[5] = {1.0f, 1.0f, -0.01f, 1.0f, 0.1f};  // a, b, c, p, d
  // For example, mode 1 and vertex 3 set only coordinate 2, to kMode1[1] = -0.01.
  if (coord != vertex - 1) return 0.0f;
  const float* t = mode == kNegExpMode ? kMode1 : mode == kGeneralExpMode ? kMode2 : kMode3;
  return t[coord - 1];
}

}  // namespace

float gamoff(const float* v, const SimplexProblem& p, Console& con) {
  static const Format kTooMany{"(/1x,'in gamoff ne > nemax: ',2i10)"};
  static const Format kNegAge{"(/1x,'in gamoff tmd ≤ 0 at xd.',2d17.10)"};
  const int32_t n = int32_t(p.y.size());
  if (n > p.capacity) {
    con.write(kTooMany, {n, p.capacity});
    con.fatal("bye.");
  }
  const Params q = unpack(v, p.mode);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double u = double(p.ages[i]) + q.p;
    if (u < 0.0) {
      con.write(kNegAge, {double(p.ages[i]), u});
      con.fatal("this is a fatal condition.");
    }
    // a * exp(c u + b ln u) + d is a u^b exp(c u) + d. The sum is kept in double until return.
    const double f = q.a * std::exp(u * q.c + q.b * std::log(u)) + q.d;
    const double r = f - double(p.y[i]);
    sum += r * r;
  }
  return float(sum);
}

float ametry(const Simplex& sx, float* sums, int32_t worst, float factor, const SimplexProblem& p, Console& con) {
  const int32_t ndim = sx.ndim;
  float trial[kSimplexCols] = {0, 0, 0, 0, 0};
  // trial = g*sums - h*worst moves the worst vertex through the centroid of the others. For
  // example, ndim 3 and factor -1 give g = 2/3, h = 5/3 and trial = 2*centroid - worst.
  const float g = (1.0f - factor) / float(ndim);
  const float h = g - factor;
  for (int32_t j = 1; j <= ndim; ++j) trial[j - 1] = sums[j - 1] * g - sx.at(worst, j) * h;
  // The age offset may not go negative.
  if (p.mode >= kGeneralExpMode && trial[ndim - 2] <= 0.0f) trial[ndim - 2] = 0.0f;
  const float v = gamoff(trial, p, con);
  if (v < sx.values[worst - 1]) {
    sx.values[worst - 1] = v;
    for (int32_t j = 1; j <= ndim; ++j) {
      // Sums change by difference, not by a full recount. amoeba recounts them after each shrink.
      sums[j - 1] = sums[j - 1] - sx.at(worst, j) + trial[j - 1];
      sx.at(worst, j) = trial[j - 1];
    }
  }
  // The trial value is returned even when the worst vertex was kept, so the caller can pick its
  // next move.
  return v;
}

int32_t amoeba(const Simplex& sx, float tolerance, const SimplexProblem& p, Console& con) {
  const int32_t ndim = sx.ndim;
  const int32_t npts = ndim + 1;
  float* values = sx.values;
  float sums[kSimplexCols];
  float point[kSimplexCols];
  int32_t count = 0;

  // Row 1 takes the best vertex.
  auto best_to_row1 = [&](int32_t best) {
    std::swap(values[0], values[best - 1]);
    for (int32_t j = 1; j <= ndim; ++j) std::swap(sx.at(1, j), sx.at(best, j));
  };

  for (;;) {
    for (int32_t j = 1; j <= ndim; ++j) {
      float s = 0.0f;
      for (int32_t i = 1; i <= npts; ++i) s += sx.at(i, j);
      sums[j - 1] = s;
    }
    for (;;) {
      // best takes the last of tied lowest values; worst and second start from the first two
      // vertices.
      int32_t best = 1, worst, second;
      if (values[0] > values[1]) {
        worst = 1;
        second = 2;
      } else {
        worst = 2;
        second = 1;
      }
      for (int32_t i = 1; i <= npts; ++i) {
        if (values[i - 1] <= values[best - 1]) best = i;
        if (values[i - 1] > values[worst - 1]) {
          second = worst;
          worst = i;
        } else if (values[i - 1] > values[second - 1] && i != worst) {
          second = i;
        }
      }
      // For example, best 3 and worst 5 give r = 2*2/8 = 0.5.
      const float r = 2.0f * std::fabs(values[worst - 1] - values[best - 1]) /
                      (std::fabs(values[best - 1]) + std::fabs(values[worst - 1]));
      if (r < tolerance) {
        best_to_row1(best);
        return count;
      }
      if (count >= kMaxEvaluations) {
        // Give back the best point found, not whichever vertex stands first.
        con.pause("itmax exceeded in amoeba");
        best_to_row1(best);
        return count;
      }
      // Two evaluations are charged up front, and one is given back when only the reflection was
      // tried.
      count += 2;
      float v = ametry(sx, sums, worst, -1.0f, p, con);
      if (v <= values[best - 1]) {
        // The reflected point already sits in the worst row, so the expansion goes on from there.
        ametry(sx, sums, worst, 2.0f, p, con);
      } else if (v >= values[second - 1]) {
        // saved is read after the reflection, so it holds the worst row's current value.
        const float saved = values[worst - 1];
        v = ametry(sx, sums, worst, 0.5f, p, con);
        if (v >= saved) {
          // Shrink every vertex towards the best one.
          for (int32_t i = 1; i <= npts; ++i) {
            if (i == best) continue;
            for (int32_t j = 1; j <= ndim; ++j) {
              point[j - 1] = 0.5f * (sx.at(i, j) + sx.at(best, j));
              sx.at(i, j) = point[j - 1];
            }
            values[i - 1] = gamoff(point, p, con);
          }
          count += ndim;
          break;  // new coordinate sums
        }
      } else {
        --count;
      }
    }
  }
}

SimplexFit gamoeba(const Simplex& sx, const SimplexProblem& p, std::span<float> curve, Console& con) {
  const int32_t ndim = sx.ndim;
  // the start vertex in full, then each further vertex with its coordinates
  // 1..ndim set (the rest as in the start vertex)
  std::vector<float> trial(std::size_t(sx.cols));
  for (int32_t j = 1; j <= sx.cols; ++j) trial[std::size_t(j - 1)] = sx.at(1, j);
  // Vertices 2 onwards keep the start vector's entries beyond ndim in trial.
  sx.values[0] = gamoff(trial.data(), p, con);
  for (int32_t i = 2; i <= ndim + 1; ++i) {
    for (int32_t j = 1; j <= ndim; ++j) {
      sx.at(i, j) = start_vertex(p.mode, i, j);
      trial[std::size_t(j - 1)] = sx.at(i, j);
    }
    sx.values[i - 1] = gamoff(trial.data(), p, con);
  }
  SimplexFit fit;
  // amoeba leaves the best vertex in row 1, so values[0] is the fit's sum of squares.
  fit.count = amoeba(sx, kTolerance, p, con);
  fit.ss = sx.values[0];

  float v[kSimplexCols];
  for (int32_t j = 1; j <= ndim; ++j) v[j - 1] = sx.at(1, j);
  float a, b, c, q, d;
  switch (p.mode) {
    case kNegExpMode:
      a = v[0], b = 0.0f, c = v[1], q = 0.0f, d = v[2];
      break;
    case kGeneralExpMode:
      a = v[0], b = 1.0f, c = v[1], q = v[2], d = v[3];
      break;
    default:
      a = v[0], b = v[1], c = v[2], q = v[3], d = v[4];
      break;
  }
  const int32_t N = int32_t(curve.size());
  for (int32_t t = 1; t <= N; ++t) {
    // The curve uses ages 1..N rather than p.ages, with u = t + q as in gamoff.
    const float u = float(t) + q;
    curve[std::size_t(t - 1)] = a * std::exp(u * c + b * std::log(u)) + d;
  }
  return fit;
}

}  // namespace tovrin
