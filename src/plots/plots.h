// The plots folder: every plot, drawn from plain data handed to it, on the
// plot device of the run. Its routines, by header:
//
// device.h         PlotDevice: the plotting library's calls the plots use;
//                  plot_device: the device of the run
// plplot_device.h  PlplotDevice: the plotting library made safe to call;
//                  device_info: what a device keyword stands for
// recording.h      RecordingDevice: records every call, for tests
// cycle.h          plot_cycle: draw, then the plot-options menu, until the
//                  user goes on
// style.h          Style, Axes: the settings of a plot; tovpltstyle: changes
//                  one setting through its dialogue
// ticit.h          ticit: tick steps and minor ticks of a plot's axes; scale:
//                  a nice scale of a range
// panels.h         page_title, panel_frame, legend: pieces of a page;
//                  style_box, fit_box, bar_box: plot-options boxes
// frame.h          year_frame: the frame of a one-panel plot against years
// labels.h         lalign: left-justifies a text; stringclean: closes up its
//                  blanks
// crnplt1.h        crnplt1: year plot in two or three panels (a series and its
//                  growth curve, chronologies and their depth, running
//                  statistics, outliers, bootstrap bands)
// crnplt3.h        crnplt3: all series of a stage in one panel with their mean
// crnplt5.h        crnplt5: one series with its in-filled growth trend;
//                  gap_runs: the runs of missing years
// crnplt7.h        crnplt7: the weights of a biweight mean chronology
// crnplt11.h       crnplt11: the release-detection plot of one series;
//                  release_picture: what it draws
// power1.h         power1: the transform statistics charts
// arhist1.h        arhist1: the pooled autoregression results, bar charts by lag
// plt6.h           plt6: the power spectra of the chronologies
// bsplt.h          bsplt: the eigenvalue trace against the broken-stick model;
//                  eigen_side_file: the name of its side file
// loads1.h         loads1: a page of component loadings bar charts
// scores1.h        scores1: a page of component score series
// pcpage.h         pc_caption: the caption of a component's panel;
//                  summary_plots_after_no_more: the summary-plot selection
//                  after "no more plots"
