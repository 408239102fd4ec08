/*
 * Runs the run-time option menu. menu_defaults fills the table and mask once; then each pass draws
 * the settings screen from them and prompts for an option number. A blank at position 1 of the
 * answer, or the number 0, ends the menu. A '/' goes to bail_out, and 1 to 20 goes to query for
 * that option. Any other answer asks again without redrawing. query works on the same table and
 * mask, so the next screen shows its changes.
 */
#include "options/menu.h"

#include <string_view>

#include "options/defaults.h"
#include "options/gmh.h"
#include "options/query.h"
#include "series/ask.h"
#include "series/fmt.h"

namespace tovrin {

namespace {

// The menu screen for the table and mask as they stand.
void menu_screen(const ICommands& t, std::span<const char> mask, Console& con) {
  // The formats are static, so each is built once and reused on later redraws. The t26, t27 and
  // t28 descriptors tab to the value columns, and t47 tabs to where the description text starts.
  static const Format kTitle(
      "(/1x,'|************** tovrin run time menu and ','current options settings **************|'/)");
  static const Format kColumns("(28x,'opt          plt')");
  static const Format k1("(t2,' [1] tree-ring data type',t26,i5,t47,a)");
  static const Format k2("(t2,' [2] missing data in gaps',t26,i5,i13,t47,a)");
  static const Format k3("(t2,' [3] data transformation',t26,i5,i13,t47,a)");
  static const Format k4("(t2,' [4] first detrending',t26,i5,i7,i6,t47,a)");
  static const Format k5("(t2,' [5] second detrending',t26,i5,i7,i6,t47,a)");
  static const Format k5rcs("(t2,' [5] rcs detrending',t26,i5,i13,t47,a)");
  static const Format k6("(t2,' [6] robust detrending',t26,i5,t47,a)");
  static const Format k7("(t2,' [7] interactive detrend',t26,i5,t47,a)");
  static const Format k8("(t2,' [8] index calculation',t26,i5,t47,a)");
  static const Format k9("(t2,' [9] ar modeling method',t26,i5,i13,t47,a)");
  static const Format k10("(t2,'[10] pooled ar order',t26,i5,i13,t47,a39)");
  static const Format k11("(t2,'[11] series ar order',t26,i5,t47,a)");
  static const Format k12("(t2,'[12] mean chronology',t27,2i4,i5,i4,t47,a)");
  static const Format k13("(t2,'[13] stabilize variance',t26,i5,t47,a)");
  static const Format k14("(t2,'[14] common period years',t27,3x,2i5,t47,a)");
  static const Format k15("(t2,'[15] site-tree-core mask',t27,6x,a,t47,a)");
  static const Format k16("(t2,'[16] running rbar',t26,4x,2i5,i4,t47,a)");
  static const Format k17("(t2,'[17] printout option',t26,i5,t47,a)");
  static const Format k18("(t2,'[18] core series save',t26,i5,t47,a)");
  static const Format k19("(t2,'[19] summary plots',t26,i5,t47,a)");
  static const Format k20("(t2,'[20] stand dynamics stuff',t28,i3,i13,t47,a)");
  // Rows 21 to 23 have no [n] tag and are indented with t7. They show the window, percent and
  // threshold settings listed under option 20.
  static const Format k21("(t7,'running mean window',t28,i3,t47,a)");
  static const Format k22("(t7,'percent growth change',t28,i3,t47,a)");
  static const Format k23("(t7,'std error threshold',t28,i3,t47,a)");

  // each option's description, with "1st-", "2nd-" or "rcs-" in the
  // detrending lines
  auto d = [&](int k) { return described(t, k); };
  con.write(kTitle, {});
  con.write(kColumns, {});
  con.write(k1, {t.data_type(), d(1)});
  con.write(k2, {t.missing_data(), t.plot_gaps(), d(2)});
  con.write(k3, {t.transform(), t.plot_transform(), d(3)});
  con.write(k4, {t.curve_option(1), t.curve_param(1), t.plot_curves(1), d(4)});
  // When the first detrending uses the regional curve, option 5 switches to the rcs row. That row
  // shows option and parameter but has no plot column.
  if (t.curve_option(1) == kRegionalCurve)
    con.write(k5rcs, {t.curve_option(2), t.curve_param(2), d(5)});
  else
    con.write(k5, {t.curve_option(2), t.curve_param(2), t.plot_curves(2), d(5)});
  con.write(k6, {t.robust_detrend(), d(6)});
  con.write(k7, {t.interactive_detrend(), d(7)});
  con.write(k8, {t.index_method(), d(8)});
  con.write(k9, {t.ar_method(), t.plot_ar_outliers(), d(9)});
  con.write(k10, {t.pooled_ar_order(), t.plot_pooled_ar(), d(10)});
  con.write(k11, {t.series_ar_order(), d(11)});
  con.write(k12, {t.mean_type(), t.bootstrap_limits(), t.bootstrap_stiffness(), t.plot_bootstrap(), d(12)});
  con.write(k13, {t.stabilize(), d(13)});
  con.write(k14, {t.common_first(), t.common_last(), d(14)});
  // The mask is copied into an 8-character field so that the a descriptor can print it as text.
  Field<8> m;
  m.set(std::string_view(mask.data(), mask.size()));
  con.write(k15, {m, d(15)});
  con.write(k16, {t.rbar_window(), t.rbar_overlap(), t.plot_running_rbar(), d(16)});
  con.write(k17, {t.printout(), d(17)});
  con.write(k18, {t.save_layout(), d(18)});
  con.write(k19, {t.summary_plots(), d(19)});
  con.write(k20, {t.stand_dynamics(), t.plot_stand_dynamics(), d(20)});
  con.write(k21, {t.release_window(), d(21)});
  con.write(k22, {t.release_percent(), d(22)});
  con.write(k23, {t.release_se(), d(23)});
}

}  // namespace

void menu(ICommands& t, std::span<char> mask, Console& con) {
  static const Format kPrompt("(/1x,'enter the option to change (<ret> = go)',t45,'==> ',$)");
  // Defaults are applied only here, before the loop, so changes made through query stay in place
  // across redraws.
  menu_defaults(t, mask);
  for (;;) {
    menu_screen(t, mask, con);
    // k starts at 0. Any value read into it outside 1 to 20 is rejected below before it is used.
    int32_t k = 0;
    for (;;) {
      con.write(kPrompt, {});
      Field<8> a;
      answer_field(con, a.span());
      // Leaving here skips query, so the table and mask keep their current settings.
      if (a[1] == ' ') return;
      if (a[1] == '/') bail_out(con);
      // the questions exist for options 1 to 20 only
      if (!read_answer_number(a.span(), k) || k < 0 || k > 20) continue;
      break;
    }
    // 0 passes the range check but ends the menu just as a blank answer does.
    if (k == 0) return;
    // After query returns, the outer loop redraws the whole screen.
    query(k, t, mask, con);
  }
}

}  // namespace tovrin
