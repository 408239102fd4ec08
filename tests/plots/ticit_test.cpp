// Axis ticks, nice scales and the text utilities of the plots.
#include <gtest/gtest.h>

#include <string>

#include "plots/labels.h"
#include "plots/ticit.h"

namespace tovrin {
namespace {

// x ranges and the ticks they give, worked out by hand from the width rules
// (d = x max - x min truncated: up to 50 -> 10/10, 100 -> 20/5, 200 -> 20/10,
// 500 -> 50/5, 1000 -> 100/10, 2000 -> 250/5) and, beyond 2000, the nice
// scale of 10 intervals.
TEST(Ticit, XTicksByWidth) {
  struct Case {
    float xmin, xmax;
    float major;
    int minor;
    float new_min, new_max;
  };
  const Case cases[] = {
      {1900, 1950, 10, 10, 1900, 1950},  // d = 50
      {1900, 1951, 20, 5, 1900, 1951},   // d = 51
      {1900, 2100, 20, 10, 1900, 2100},  // d = 200
      {1700, 1990, 50, 5, 1700, 1990},   // d = 290
      {1000, 2000, 100, 10, 1000, 2000}, // d = 1000
      {0, 2000, 250, 5, 0, 2000},        // d = 2000
      // d = 2500: raw step 2500/9 = 277.8, normalised 2.778, multiplier 3 ->
      // step 300, 9 steps = 2700 from 0
      {0, 2500, 300, 5, 0, 2700},
      {1990, 1900, 10, 10, 1990, 1900},  // x max below x min: the first rule
  };
  for (const Case& c : cases) {
    Axes a;
    a.xmin = c.xmin;
    a.xmax = c.xmax;
    a.ymax = 1;
    a.zmax = 1;
    ticit(a);
    SCOPED_TRACE(std::to_string(c.xmin) + ".." + std::to_string(c.xmax));
    EXPECT_FLOAT_EQ(a.major_x, c.major);
    EXPECT_EQ(a.minor_x, c.minor);
    EXPECT_FLOAT_EQ(a.xmin, c.new_min);
    EXPECT_FLOAT_EQ(a.xmax, c.new_max);
  }
}

// Vertical maxima rounded up (u = 1, 10, 100 by size; + (u - r) when the
// remainder r > u/2, else + (u/2 - r)) and the ticks of the rounded width.
TEST(Ticit, VerticalMaximaAndTicks) {
  struct Case {
    float ymin, ymax;
    float new_min, new_max, major;
    int minor;
  };
  const Case cases[] = {
      {0, 0.83f, 0, 1.0f, 0.5f, 4},  // r 0.83 > 0.5: 1.0; d = 1
      {0, 7.3f, 0, 7.5f, 2, 4},      // r 0.3: + 0.2; d = 7
      {0, 7.6f, 0, 8, 2, 4},         // r 0.6: + 0.4
      {0, 7.0f, 0, 7.5f, 2, 4},      // r 0: + 0.5
      {0, 7.5f, 0, 7.5f, 2, 4},      // r 0.5 stays
      {0, 3.2f, 0, 3.5f, 1, 4},      // d = 3
      {0, 43, 0, 45, 5, 5},          // u 10, r 3: + 2
      {0, 47, 0, 50, 5, 5},          // r 7: + 3; d = 50
      {0, 40, 0, 45, 5, 5},          // r 0: + 5
      {0, 60, 0, 65, 10, 2},         // d = 65
      {0, 230, 0, 250, 100, 5},      // u 100, r 30: + 20
      {0, 260, 0, 300, 100, 5},      // r 60: + 40
      {-3, -0.3f, -3, 0.5f, 1, 4},   // r -0.3: + 0.8; d = 3
      // 800 -> 850, d = 850 > 500: raw step 850/9 = 94.4, multiplier 10 ->
      // step 100, 9 steps = 900 from 0
      {0, 800, 0, 900, 100, 5},
  };
  for (const Case& c : cases) {
    Axes a;
    a.xmin = 1900;
    a.xmax = 2000;
    a.ymin = c.ymin;
    a.ymax = c.ymax;
    a.zmin = c.ymin;
    a.zmax = c.ymax;
    ticit(a);
    SCOPED_TRACE(std::to_string(c.ymin) + ".." + std::to_string(c.ymax));
    EXPECT_FLOAT_EQ(a.ymin, c.new_min);
    EXPECT_NEAR(a.ymax, c.new_max, 1e-5);
    EXPECT_FLOAT_EQ(a.major_y, c.major);
    EXPECT_EQ(a.minor_y, c.minor);
    // the lower panel follows the same rules
    EXPECT_FLOAT_EQ(a.zmin, a.ymin);
    EXPECT_FLOAT_EQ(a.zmax, a.ymax);
    EXPECT_FLOAT_EQ(a.major_z, a.major_y);
    EXPECT_EQ(a.minor_z, a.minor_y);
    // the x rules stay with the x axis (d = 100)
    EXPECT_FLOAT_EQ(a.major_x, 20);
    EXPECT_EQ(a.minor_x, 5);
  }
}

// AS 96 nice scales, worked by hand: raw step (max - min)/9 normalised into
// [1, 10) and raised to the next multiplier, 9 steps centred on the data.
TEST(Scale, NiceScales) {
  struct Case {
    float min, max;
    float new_min, step, new_max;
  };
  const Case cases[] = {
      {0, 1, 0, 0.12f, 1.08f},     // 0.111 -> 1.2 x 0.1
      {-3, 7, -3.6f, 1.2f, 7.2f},  // 1.111 -> 1.2; centre ((4 - 10.8)/1.2 + 1)/2 = -2.33 -> -3 steps
      {5, 5, 0, 0.6f, 5.4f},       // empty range read as 0..5: 0.556 -> 0.6
      {-5, -5, -5.4f, 0.6f, 0},    // empty negative range read as -5..0, ending at 0
      {0, 850, 0, 100, 900},
  };
  for (const Case& c : cases) {
    const Scale s = scale(c.min, c.max, 10);
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    EXPECT_EQ(s.fault, 0);
    EXPECT_NEAR(s.min, c.new_min, 1e-5);
    EXPECT_NEAR(s.step, c.step, 1e-5);
    EXPECT_NEAR(s.max, c.new_max, 1e-4);
  }
  // max below min, or fewer than 2 intervals: only the fault
  for (const Scale& s : {scale(2, 1, 10), scale(0, 1, 1)}) {
    EXPECT_EQ(s.fault, 1);
    EXPECT_EQ(s.step, 0.0f);
    EXPECT_EQ(s.min, 0.0f);
    EXPECT_EQ(s.max, 0.0f);
  }
}

TEST(TextUtilities, LalignAndStringclean) {
  struct Case {
    std::string in;
    int n;  // 0: lalign, else stringclean over n characters
    std::string out;
  };
  const Case cases[] = {
      {"   abc", 0, "abc   "},
      {"      ", 0, "      "},
      {"ab  c ", 0, "ab  c "},  // begins with a non-blank: as it is
      {" a b ", 0, "a b  "},
      {"a b c     ", 10, "abc       "},
      {"  ab      ", 10, "ab        "},
      {"a bc", 4, "abcc"},  // position n not blank: it also stands at n - 1
      {"a b c     ", 3, "abb c     "},  // only the first n characters; position 3 keeps its b
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    if (c.n == 0)
      lalign(s);
    else
      stringclean(s, c.n);
    EXPECT_EQ(s, c.out) << "'" << c.in << "' n " << c.n;
  }
}

}  // namespace
}  // namespace tovrin
