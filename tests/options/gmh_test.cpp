// Option description texts: one table over the lookup's edge cases, and the
// display codes that the log file and the report listing derive from a table.
#include "options/gmh.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrin {
namespace {

// Copies the field and cuts its trailing blanks. For an all-blank field, find_last_not_of gives
// npos, and npos + 1 wraps to 0, so erase empties the string and a blank text compares equal to
// "".
std::string trimmed(const Field<50>& f) {
  std::string s(f.view());
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(Gmh, TextsByOptionAndCode) {
  struct Case {
    int option, code;
    const char* text;  // "" for a blank text
  };
  // Codes sit on both sides of each edge. For option 4, the codes 10 and 200 give the fixed-cutoff
  // spline, -10 the pct-n spline, and 9 and -7 a blank. Options 0 and 24 fall outside and get the
  // fallback text.
  const Case cases[] = {
      {1, 1, "!tucson ring-width format"},
      {1, 5, "!user-defined data format"},
      {1, 0, ""},
      {1, 31, ""},
      {2, 0, "!missing values estimated (no plots)"},
      {2, -9, "!missing values estimated (w/ plots)"},  // any code but 0
      {3, 0, "!no data transformation (no plots)"},
      {3, -5, "!adaptive power transform (w/ plots)"},
      {3, 6, ""},
      {4, 7, "!    hugershoff growth curve"},
      {5, 7, "!    hugershoff growth curve"},
      {4, 9, ""},
      {4, -7, ""},
      {4, 10, "!    spline curve (fixed 50% cutoff)"},
      {4, 200, "!    spline curve (fixed 50% cutoff)"},
      {4, -10, "!    spline curve (pct n 50% cutoff)"},
      {5, -5, "!    friedman super smoother & alpha"},
      {9, -1, ""},  // value 1 has no with-plots text
      {9, -3, "!robust ar + outliers removed (w/ plots)"},
      {10, 0, "!minimum aic pooled ar model order fit (no plots)"},
      {10, 1, "!user-supplied pooled ar model order fit (no plots"},
      {10, 7, "!user-supplied pooled ar model order fit (no plots"},
      {10, -1, "!minimum aic pooled ar model order fit (w/ plots)"},
      {10, -2, "!user-supplied pooled ar model order fit (w/ plots"},
      {10, -11, "!user-supplied pooled ar model order fit (w/ plots"},
      {11, -2, ""},
      {11, 4, "!supplied ar order fit to all series"},
      {12, 3, "!robust (biweight) mean chronology"},
      {12, 4, ""},
      {12, -1, ""},
      {12, 8, "!jth quantile with bootstrap limits"},
      {13, 2, ""},
      {13, -9, ""},
      {13, -10, "!spline stabilized (pct n 50% cutoff)"},
      {13, 10, "!spline stabilized (fixed 50% cutoff)"},
      {14, 1850, "!first and last years of common period"},
      {14, -50, "!no common period analysis performed"},
      {14, 0, "!no common period analysis performed"},
      {15, 12345, "!site-tree-core separation mask"},
      {16, -1, "!running rbar window/overlap (w/ plots)"},
      {17, 5, "!full output plus interactive detrending"},
      {17, 0, ""},
      {18, 7, "!series saved in comma-delimited columns"},
      {19, 3, "!spaghetti and mean chronology plots"},
      {20, 3, "!nowacki/abrams (modified by dorn)"},
      {21, -4, "!running mean window width"},
      {22, 0, "!percent growth change threshold"},
      {23, 99, "!standard error limit threshold"},
      {0, 1, "!bloody hell if i know!"},
      {24, 0, "!bloody hell if i know!"},
  };
  // The option and code are printed on a mismatch so the failing row can be found.
  for (const Case& c : cases) EXPECT_EQ(trimmed(gmh(c.option, c.code)), c.text) << c.option << " " << c.code;
}

TEST(Gmh, TextsFillTheFieldWithoutShowingWhatStoodBefore) {
  // the two user-supplied texts of option 10 use all 50 characters
  EXPECT_EQ(gmh(10, 3).view(), "!user-supplied pooled ar model order fit (no plots");
  EXPECT_EQ(gmh(10, -4).view(), "!user-supplied pooled ar model order fit (w/ plots");
  // The field is filled with x first, so an all-blank result shows that gmh writes all 50
  // characters, not only the length of its text.
  Field<50> f;
  f.set(std::string(50, 'x'));
  gmh(4, 9, f.span());
  EXPECT_EQ(f.view(), std::string(50, ' '));
  // a shorter field receives only the first characters
  Field<10> small;
  // A 10-character field keeps the first ten characters of "!tucson ring-width format".
  gmh(1, 1, small.span());
  EXPECT_EQ(small.view(), "!tucson ri");
}

TEST(DisplayCode, FollowsValuesAndPlotFlags) {
  ICommands t;
  t.transform() = 2, t.plot_transform() = 1;
  // The code is the option's value, negated when its plot flag is set: transform 2 with plots
  // gives -2.
  EXPECT_EQ(display_code(t, 3), -2);
  t.transform() = 0;  // negation leaves 0
  EXPECT_EQ(display_code(t, 3), 0);
  t.pooled_ar_order() = 3, t.plot_pooled_ar() = 0;
  EXPECT_EQ(display_code(t, 10), 3);
  t.plot_pooled_ar() = 1;
  // With plots the code is -(order + 1), so order 0 with plots gives -1 and stays distinct from
  // order 0 without plots.
  EXPECT_EQ(display_code(t, 10), -4);  // -(3 + 1)
  t.pooled_ar_order() = 0;
  EXPECT_EQ(display_code(t, 10), -1);
  // option 12: mean type and bootstrap flag
  const int expected[4][2] = {{0, 0}, {1, 6}, {3, 7}, {5, 8}};  // mean types 0, 1, 2, -50
  const int means[4] = {0, 1, 2, -50};
  for (int m = 0; m < 4; ++m)
    for (int boot = 0; boot < 2; ++boot) {
      t.mean_type() = means[m], t.bootstrap_limits() = boot;
      EXPECT_EQ(display_code(t, 12), expected[m][boot]) << means[m] << " " << boot;
    }
  t.rbar_window() = 50, t.plot_running_rbar() = 1;
  EXPECT_EQ(display_code(t, 16), -50);
  t.release_percent() = 150;
  EXPECT_EQ(display_code(t, 22), 150);
  // the detrending prefixes
  t.curve_option(1) = -2, t.curve_option(2) = 2;
  EXPECT_EQ(described(t, 5).view().substr(0, 20), "!rcs-neg expon curve");
  t.curve_option(1) = 1;
  EXPECT_EQ(described(t, 5).view().substr(0, 20), "!2nd-neg expon curve");
  EXPECT_EQ(described(t, 4).view().substr(0, 20), "!1st-neg expon curve");
}

}  // namespace
}  // namespace tovrin
