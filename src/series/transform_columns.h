// The transform statistics of each series, which the transformation stage
// leaves in rows 1..nc (one row per series, not per year) of the first six
// year columns for the charts of the transformation.
#pragma once

namespace tovrin {

enum TransformColumn : int {
  kSkewBeforeColumn = 1,     // skewness of the series as measured
  kSpreadLevelBeforeColumn,  // correlation of ln spread with ln level, as measured
  kPowerColumn,              // the power of the spread-versus-level test (0 below 0.05, at most 1)
  kSkewAfterColumn,          // skewness of the transformed series
  kSpreadLevelAfterColumn,   // correlation of ln spread with ln level, transformed
  kPowerAfterColumn,         // 1 - the spread-versus-level slope of the transformed series
};

}  // namespace tovrin
