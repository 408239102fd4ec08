// Within- and between-tree correlations of the common period.
#include <algorithm>
#include <vector>

#include "chronology/comper.h"

namespace tovrin {

namespace {

// Add the correlation of used series a and b (0-based) when it is defined.
void add_pair(CorrSums& s, const CommonPeriod& cp, int32_t a, int32_t b) {
  if (cp.defined(a, b)) s.add(cp.at(a, b), cp.used[std::size_t(a)], cp.used[std::size_t(b)], cp.years);
}

int32_t place_of(const CommonPeriod& cp, int32_t j) { return cp.place[std::size_t(j - 1)]; }

// The section of one family: its heading, then its statistics row, or the
// line saying it has no pair. Returns rbar and sdev (0 and 0 without a pair).
CorrStats write_family(Units& units, int unit, const Format& heading, const Format& none, const CorrSums& s) {
  units.write(unit, heading, {});
  if (s.n == 0) {
    units.write(unit, none, {});
    return CorrStats{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  }
  const CorrStats st = corr_stats(s, Centre::rounded);
  write_corr_columns(units, unit);
  write_corr_row(units, unit, s, st);
  return st;
}

}  // namespace

WithinTrees wtcpa(const Tsi1& t, int32_t nc, const CommonPeriod& cp, Units& units, int unit) {
  static const Format kHeading("(/t2,'|------------------ within-tree common period rbar ','statistics -----------------|')");
  static const Format kNone("(/t30,'no within-tree series found')");
  WithinTrees w;
  CorrSums s;
  // series of each tree, in series order, among the used series
  int32_t listed = 0, trees_seen = 0;
  float inverse_sum = 0.0f;
  std::vector<int32_t> tree;
  for (int32_t tn = 1; tn <= nc && listed < nc; ++tn) {
    tree.clear();
    for (int32_t k = 1; k <= nc; ++k)
      if (t.d(k, cpa) == tn && place_of(cp, k) >= 0) tree.push_back(place_of(cp, k));
    listed += int32_t(tree.size());
    if (tree.empty()) continue;
    ++trees_seen;
    inverse_sum += 1.0f / float(tree.size());
    for (std::size_t a = 0; a + 1 < tree.size(); ++a)
      for (std::size_t b = a + 1; b < tree.size(); ++b) add_pair(s, cp, tree[a], tree[b]);
  }
  w.trees = trees_seen;
  w.count = s.n;
  const CorrStats st = write_family(units, unit, kHeading, kNone, s);
  w.rbar = st.rbar;
  w.sdev = st.sdev;
  // harmonic mean of the cores per tree
  w.ceff = s.n == 0 ? float(nc) : float(trees_seen) / inverse_sum;
  return w;
}

BetweenTrees btcpa(const Tsi1& t, int32_t nc, const CommonPeriod& cp, Units& units, int unit) {
  static const Format kHeading("(/t2,'|----------------- between-tree common period rbar ','statistics -----------------|')");
  static const Format kNone("(/t29,'no between-tree series found')");
  BetweenTrees b;
  CorrSums s;
  for (int32_t i = 1; i < nc; ++i) {
    if (t.d(i, cpa) == 0 || place_of(cp, i) < 0) continue;
    for (int32_t j = i + 1; j <= nc; ++j) {
      if (t.d(j, cpa) == 0 || t.d(j, cpa) == t.d(i, cpa) || place_of(cp, j) < 0) continue;
      add_pair(s, cp, place_of(cp, i), place_of(cp, j));
    }
  }
  b.count = s.n;
  const CorrStats st = write_family(units, unit, kHeading, kNone, s);
  b.rbar = st.rbar;
  b.sdev = st.sdev;
  return b;
}

}  // namespace tovrin
