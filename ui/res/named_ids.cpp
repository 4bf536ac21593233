#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65555},        {"F_window", 65546},         {"_name_start", 65535},
    {"bkgnd_hm", 65574},        {"btn_addFile", 65541},      {"btn_addFile1", 2006},
    {"btn_addFolder", 65542},   {"btn_close", 65536},        {"btn_dir_cancel", 2},
    {"btn_dir_ok", 1},          {"btn_dir_renameok", 65593}, {"btn_empty", 65543},
    {"btn_insert", 65559},      {"btn_max", 65537},          {"btn_menu", 65540},
    {"btn_min", 65539},         {"btn_qq", 65571},           {"btn_remove", 65585},
    {"btn_rename", 65544},      {"btn_replace", 65558},      {"btn_restore", 65538},
    {"btn_update", 65573},      {"btn_web", 65570},          {"btn_wechat", 65572},
    {"check_perFolder", 65553}, {"check_regex", 65563},      {"com_case", 65557},
    {"edit_Emain", 65556},      {"edit_Fdigits", 65549},     {"edit_Fmain", 65548},
    {"edit_Fprefix", 65547},    {"edit_Fstart", 65551},      {"edit_Fstep", 65552},
    {"edit_Fsuffix", 65550},    {"edit_RIbot", 65566},       {"edit_RItop", 65561},
    {"filefolder", 3101},       {"filename", 65577},         {"filepath", 65582},
    {"flush_str1", 65589},      {"flush_str2", 65590},       {"flush_str3", 65591},
    {"header_lv", 65576},       {"list_item", 65579},        {"list_title", 65575},
    {"lv_test1", 65578},        {"mode_1", 10001},           {"mode_2", 10002},
    {"mode_3", 10003},          {"mode_4", 10004},           {"mode_5", 10005},
    {"mode_6", 10006},          {"mode_7", 10007},           {"mode_8", 10008},
    {"newfilename", 65581},     {"oldfilename", 65580},      {"other_window", 65594},
    {"pro_text", 65588},        {"rename_img", 65583},       {"rename_window", 65592},
    {"renamestate", 65584},     {"tab_main", 65545},         {"text_Insert", 65567},
    {"text_RIbot", 65565},      {"text_RItop", 65560},       {"text_numberingError", 65554},
    {"text_regexError", 65564}, {"text_scan", 3102},         {"text_status", 3103},
    {"tip_window", 65587},      {"title_name", 65586},       {"window_insert", 65569},
    {"window_regex", 65562},    {"window_replace", 65568},
};

const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
