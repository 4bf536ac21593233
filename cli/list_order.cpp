#include "cli/list_order.h"

#include "engine/refresh_preview.h"

namespace qm::cli {

ScanOrder ScanOrderOf(const std::string& order) {
    return order == "none" ? ScanOrder::OnDisk : ScanOrder::Natural;
}

void ApplyListOrder(CAdapterFileList& list, const std::string& order, const RuleSet& rules) {
    if (order != "name" && order != "path")
        return;
    // The same sort as the window's column headers, and the preview renumbers after it.
    list.SortEntries(
        order == "name" ? CAdapterFileList::SortKey::Name : CAdapterFileList::SortKey::Folder,
        false);
    RefreshPreview(list, rules);
}

}  // namespace qm::cli
