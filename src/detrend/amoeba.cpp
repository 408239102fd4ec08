#include "detrend/amoeba.h"

#include <cmath>
#include <utility>

#include "series/fmt.h"

namespace tovrin {

namespace {

constexpr float kTolerance = 1.0e-5f;
constexpr int32_t kMaxEvaluations = 2000;

inline float& el(float* s, int32_t rows, int32_t i, int32_t j) {
  return s[std::size_t(j - 1) * std::size_t(rows) + std::size_t(i - 1)];
}

struct Params {
  double a, b, c, p, d;
};

// The five model parameters from a vector in the mode's order.
template <typename T>
Params unpack(const T* v, int32_t mode) {
  switch (mode) {
    case 1:
      return {double(v[0]), 0.0, double(v[1]), 0.0, double(v[2])};
    case 2:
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
  if (coord != vertex - 1) return 0.0f;
  const float* t = mode == 1 ? kMode1 : mode == 2 ? kMode2 : kMode3;
  return t[coord - 1];
}

}  // namespace

float gamoff(const float* v, int32_t /*cols*/, int32_t capacity, int32_t n, const float* ages,
             const float* y, int32_t mode, Console& con) {
  static const Format kTooMany{"(/1x,'in gamoff ne > nemax: ',2i10)"};
  static const Format kNegAge{"(/1x,'in gamoff tmd ≤ 0 at xd.',2d17.10)"};
  if (n > capacity) {
    con.write(kTooMany, {n, capacity});
    con.fatal("bye.");
  }
  const Params q = unpack(v, mode);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double u = double(ages[i]) + q.p;
    if (u < 0.0) {
      con.write(kNegAge, {double(ages[i]), u});
      con.fatal("this is a fatal condition.");
    }
    const double f = q.a * std::exp(u * q.c + q.b * std::log(u)) + q.d;
    const double r = f - double(y[i]);
    sum += r * r;
  }
  return float(sum);
}

float ametry(float* simplex, float* values, float* sums, int32_t rows, int32_t cols,
             int32_t ndim, int32_t worst, float factor, int32_t mode, int32_t capacity,
             int32_t n, const float* ages, const float* y, Console& con) {
  float trial[kSimplexCols] = {0, 0, 0, 0, 0};
  const float g = (1.0f - factor) / float(ndim);
  const float h = g - factor;
  for (int32_t j = 1; j <= ndim; ++j)
    trial[j - 1] = sums[j - 1] * g - el(simplex, rows, worst, j) * h;
  // The age offset may not go negative.
  if (mode >= 2 && trial[ndim - 2] <= 0.0f) trial[ndim - 2] = 0.0f;
  const float v = gamoff(trial, cols, capacity, n, ages, y, mode, con);
  if (v < values[worst - 1]) {
    values[worst - 1] = v;
    for (int32_t j = 1; j <= ndim; ++j) {
      sums[j - 1] = sums[j - 1] - el(simplex, rows, worst, j) + trial[j - 1];
      el(simplex, rows, worst, j) = trial[j - 1];
    }
  }
  return v;
}

void amoeba(float* simplex, float* values, int32_t rows, int32_t cols, int32_t ndim,
            int32_t& count, float tolerance, int32_t mode, int32_t capacity, int32_t n,
            const float* ages, const float* y, Console& con) {
  const int32_t npts = ndim + 1;
  float sums[kSimplexCols];
  float point[kSimplexCols];
  count = 0;

  // Row 1 takes the best vertex.
  auto best_to_row1 = [&](int32_t best) {
    std::swap(values[0], values[best - 1]);
    for (int32_t j = 1; j <= ndim; ++j) std::swap(el(simplex, rows, 1, j), el(simplex, rows, best, j));
  };

  for (;;) {
    for (int32_t j = 1; j <= ndim; ++j) {
      float s = 0.0f;
      for (int32_t i = 1; i <= npts; ++i) s += el(simplex, rows, i, j);
      sums[j - 1] = s;
    }
    for (;;) {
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
      const float r = 2.0f * std::fabs(values[worst - 1] - values[best - 1]) /
                      (std::fabs(values[best - 1]) + std::fabs(values[worst - 1]));
      if (r < tolerance) {
        best_to_row1(best);
        return;
      }
      if (count >= kMaxEvaluations) {
        // Give back the best point found, not whichever vertex stands first.
        con.pause("itmax exceeded in amoeba");
        best_to_row1(best);
        return;
      }
      count += 2;
      float v = ametry(simplex, values, sums, rows, cols, ndim, worst, -1.0f, mode, capacity, n,
                       ages, y, con);
      if (v <= values[best - 1]) {
        ametry(simplex, values, sums, rows, cols, ndim, worst, 2.0f, mode, capacity, n, ages, y,
               con);
      } else if (v >= values[second - 1]) {
        const float saved = values[worst - 1];
        v = ametry(simplex, values, sums, rows, cols, ndim, worst, 0.5f, mode, capacity, n, ages,
                   y, con);
        if (v >= saved) {
          // Shrink every vertex towards the best one.
          for (int32_t i = 1; i <= npts; ++i) {
            if (i == best) continue;
            for (int32_t j = 1; j <= ndim; ++j) {
              point[j - 1] = 0.5f * (el(simplex, rows, i, j) + el(simplex, rows, best, j));
              el(simplex, rows, i, j) = point[j - 1];
            }
            values[i - 1] = gamoff(point, cols, capacity, n, ages, y, mode, con);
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

void gamoeba(float* simplex, float* values, float* trial, int32_t rows, int32_t cols,
             int32_t ndim, int32_t& count, int32_t mode, int32_t capacity, int32_t N, int32_t n,
             const float* ages, const float* y, float* curve, float& ss, Console& con) {
  for (int32_t j = 1; j <= cols; ++j) trial[j - 1] = el(simplex, rows, 1, j);
  values[0] = gamoff(trial, cols, capacity, n, ages, y, mode, con);
  for (int32_t i = 2; i <= ndim + 1; ++i) {
    for (int32_t j = 1; j <= ndim; ++j) {
      el(simplex, rows, i, j) = start_vertex(mode, i, j);
      trial[j - 1] = el(simplex, rows, i, j);
    }
    values[i - 1] = gamoff(trial, cols, capacity, n, ages, y, mode, con);
  }
  amoeba(simplex, values, rows, cols, ndim, count, kTolerance, mode, capacity, n, ages, y, con);
  ss = values[0];

  float v[kSimplexCols];
  for (int32_t j = 1; j <= ndim; ++j) v[j - 1] = el(simplex, rows, 1, j);
  float a, b, c, p, d;
  switch (mode) {
    case 1:
      a = v[0], b = 0.0f, c = v[1], p = 0.0f, d = v[2];
      break;
    case 2:
      a = v[0], b = 1.0f, c = v[1], p = v[2], d = v[3];
      break;
    default:
      a = v[0], b = v[1], c = v[2], p = v[3], d = v[4];
      break;
  }
  for (int32_t t = 1; t <= N; ++t) {
    const float u = float(t) + p;
    curve[t - 1] = a * std::exp(u * c + b * std::log(u)) + d;
  }
}

}  // namespace tovrin
