// The numerics folder: leaf numerical routines that the detrending, the
// chronology and the plots share, with only the series folder below them.
// Its routines, header by header:
//
// biwgt.h
//   biwgt: the robust mean of one sample: the arithmetic mean, the biweight mean or a quantile
//   sorted_median_deviation: the median absolute deviation of a sorted sample, without a second sort
// spline.h
//   spline: the cubic smoothing spline with a 50% response at a period in years;
//   spline_or_values: the same, or the values unsplined where it cannot be fitted
// spl2w.h
//   spl2w: the weighted cubic smoothing spline
//   leq1pb: the solution of a symmetric positive-definite band system
//   ludapb, luelpb: the band decomposition and its substitution
// findrl.h
//   findrl: the growth releases of a series from its running means
