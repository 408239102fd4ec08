// Series saves.
#include "series/sis.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "series/compact.h"
#include "series/trrw.h"

namespace tovrin {

namespace {


const Format kTooManyColumns{"(/1x,'*** too many series to store in ','column mode ***')"};
const Format kHeadBlank{"('  year',1000(1x,a8))"};
const Format kHeadSep{"(' year',1000(a,a8))"};
const Format kRow{"(i6,1000(a,f8.4))"};
const Format kWholeLine{"(a)"};
const Format kMissingIndex{"(1x,'*** series ',a8,':',i5,' missing years, the first in',i6,', written as index -999')"};

// A missing value in an index layout: -999 in the four-column field, which
// the index reader takes as -0.999 and the "cr" reader as -9.99, both missing.
constexpr float kIndexMissing = -0.999f;

int32_t cell(const int32_t* detail, int row, int col) { return detail[std::size_t(row - 1) * 10 + (col - 1)]; }

// Layouts 1-4: every series marked for saving in the line layouts, one after
// the other.
void save_lines(const SeriesColumns& s, SaveScratch scratch, std::string_view kind, Units& units, int layout) {
  const int32_t* detail = s.detail.data();
  // Row nc+1, column 1 of the detail table holds the span's first year, and every column of x
  // starts there. For example, with the span starting in 1900 and a series starting in 1950, v
  // below points 50 elements into column j.
  const int32_t span_first = cell(detail, s.nc + 1, 1);
  float* work = scratch.values.data();
  int32_t* iwork = scratch.ints.data();
  TucsonFile file{.units = units, .unit = kWorkUnit};
  for (int32_t j = 1; j <= s.nc; ++j) {
    // Only series marked 1 in the save column are written; any other value skips the series.
    if (cell(detail, j, ics) != 1) continue;
    const int32_t a = cell(detail, j, ify);
    const int32_t b = cell(detail, j, ily);
    const int32_t n = b - a + 1;
    const Ident& id = s.idents[std::size_t(j - 1)];
    const float* v = s.x.data() + std::size_t(j - 1) * kMaxYears + (a - span_first);
    // The series reaches trrw through the scratch buffers, so layout 1 copies its values into work
    // before each write.
    TucsonSeries series{id, a, n, scratch.values.first(kMaxYears), scratch.ints.first(kMaxYears)};
    if (layout == 1) {
      // std::max keeps an empty or inverted year range (b < a) from copying anything.
      std::copy_n(v, std::max(n, 0), work);
      trrw(series, file, "mw", kind);
    } else if (layout == 4) {
      datw(id.view(), v, iwork, n, a, units, kWorkUnit, kind, kMaxYears);
    } else {
      // For example, with negative values at years a+3 and a+7, missing ends at 2 and
      // first_missing at a+3. The post-increment test records only the first year.
      int32_t missing = 0, first_missing = 0;
      for (int32_t i = 0; i < n; ++i) {
        work[i] = v[i];
        // Every year of an index line gets a count of 1.
        iwork[i] = 1;
        if (v[i] < 0.0f) {
          if (missing++ == 0) first_missing = a + i;
          work[i] = kIndexMissing;
        }
      }
      if (missing > 0) units.console().write(kMissingIndex, {id, missing, first_missing});
      // Layout 2 writes Tucson index lines and layout 3 writes "cr" lines, each from the patched
      // copy in work.
      trrw(series, file, layout == 2 ? "iw" : "cr", kind);
    }
  }
}

// Layouts 5-7: the series marked for saving side by side, a line per year,
// with separators of the layout (blank: missing values written as ".").
void save_columns(const SeriesColumns& s, std::span<int32_t> list, Units& units, int layout) {
  const int32_t* detail = s.detail.data();
  const int32_t nc = s.nc;
  const int32_t span_first = cell(detail, nc + 1, 1);
  auto column = [&](int32_t j, int32_t year) {
    return s.x.data() + std::size_t(j - 1) * kMaxYears + (year - span_first);
  };
  const Ident* idents = s.idents.data();
  // Each column takes 9 characters and the year 6, so this refuses more than 1000 series in the
  // store. That matches the 1000 repeats of the formats. The test counts all nc series, not only
  // the marked ones.
  if (nc * 9 + 6 > 9006) {
    units.console().write(kTooManyColumns, {});
    return;
  }
  int32_t m = 0;
  int32_t lo = 0, hi = 0;
  for (int32_t j = 1; j <= nc; ++j) {
    if (cell(detail, j, ics) != 1) continue;
    const int32_t a = cell(detail, j, ify), b = cell(detail, j, ily);
    // lo and hi grow to the earliest first year and latest last year of the marked series. list
    // collects their 1-based indices.
    lo = m == 0 ? a : std::min(lo, a);
    hi = m == 0 ? b : std::max(hi, b);
    list[std::size_t(m++)] = j;
  }
  // With no series marked, not even the heading is written.
  if (m == 0) return;

  static const std::string_view kSeparators[3] = {" ", "\t", ","};
  // Layouts 5, 6 and 7 pick the blank, TAB and comma separators.
  const std::string_view sep = kSeparators[layout - 5];
  std::vector<Out> items;
  items.reserve(std::size_t(2 * m + 1));
  if (layout == 5) {
    for (int32_t k = 0; k < m; ++k) items.emplace_back(idents[list[k] - 1]);
    units.write(kWorkUnit, kHeadBlank, std::span<const Out>(items));
  } else {
    for (int32_t k = 0; k < m; ++k) {
      items.emplace_back(sep);
      items.emplace_back(idents[list[k] - 1]);
    }
    units.write(kWorkUnit, kHeadSep, std::span<const Out>(items));
  }

  // Items are the year, then a separator and value pair per series. The separators at odd places
  // are set once, and the values are refilled each year.
  items.assign(std::size_t(2 * m + 1), Out(0));
  for (int32_t k = 0; k < m; ++k) items[std::size_t(2 * k + 1)] = Out(sep);
  const std::size_t width = std::size_t(6 + 9 * m);
  std::string row;
  row.reserve(width + 1);
  for (int32_t year = lo; year <= hi; ++year) {
    items[0] = Out(year);
    for (int32_t k = 0; k < m; ++k) {
      const int32_t j = list[k];
      const bool inside = year >= cell(detail, j, ify) && year <= cell(detail, j, ily);
      // A year outside a series' own range is written as the missing value.
      items[std::size_t(2 * k + 2)] = Out(inside ? *column(j, year) : kMissing);
    }
    row.clear();
    kRow.append(row, std::span<const Out>(items));
    // Rows are cut or padded to 6 + 9m characters, e.g. 33 for three series.
    row.resize(width, ' ');
    if (layout == 5) {
      // In the blank layout, each 8-character field reading -9.9900 becomes a dot of the same
      // width, so columns stay aligned. The search resumes after the replaced field.
      for (std::size_t p = row.find(" -9.9900"); p != std::string::npos; p = row.find(" -9.9900", p + 8))
        row.replace(p, 8, "   .    ");
    }
    units.write(kWorkUnit, kWholeLine, {std::string_view(row)});
  }
}

}  // namespace

void sis(const SeriesColumns& series, SaveScratch scratch, std::string_view kind, Units& units,
         const ICommands& ic) {
  const int layout = ic.save_layout();
  // Any save layout outside 1-7 writes nothing.
  if (layout >= 1 && layout <= 4)
    save_lines(series, scratch, kind, units, layout);
  else if (layout >= 5 && layout <= 7)
    save_columns(series, scratch.list, units, layout);
}

void sis(const Tsi1& tsi1, float* work, int32_t* iwork, int32_t* list, std::string_view /*title*/,
         std::string_view kind, Units& units, const ICommands& ic) {
  // The raw buffers are wrapped with the sizes the header requires. The title is dropped.
  sis({tsi1.x, tsi1.nc, tsi1.detail, tsi1.idents},
      {{work, kMaxYears}, {iwork, kMaxYears}, {list, std::size_t(kMaxSeries) + 4}}, kind, units, ic);
}

}  // namespace tovrin
