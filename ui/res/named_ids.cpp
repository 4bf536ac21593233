#include "ui/res/ui_resources.h"

namespace qm {

// Sorted by the names' character codes. Names with an id in their layout keep it; the others
// are numbered from 65536 in the order of their first appearance in the main window, the list
// page and the message dialog.
const kit::SNamedID kNamedIds[] = {
    {"E_window", 65555},        {"F_window", 65546},
    {"_name_start", 65535},     {"bkgnd_hm", 65575},
    {"btn_addFile", 65541},     {"btn_addFile1", 2006},
    {"btn_addFolder", 65542},   {"btn_close", 65536},
    {"btn_dir_cancel", 2},      {"btn_dir_later", 65596},
    {"btn_dir_ok", 1},          {"btn_dir_renameok", 65594},
    {"btn_empty", 65543},       {"btn_insert", 65560},
    {"btn_max", 65537},         {"btn_menu", 65540},
    {"btn_min", 65539},         {"btn_qq", 65572},
    {"btn_remove", 65586},      {"btn_rename", 65544},
    {"btn_replace", 65559},     {"btn_restore", 65538},
    {"btn_update", 65574},      {"btn_web", 65571},
    {"btn_wechat", 65573},      {"check_perFolder", 65553},
    {"check_regex", 65564},     {"com_case", 65557},
    {"com_convert", 65558},     {"edit_Emain", 65556},
    {"edit_Fdigits", 65549},    {"edit_Fmain", 65548},
    {"edit_Fprefix", 65547},    {"edit_Fstart", 65551},
    {"edit_Fstep", 65552},      {"edit_Fsuffix", 65550},
    {"edit_RIbot", 65567},      {"edit_RItop", 65562},
    {"filefolder", 3101},       {"filename", 65578},
    {"filepath", 65583},        {"flush_str1", 65590},
    {"flush_str2", 65591},      {"flush_str3", 65592},
    {"header_lv", 65577},       {"list_item", 65580},
    {"list_title", 65576},      {"lv_test1", 65579},
    {"mode_1", 10001},          {"mode_2", 10002},
    {"mode_3", 10003},          {"mode_4", 10004},
    {"mode_5", 10005},          {"mode_6", 10006},
    {"mode_7", 10007},          {"mode_8", 10008},
    {"newfilename", 65582},     {"oldfilename", 65581},
    {"other_window", 65595},    {"pro_text", 65589},
    {"rename_img", 65584},      {"rename_window", 65593},
    {"renamestate", 65585},     {"tab_main", 65545},
    {"text_Insert", 65568},     {"text_RIbot", 65566},
    {"text_RItop", 65561},      {"text_numberingError", 65554},
    {"text_regexError", 65565}, {"text_scan", 3102},
    {"text_status", 3103},      {"tip_window", 65588},
    {"title_name", 65587},      {"window_insert", 65570},
    {"window_regex", 65563},    {"window_replace", 65569},
};

const int kNamedIdCount = static_cast<int>(sizeof(kNamedIds) / sizeof(kNamedIds[0]));

}  // namespace qm
