// The time-series routines of tovrin: autoregressive models, filters,
// autocorrelations, spectra, robust scale and release detection. Each is
// declared, with its formula, in the header named here.
//
// acf.h       acf: autocorrelations, partial autocorrelations and their bounds
//             acf1: the same over the years a mask marks
// memcof.h    memcof: the autoregressive model of a series by Burg's method
//             memcof1: the same over the years a mask marks
// filters.h   bckcst: backcasts of a series before its first year
//             albino, albino1: prewhitening, a series into its residuals
//             commie, commie1, commie3: the inverse filter, residuals back into a series
//             commie2: the response of a model to a series about 1.0
// robar.h     robar: a series into its residuals by an ordinary or robust fit
// armod.h     armod: every series into its residuals, with the model tables
//             order_rule: the fit order a series' order option asks for
//             classify_outliers, outlier_fractions: autoregressive outliers per year
// pool.h      pool: one autoregressive model of all series together
//             pooled_sums, pooled_order, impulse_response: its sums, its order, its echo
// qn.h        qn: a robust scale; sortq, whimed, pull: its sorting and selection
// ftfreq.h    ftauto: mean, variance and autocovariances
//             ftfreq: the power spectrum of a series
// sfreq.h     sfreq: the spectra of the chronologies, saved as a table
// nowacki.h   nowacki: growth releases in the running means of a series
