#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65558},         {"F_window", 65547},      {"_name_start", 65535},
    {"bkgnd_hm", 65578},         {"btn_addFile", 65541},   {"btn_addFile1", 2006},
    {"btn_addFolder", 65542},    {"btn_add_step", 65546},  {"btn_close", 65536},
    {"btn_dir_cancel", 2},       {"btn_dir_later", 65607}, {"btn_dir_ok", 1},
    {"btn_dir_renameok", 65605}, {"btn_empty", 65543},     {"btn_insert", 65563},
    {"btn_max", 65537},          {"btn_menu", 65540},      {"btn_min", 65539},
    {"btn_qq", 65575},           {"btn_remove", 65597},    {"btn_rename", 65544},
    {"btn_replace", 65562},      {"btn_restore", 65538},   {"btn_step_down", 65586},
    {"btn_step_remove", 65587},  {"btn_step_up", 65585},   {"btn_tokens", 65548},
    {"btn_update", 65577},       {"btn_web", 65574},       {"btn_wechat", 65576},
    {"check_perFolder", 65555},  {"check_regex", 65567},   {"com_case", 65560},
    {"com_convert", 65561},      {"edit_Emain", 65559},    {"edit_Fdigits", 65551},
    {"edit_Fmain", 65550},       {"edit_Fprefix", 65549},  {"edit_Fstart", 65553},
    {"edit_Fstep", 65554},       {"edit_Fsuffix", 65552},  {"edit_RIbot", 65570},
    {"edit_RItop", 65565},       {"filefolder", 3101},     {"filename", 65589},
    {"filepath", 65594},         {"flush_str1", 65601},    {"flush_str2", 65602},
    {"flush_str3", 65603},       {"header_lv", 65588},     {"list_item", 65591},
    {"list_title", 65579},       {"lv_steps", 65581},      {"lv_test1", 65590},
    {"mode_1", 10001},           {"mode_2", 10002},        {"mode_3", 10003},
    {"mode_4", 10004},           {"mode_5", 10005},        {"mode_6", 10006},
    {"mode_7", 10007},           {"mode_8", 10008},        {"newfilename", 65593},
    {"oldfilename", 65592},      {"other_window", 65606},  {"pro_text", 65600},
    {"rename_img", 65595},       {"rename_window", 65604}, {"renamestate", 65596},
    {"step_item", 65582},        {"step_number", 65583},   {"step_summary", 65584},
    {"steps_band", 65580},       {"tab_main", 65545},      {"text_Insert", 65571},
    {"text_RIbot", 65569},       {"text_RItop", 65564},    {"text_numberingError", 65556},
    {"text_regexError", 65568},  {"text_scan", 3102},      {"text_status", 3103},
    {"text_token_error", 65557}, {"tip_window", 65599},    {"title_name", 65598},
    {"window_insert", 65573},    {"window_regex", 65566},  {"window_replace", 65572},
};

const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
