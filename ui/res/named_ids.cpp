#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65551},      {"F_window", 65546},         {"_name_start", 65535},
    {"bkgnd_hm", 65568},      {"btn_addFile", 65541},      {"btn_addFile1", 2006},
    {"btn_addFolder", 65542}, {"btn_close", 65536},        {"btn_dir_cancel", 2},
    {"btn_dir_ok", 1},        {"btn_dir_renameok", 65587}, {"btn_empty", 65543},
    {"btn_insert", 65556},    {"btn_max", 65537},          {"btn_menu", 65540},
    {"btn_min", 65539},       {"btn_qq", 65565},           {"btn_remove", 65579},
    {"btn_rename", 65544},    {"btn_replace", 65555},      {"btn_restore", 65538},
    {"btn_update", 65567},    {"btn_web", 65564},          {"btn_wechat", 65566},
    {"com_case", 65553},      {"com_convert", 65554},      {"edit_Emain", 65552},
    {"edit_Fdigits", 65549},  {"edit_Fmain", 65548},       {"edit_Fprefix", 65547},
    {"edit_Fsuffix", 65550},  {"edit_RIbot", 65560},       {"edit_RItop", 65558},
    {"filefolder", 3101},     {"filename", 65571},         {"filepath", 65576},
    {"flush_str1", 65583},    {"flush_str2", 65584},       {"flush_str3", 65585},
    {"header_lv", 65570},     {"list_item", 65573},        {"list_title", 65569},
    {"lv_test1", 65572},      {"mode_1", 10001},           {"mode_2", 10002},
    {"mode_3", 10003},        {"mode_4", 10004},           {"mode_5", 10005},
    {"mode_6", 10006},        {"mode_7", 10007},           {"mode_8", 10008},
    {"newfilename", 65575},   {"oldfilename", 65574},      {"other_window", 65588},
    {"pro_text", 65582},      {"rename_img", 65577},       {"rename_window", 65586},
    {"renamestate", 65578},   {"tab_main", 65545},         {"text_Insert", 65561},
    {"text_RIbot", 65559},    {"text_RItop", 65557},       {"text_scan", 3102},
    {"text_status", 3103},    {"tip_window", 65581},       {"title_name", 65580},
    {"window_insert", 65563}, {"window_replace", 65562},
};

const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
