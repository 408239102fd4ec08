// The options folder: the option table's dialogue, descriptions, help pages
// and log files. Its routines, by header:
//
// menu.h      menu: the options menu, where the user sets a data file's options
// defaults.h  menu_defaults: the option table's starting values
// query.h     query: asks the question of one option and stores the answer
// gmh.h       gmh: the description text of an option's value; display_code:
//             the code an option shows with; described: the description of
//             an option as it stands; detrend_prefix: "1st-", "2nd-", "rcs-"
// help.h      helpq: help page of an option question; helpm: help page of a
//             start-up question; info: information pages of the start prompt
// mlf.h       mlf: makes the log files: asks the options of each data file
//             of the list and writes its log file
// wlf.h       wlf: writes the option lines of a log file; write_log: a whole
//             log file; log_file_name: the name of a data file's log file;
//             left_int: a number without leading blanks
// batch.h     batch: reads a data file's options back from its log file;
//             header: the TAB-separated title line of thirteen columns
// openit.h    openit: asks for a file name until the file opens
