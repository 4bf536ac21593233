#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/list_interfaces.h"
#include "kit/controls/text.h"
#include "kit/core/events.h"
#include "kit/list/adapter.h"

namespace qm {

class CAdapterFileList;
struct FileEntry;
struct FileListData;

/// The view side of the file list: the list view's data source. It reads the rows from the
/// engine's CAdapterFileList (a guarded copy per row, so that a row being renamed by a worker
/// is never read half written), passes the list's change notifications on to the view, and
/// turns a row's remove button into CAdapterFileList::RemoveAt. With "changed only" its rows
/// are the entries whose name changes; a row's position then differs from its entry's index
/// (EntryAt), and everything that acts on the list takes the entry's.
class CListAdapter : public kit::SAdapterBase, public IDataSetObserver {
public:
    /// host answers whether a run is in progress (the state column says " 更名中" then).
    CListAdapter(CAdapterFileList& list, const IFileListHost& host);
    ~CListAdapter() override;

    int GetCount() override;
    void BindRowView(int position, kit::SItemPanel* row,
                     const kit::SXmlNode& itemTemplate) override;

    /// What a row's remove button does with the row's entry index; without one, the list's
    /// RemoveAt.
    void SetRowRemover(std::function<void(int)> remove) { m_removeRow = std::move(remove); }

    /// The list's data changed: the rows are chosen again (not during a run, so that a row
    /// does not leave the view as its file gets its new name) and every row in view is bound
    /// again.
    void onChanged() override;

    /// Only the entries whose new name differs from the current one are rows.
    void SetChangedOnly(bool on);
    bool ChangedOnly() const { return m_changedOnly; }
    /// The list entry at a row's position.
    int EntryAt(int position) const;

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
        /// The runs of newName that are not in the old name (UTF-16 units).
        std::vector<kit::TextSpan> newNameChanges;
    };
    /// changes: work out newNameChanges.
    static RowTexts TextsOf(const FileListData& data, const FileEntry& entry, bool busy,
                            bool changes = true);

    /// Whether the new names show their changed characters (on; the benchmark compares).
    void SetMarkChanges(bool on) { m_markChanges = on; }

    /// Whether the entry is a row with "changed only": its name changes, or a run (or an
    /// undo) did something with it.
    static bool IsChangedRow(const FileListData& data, const FileEntry& entry);

private:
    bool OnRemoveClicked(kit::SEvent& event);
    void ChooseRows();

    CAdapterFileList& m_list;
    const IFileListHost& m_host;
    std::function<void(int)> m_removeRow;
    bool m_changedOnly = false;
    bool m_markChanges = true;
    std::vector<uint32_t> m_rows;  // with m_changedOnly: the entry of each row
};

}  // namespace qm
