#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65557},         {"F_window", 65546},
    {"_name_start", 65535},      {"bkgnd_hm", 65577},
    {"btn_addFile", 65541},      {"btn_addFile1", 2006},
    {"btn_addFolder", 65542},    {"btn_close", 65536},
    {"btn_dir_cancel", 2},       {"btn_dir_later", 65598},
    {"btn_dir_ok", 1},           {"btn_dir_renameok", 65596},
    {"btn_empty", 65543},        {"btn_insert", 65562},
    {"btn_max", 65537},          {"btn_menu", 65540},
    {"btn_min", 65539},          {"btn_qq", 65574},
    {"btn_remove", 65588},       {"btn_rename", 65544},
    {"btn_replace", 65561},      {"btn_restore", 65538},
    {"btn_tokens", 65547},       {"btn_update", 65576},
    {"btn_web", 65573},          {"btn_wechat", 65575},
    {"check_changedOnly", 3104}, {"check_perFolder", 65554},
    {"check_regex", 65566},      {"com_case", 65559},
    {"com_convert", 65560},      {"edit_Emain", 65558},
    {"edit_Fdigits", 65550},     {"edit_Fmain", 65549},
    {"edit_Fprefix", 65548},     {"edit_Fstart", 65552},
    {"edit_Fstep", 65553},       {"edit_Fsuffix", 65551},
    {"edit_RIbot", 65569},       {"edit_RItop", 65564},
    {"filefolder", 3101},        {"filename", 65580},
    {"filepath", 65585},         {"flush_str1", 65592},
    {"flush_str2", 65593},       {"flush_str3", 65594},
    {"header_lv", 65579},        {"list_item", 65582},
    {"list_title", 65578},       {"lv_test1", 65581},
    {"mode_1", 10001},           {"mode_2", 10002},
    {"mode_3", 10003},           {"mode_4", 10004},
    {"mode_5", 10005},           {"mode_6", 10006},
    {"mode_7", 10007},           {"mode_8", 10008},
    {"newfilename", 65584},      {"oldfilename", 65583},
    {"other_window", 65597},     {"pro_text", 65591},
    {"rename_img", 65586},       {"rename_window", 65595},
    {"renamestate", 65587},      {"tab_main", 65545},
    {"text_Insert", 65570},      {"text_RIbot", 65568},
    {"text_RItop", 65563},       {"text_numberingError", 65555},
    {"text_regexError", 65567},  {"text_scan", 3102},
    {"text_status", 3103},       {"text_token_error", 65556},
    {"tip_window", 65590},       {"title_name", 65589},
    {"window_insert", 65572},    {"window_regex", 65565},
    {"window_replace", 65571},
};

const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
