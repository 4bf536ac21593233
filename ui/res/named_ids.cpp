#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65551},       {"F_window", 65546},         {"_name_start", 65535},
    {"bkgnd_hm", 65567},       {"btn_addFile", 65541},      {"btn_addFile1", 2006},
    {"btn_addFolder", 65542},  {"btn_close", 65536},        {"btn_dir_cancel", 2},
    {"btn_dir_ok", 1},         {"btn_dir_renameok", 65586}, {"btn_empty", 65543},
    {"btn_insert", 65555},     {"btn_max", 65537},          {"btn_menu", 65540},
    {"btn_min", 65539},        {"btn_qq", 65564},           {"btn_remove", 65578},
    {"btn_rename", 65544},     {"btn_replace", 65554},      {"btn_restore", 65538},
    {"btn_update", 65566},     {"btn_web", 65563},          {"btn_wechat", 65565},
    {"com_case", 65553},       {"edit_Emain", 65552},       {"edit_Fdigits", 65549},
    {"edit_Fmain", 65548},     {"edit_Fprefix", 65547},     {"edit_Fsuffix", 65550},
    {"edit_RIbot", 65559},     {"edit_RItop", 65557},       {"filefolder", 3101},
    {"filename", 65570},       {"filepath", 65575},         {"flush_str1", 65582},
    {"flush_str2", 65583},     {"flush_str3", 65584},       {"header_lv", 65569},
    {"list_item", 65572},      {"list_title", 65568},       {"lv_test1", 65571},
    {"mode_1", 10001},         {"mode_2", 10002},           {"mode_3", 10003},
    {"mode_4", 10004},         {"mode_5", 10005},           {"mode_6", 10006},
    {"mode_7", 10007},         {"mode_8", 10008},           {"newfilename", 65574},
    {"oldfilename", 65573},    {"other_window", 65587},     {"pro_text", 65581},
    {"rename_img", 65576},     {"rename_window", 65585},    {"renamestate", 65577},
    {"tab_main", 65545},       {"text_Insert", 65560},      {"text_RIbot", 65558},
    {"text_RItop", 65556},     {"text_scan", 3102},         {"text_status", 3103},
    {"tip_window", 65580},     {"title_name", 65579},       {"window_insert", 65562},
    {"window_replace", 65561},
};

const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
