/*
 * Holds the table of control names and their numeric ids that InitUiKit hands to the kit, with
 * kNamedIdCount as its length. The order is plain byte order: capitals sort before the underscore
 * and the underscore before small letters, so E_window and F_window come first, then _name_start,
 * then bkgnd_hm, and btn_addFolder precedes btn_add_step because F is below the underscore. A name
 * that is the prefix of another comes first, as btn_addFile before btn_addFile1. A new entry goes
 * where this byte order puts it, not where a case-blind alphabet would.
 */
#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65559},         {"F_window", 65548},
    {"_name_start", 65535},      {"bkgnd_hm", 65579},
    {"btn_addFile", 65541},      {"btn_addFile1", 2006},
    {"btn_addFolder", 65542},    {"btn_add_step", 65547},
    {"btn_close", 65536},        {"btn_dir_cancel", 2},
    {"btn_dir_later", 65608},    {"btn_dir_ok", 1},
    {"btn_dir_renameok", 65606}, {"btn_empty", 65543},
    {"btn_insert", 65564},       {"btn_max", 65537},
    {"btn_menu", 65540},         {"btn_min", 65539},
    {"btn_qq", 65576},           {"btn_remove", 65598},
    {"btn_rename", 65544},       {"btn_replace", 65563},
    {"btn_restore", 65538},      {"btn_step_down", 65587},
    {"btn_step_remove", 65588},  {"btn_step_up", 65586},
    {"btn_tokens", 65549},       {"btn_update", 65578},
    {"btn_web", 65575},          {"btn_wechat", 65577},
    {"check_changedOnly", 3104}, {"check_perFolder", 65556},
    {"check_regex", 65568},      {"com_case", 65561},
    {"com_convert", 65562},      {"com_preset", 65546},
    {"edit_Emain", 65560},       {"edit_Fdigits", 65552},
    {"edit_Fmain", 65551},       {"edit_Fprefix", 65550},
    {"edit_Fstart", 65554},      {"edit_Fstep", 65555},
    {"edit_Fsuffix", 65553},     {"edit_RIbot", 65571},
    {"edit_RItop", 65566},       {"filefolder", 3101},
    {"filename", 65590},         {"filepath", 65595},
    {"flush_str1", 65602},       {"flush_str2", 65603},
    {"flush_str3", 65604},       {"header_lv", 65589},
    {"list_item", 65592},        {"list_title", 65580},
    {"lv_steps", 65582},         {"lv_test1", 65591},
    {"mode_1", 10001},           {"mode_2", 10002},
    {"mode_3", 10003},           {"mode_4", 10004},
    {"mode_5", 10005},           {"mode_6", 10006},
    {"mode_7", 10007},           {"mode_8", 10008},
    {"newfilename", 65594},      {"oldfilename", 65593},
    {"other_window", 65607},     {"pro_text", 65601},
    {"rename_img", 65596},       {"rename_window", 65605},
    {"renamestate", 65597},      {"step_item", 65583},
    {"step_number", 65584},      {"step_summary", 65585},
    {"steps_band", 65581},       {"tab_main", 65545},
    {"text_Insert", 65572},      {"text_RIbot", 65570},
    {"text_RItop", 65565},       {"text_numberingError", 65557},
    {"text_regexError", 65569},  {"text_scan", 3102},
    {"text_status", 3103},       {"text_token_error", 65558},
    {"tip_window", 65600},       {"title_name", 65599},
    {"window_insert", 65574},    {"window_regex", 65567},
    {"window_replace", 65573},
};

// Derived from the array's size, so adding or removing an entry needs no change here; the table
// holds 89 entries.
const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
