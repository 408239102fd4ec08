// The release rules of findrl as a table, and the labels of the releases.
#include "numerics/findrl.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tovrin {
namespace {

// Changes with peaks: each peak is reached by the rises 0.1, 0.2 to `top`
// at change point `at` (0-based) and falls to `after` behind it.
struct Peak {
  int at;
  float top, after;
};
std::vector<float> changes(int c, std::initializer_list<Peak> peaks) {
  std::vector<float> g(std::size_t(c), 0.0f);
  for (const Peak& p : peaks) {
    if (g[std::size_t(p.at - 2)] == 0.0f) g[std::size_t(p.at - 2)] = 0.1f;
    if (g[std::size_t(p.at - 1)] == 0.0f) g[std::size_t(p.at - 1)] = 0.2f;
    g[std::size_t(p.at)] = p.top;
    g[std::size_t(p.at + 1)] = p.after;
  }
  return g;
}

struct Search {
  std::vector<float> g, m1, s1, m2, s2;
  int year1 = 1800, spacing = 10, percent = 25, k = 0, method = 2;
  Releases run() const {
    return findrl({m1.data(), s1.data(), m2.data(), s2.data(), g.data(), int32_t(g.size()), year1, spacing,
                   percent, k, method});
  }
};

Search search(std::vector<float> g) {
  Search s;
  const std::size_t c = g.size();
  s.g = std::move(g);
  s.m1.assign(c, 1.0f), s.s1.assign(c, 0.1f), s.m2.assign(c, 1.5f), s.s2.assign(c, 0.1f);
  return s;
}

TEST(Findrl, ReleaseRules) {
  struct Case {
    const char* what;
    Search s;
    std::vector<int32_t> years;
  };
  // change point i (0-based) has the year 1800 + i
  Search spaced = search(changes(100, {{50, 0.5f, 0.3f}, {58, 0.5f, 0.3f}}));
  spaced.g[60] = 0.4f, spaced.g[61] = 0.6f, spaced.g[62] = 0.1f;  // a third peak in 1861
  Search flat_top = search(changes(20, {{10, 0.5f, 0.5f}}));
  Search flat_rise = search(changes(20, {{10, 0.5f, 0.3f}}));
  flat_rise.g[9] = flat_rise.g[8];
  Search low = search(changes(20, {{10, 0.25f, 0.1f}}));  // not above P/100
  Search m3 = search(changes(20, {{10, 0.5f, 0.3f}}));
  m3.method = 3;  // k = 0: the later mean above the earlier is enough
  Search m3_equal = m3;
  m3_equal.m2[10] = m3_equal.m1[10];
  Search m3_bands = m3;
  m3_bands.k = 3;  // 1 + 3(0.1) = 1.3 is not below 1.5 - 3(0.1) = 1.2
  Search other = search(changes(20, {{10, 0.5f, 0.3f}}));
  other.method = 1;
  Search edge = search(changes(5, {{2, 0.5f, 0.3f}}));  // C = 5: only i = 2 can be a candidate
  Search too_few = search({0.1f, 0.2f, 0.5f, 0.3f});    // C = 4: none
  const Case cases[] = {
      {"1858 within 10 years of 1850 dropped, 1861 kept", spaced, {1850, 1861}},
      {"a peak level with the next change", flat_top, {1810}},
      {"a rise level with the change before", flat_rise, {}},
      {"a peak at the threshold", low, {}},
      {"method 3, k = 0, later mean higher", m3, {1810}},
      {"method 3, k = 0, equal means", m3_equal, {}},
      {"method 3, bands overlapping", m3_bands, {}},
      {"another method", other, {}},
      {"five change points", edge, {1802}},
      {"four change points", too_few, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.s.run().years, c.years) << c.what;
  // method 3 with k = 0 finds what method 2 finds when every later mean is higher
  Search m2 = spaced, m3k0 = spaced;
  m3k0.method = 3;
  EXPECT_EQ(m3k0.run().years, m2.run().years);
}

TEST(Findrl, LabelsAreFourColumns) {
  Search s = search(changes(20, {{10, 0.5f, 0.3f}}));
  s.year1 = 845;  // release in 855
  const Releases r = s.run();
  ASSERT_EQ(r.labels.size(), 1u);
  EXPECT_EQ(r.labels[0], " 855");
  s.year1 = 1990;
  EXPECT_EQ(s.run().labels[0], "2000");
}

}  // namespace
}  // namespace tovrin
