// The chronology folder: mean chronologies with their bootstrap limits and
// variance stabilization, and the statistics of a group of series (rbar,
// running rbar, common period analysis, principal components). Its routines,
// header by header:
//
// robsum.h
//   robsum: the mean chronology of the series store, year by year, with its report sections
//   robyear: the mean of one year of the series store
// robsum_report.h
//   robsum_head, robsum_line: the head and one line of the per-year table of a mean chronology
//   robsum_tail: the sections after the per-year table (statistics, efficiency, segment
//     lengths, autocorrelations, autoregressive model)
//   kind_index, bar_unit, text_bar: the kind tables, the bar scale and the text bar of a year
// wgts.h
//   Biweights: the biweight weights of every series and year, their file and their summary
// stabilize.h
//   stabcrn: the variance stabilization of a mean chronology
//   stabbm: rbar-weighted stabilization, each year scaled by its effective number of series
//   stabit1, stabit: spline stabilization of a chronology and of one series
// bootstrap.h
//   bootcl: the 95% bootstrap (BCa) limits of one year's mean
//   bootshift: the limits moved with a stabilized chronology
//   boot_count: the replicate count of a year
//   mccon: the jackknife and the interval of one sample
//   monte: the normal, percentile, bias-corrected and BCa intervals of a set of replicates
//   biasad: the order statistics of the bias-corrected and BCa limits
//   accel: the acceleration of the BCa interval from the jackknife pseudo-values
//   update: a sample without the value the jackknife leaves out
//   random: the Wichmann-Hill uniform generator
//   ppnd, alnorm: the normal quantile and the normal tail area
// limits.h
//   limit_run, limit_splines, write_limits: the years with limits, the splines of the
//     band and the limits table
// rbar.h
//   rbar, rbar_pairs: the mean inter-series correlation over all pairs of series
// runr.h
//   runr: the running rbar and EPS over the span, window by window
//   rrbar: the rbar of one window
//   window_starts: the first years of the running windows
// paircorr.h
//   AllPairs, SameRows: the correlations of many pairs of series
//   GapIndex, constant_over: gaps and constant runs of the series
// corrstats.h
//   corr_stats: the count, mean, spread, skewness and kurtosis of a family of correlations
//   write_corr_columns, write_corr_row, write_corr_extremes: their report rows
// comper.h
//   comper: the common period analysis of a stage
//   wtcpa, btcpa: the within-tree and between-tree correlations
//   snr_of, eps_of, sss_of, reff_of: signal-to-noise ratio, EPS, SSS and reff
// stc.h
//   stc: the tree numbers of the series from the site-tree-core mask
// pca.h
//   pca: the principal components and varimax factors of the common period
//   choose_components: the dialogue that chooses the components to rotate
//   broken_stick: the broken-stick values
// linalg.h
//   ColumnMajor: a view of a column-major matrix
//   htdql: the eigenvalues and eigenvectors of a symmetric matrix
//   gmas: the column signs of a matrix of eigenvectors or loadings
//   varimax: Kaiser's varimax rotation
//   crout, ludcmp, lubksb: the inverse and determinant of a matrix by LU decomposition
// eigensteps.h
//   householder, tql2, order_descending: the steps of the eigen decomposition
