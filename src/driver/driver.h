// The run driver of tovrin: the start of the run, the loop over the data
// files, and the stages each data file goes through. Each routine is
// declared, with what it reads and writes, in the header named here.
//
// run.h         Run: the state of one run (the shared blocks, the option
//               snapshot of the data file, what carries between stages)
//               run_program: the whole run, from start-up to its end
//               startup, dialogue: the banner and the start-up questions
//               file_loop: every data file of the list, in order
//               end_of_run: the files closed and the closing line
//               option_listing: the options in the main report
//               read_detail, write_detail: the batch detail file
// stages.h      raw_stage: the data file read, aligned, saved, gaps filled
//               transformation_stage: every series transformed
//               autoregression_stage: the pooled and per-series models
//               endogenous_outliers: years departing from the residual chronology
//               later_stages: the stages after the raw data, in order
//               year_table_and_summary, year_table, summary: the end of a data file
//               series_save, series_plot: the save and plot after a stage
//               clear_year_columns: the year columns emptied over the span
//               the plots the stages draw: gap_plot, release_plot,
//               transformation_plot, transform_charts, pooled_chart,
//               ar_outlier_counts, spectra_plot; ar_outlier_steps: the
//               autoregression's plots and saves while it runs;
//               release_settings: the release-detection questions
// detrending.h  detrending_stage: every series into indices, or the regional curve
//               fit_plot, detrend_plots, rcs_plots: the plots of the fits
// chronsteps.h  raw_chronology, standard_chronology, residual_chronology,
//               tov_chronology: the four chronologies of a data file
//               boot_substep: their bootstrap bands and limits files
//               write_substep: their lines on the chronology files
//               final_adjusted, adjust_symmetry: a chronology towards zero skewness
//               weights_plot, spline_dialogue: the weights plot, the stiffness question
// groupstats.h  group_statistics: rbar, common period and running rbar of a stage
//               pca_plots: the plots of the principal components
