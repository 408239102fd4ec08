// The series folder: the shared blocks, the file formats of series and
// chronologies, text and format routines, the console and the files, and the
// descriptive statistics, below every other folder. Its routines, by header:
//
// blocks.h    Tsi1, Tsi2, SeriesStats, ICommands, Commands: the series store,
//             the year columns (YearColumn), the per-series statistics, the
//             option table and the character settings; CurveCode,
//             is_spline_code, is_curve_code: the growth-curve codes
// io.h        Console, Units: the console and the files by unit number;
//             file_key: one key per file on disk; close_run_wide: closes the
//             run-wide chronology files
// fmt.h       Format: fixed-column layouts compiled once, run per record;
//             read_ints, read_real: free-form numbers of a record
// ask.h       answer_line, answer_char, answer_yes, ask_yes, answer_int,
//             ask_int, answer_real, read_answer_number, wait_return, bail_out:
//             the kinds of answer every dialogue reads
// text.h      blank, trimmed, put_at: fixed text fields; base_length,
//             base_name: the base name of a data file; list_end: the end of
//             the list of data files; csr: used length of a field; intfrm:
//             moves a typed number to the front and builds its read format;
//             intfrm1: the narrowest integer format of a value
// lines.h     fit80, all_blank, put_field: small helpers on record lines
// counted.h   counted: a span over a pointer and a count
// window.h    percent_of_length, percent_window, spline_period: windows and
//             spline periods given as percent of a series' length
// trread.h    trread: reads the whole data file into the series store and
//             reports on it; mia: finds the missing values of one series
// trrw.h      trrw: reads or writes one series on Tucson ring-width or index lines
// rinfrn.h    rinfrn: reads one series of a "cr" file with its sample depths;
//             datar: reads one series that carries its own format text
// compact.h   datw: writes one series in the compact format; cdf, datr: read
//             one (fixed or freely spaced header); compact_round: values as
//             the compact format gives them back
// crnwrite.h  write_chronology: a chronology and its standard errors on the
//             chronology files
// sis.h       sis: saves the series of a stage marked for saving, in the
//             chosen save layout
// stats.h     moment, moment1: mean, spreads, skewness, kurtosis, mean
//             sensitivity, lag-1 autocorrelation; mfs, mfs1: five-number
//             summary; qcksrt: ascending sort; pearsn, pearsn1, pearsn_r:
//             correlation and least-squares line
// summary.h   summarize: the eight summary rows of a statistics table;
//             summary_rows: writes them
// pltdec1.h   pltdec1: text chart of a series' block means with its growth
//             curve and indices
