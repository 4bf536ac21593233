/*
 * Maps a --sort word to how folders are scanned and, once the list is settled, to the list's sort
 * key, then renumbers the preview in the new order.
 */
#include "cli/list_order.h"

#include "engine/refresh_preview.h"

namespace qm::cli {

ScanOrder ScanOrderOf(const std::string& order) {
    return order == "none" ? ScanOrder::OnDisk : ScanOrder::Natural;
}

void ApplyListOrder(CAdapterFileList& list, const std::string& order, bool reverse,
                    const RuleSteps& rules) {
    using Key = CAdapterFileList::SortKey;
    Key key = Key::Name;
    // Any other word, such as natural or none, keeps the order the files were added in and skips
    // the refresh.
    if (order == "path")
        key = Key::Folder;
    else if (order == "mtime")
        key = Key::Mtime;
    else if (order == "size")
        key = Key::Size;
    else if (order == "taken")
        key = Key::Taken;
    else if (order != "name")
        return;
    // The same sort as the window's, and the preview renumbers after it.
    list.SortEntries(key, reverse);
    RefreshPreview(list, rules);
}

}  // namespace qm::cli
