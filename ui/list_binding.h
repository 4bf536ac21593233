#pragma once

#include <functional>

#include "engine/list_interfaces.h"
#include "kit/core/events.h"
#include "kit/list/adapter.h"

namespace qm {

class CAdapterFileList;
struct FileEntry;
struct FileListData;

/// The view side of the file list: the list view's data source. It reads the rows from the
/// engine's CAdapterFileList (a guarded copy per row, so that a row being renamed by a worker
/// is never read half written), passes the list's change notifications on to the view, and
/// turns a row's remove button into CAdapterFileList::RemoveAt.
class CListAdapter : public kit::SAdapterBase, public IDataSetObserver {
public:
    /// host answers whether a run is in progress (the state column says " 更名中" then).
    CListAdapter(CAdapterFileList& list, const IFileListHost& host);
    ~CListAdapter() override;

    int GetCount() override;
    void BindRowView(int position, kit::SItemPanel* row,
                     const kit::SXmlNode& itemTemplate) override;

    /// What a row's remove button does with the row's position; without one, the list's
    /// RemoveAt.
    void SetRowRemover(std::function<void(int)> remove) { m_removeRow = std::move(remove); }

    /// The list's data changed: every row in view is bound again.
    void onChanged() override { NotifyDataSetChanged(); }

    /// The texts a row shows for an entry.
    struct RowTexts {
        QString oldName;
        QString newName;
        QString folder;
        QString state;
        /// Empty: no icon; otherwise the icon's skin.
        QString iconSkin;
        /// The state's text colour (amber for a conflict).
        QString stateColor;
    };
    static RowTexts TextsOf(const FileListData& data, const FileEntry& entry, bool busy);

private:
    bool OnRemoveClicked(kit::SEvent& event);

    CAdapterFileList& m_list;
    const IFileListHost& m_host;
    std::function<void(int)> m_removeRow;
};

}  // namespace qm
