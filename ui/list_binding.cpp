#include "ui/list_binding.h"

#include "engine/adapter_file_list.h"
#include "engine/name_diff.h"
#include "kit/list/item_panel.h"
#include "platform/file_name_text.h"
#include "ui/path_text.h"
#include "ui/state_text.h"

namespace qm {
namespace {

QString Shown(std::string_view bytes) {
    return ToQString(FileNameToWide(bytes));
}

// The name as its stem and extension show it (one trailing dot is not shown).
std::string_view OldShownName(const FileListData& data, const FileEntry& entry) {
    const std::string_view stem = data.stemOf(entry);
    return std::string_view(stem.data(), stem.size() + entry.extLength);
}

}  // namespace

CListAdapter::CListAdapter(CAdapterFileList& list, const IFileListHost& host)
    : m_list(list), m_host(host) {
    m_list.registerObserver(this);
}

CListAdapter::~CListAdapter() {
    m_list.unregisterObserver(this);
}

int CListAdapter::GetCount() {
    return m_changedOnly ? static_cast<int>(m_rows.size()) : m_list.count();
}

int CListAdapter::EntryAt(int position) const {
    if (!m_changedOnly) {
        return position;
    }
    return position >= 0 && position < static_cast<int>(m_rows.size())
               ? static_cast<int>(m_rows[static_cast<size_t>(position)])
               : -1;
}

bool CListAdapter::IsChangedRow(const FileListData& data, const FileEntry& entry) {
    // The name itself, trailing dot and all, as the run compares it; a run's outcome (renamed,
    // failed, restored) stays in view after the preview has caught up with the new names.
    return data.nameOf(entry) != data.plainTargetOf(entry) || !IsPreviewState(entry.state);
}

void CListAdapter::ChooseRows() {
    m_rows.clear();
    const FileListData& data = m_list.data();
    const int count = m_list.count();
    if (m_host.busy()) {
        // Workers write entries during a run: each is read under its guard.
        for (int i = 0; i < count; ++i) {
            if (IsChangedRow(data, m_list.copyEntry(i))) {
                m_rows.push_back(static_cast<uint32_t>(i));
            }
        }
        return;
    }
    // Otherwise only this thread writes them: a plain pass, a memcmp an entry.
    for (int i = 0; i < count; ++i) {
        if (IsChangedRow(data, data.entries[static_cast<size_t>(i)])) {
            m_rows.push_back(static_cast<uint32_t>(i));
        }
    }
}

void CListAdapter::onChanged() {
    if (m_changedOnly && !m_host.busy()) {
        ChooseRows();
    }
    NotifyDataSetChanged();
}

void CListAdapter::SetChangedOnly(bool on) {
    if (on == m_changedOnly) {
        return;
    }
    m_changedOnly = on;
    m_rows.clear();
    if (on) {
        ChooseRows();
    }
    m_rows.shrink_to_fit();
    NotifyDataSetChanged();
}

CListAdapter::RowTexts CListAdapter::TextsOf(const FileListData& data, const FileEntry& entry,
                                             bool busy, bool changes) {
    RowTexts texts;
    // The name as it shows, and the new name as the file will be called: an extension "."
    // stands for none. What changes is worked out here, for the rows shown only.
    const std::string_view oldName = OldShownName(data, entry);
    const std::string_view newName = data.plainTargetOf(entry);
    texts.oldName = Shown(oldName);
    texts.newName = Shown(newName);
    for (const ChangedSpan& span :
         changes ? ChangedSpans(oldName, newName) : std::vector<ChangedSpan>{}) {
        texts.newNameChanges.push_back(
            {static_cast<int>(span.utf16Begin), static_cast<int>(span.utf16End)});
    }
    texts.folder = Shown(data.folderPathOf(entry));
    const StateLook look = LookOfState(entry.state, busy);
    texts.state = look.text;
    texts.iconSkin = look.iconSkin;
    texts.stateColor = look.color;
    return texts;
}

void CListAdapter::BindRowView(int position, kit::SItemPanel* row,
                               const kit::SXmlNode& itemTemplate) {
    if (row->GetChildrenCount() == 0) {
        row->InitFromXml(itemTemplate);
    }
    // The view asks only for rows below the count; the entry's numbers, copied under the row's
    // guard, keep a worker's update of this entry from showing half done; the bytes they point
    // to stay in place during a run. Only this row is decoded.
    const int index = EntryAt(position);
    if (index < 0 || index >= m_list.count()) {
        return;
    }
    RowTexts texts = TextsOf(m_list.data(), m_list.copyEntry(index), m_host.busy(), m_markChanges);

    if (auto* remove = row->FindChildByName(QStringLiteral("btn_remove"))) {
        remove->SetUserData(static_cast<quintptr>(index));
        // A recycled row keeps its one subscription: subscribing again has no effect.
        remove->SubscribeEvent(kit::EventCmd, this, &CListAdapter::OnRemoveClicked);
    }
    if (auto* oldName = row->FindChildByName(QStringLiteral("oldfilename"))) {
        oldName->SetWindowText(texts.oldName);
        oldName->SetToolTipText(texts.oldName);
    }
    if (auto* newName = row->FindChildByName(QStringLiteral("newfilename"))) {
        if (auto* marked = dynamic_cast<kit::SStatic*>(newName)) {
            marked->SetMarkedText(texts.newName, std::move(texts.newNameChanges));
        } else {
            newName->SetWindowText(texts.newName);
        }
        newName->SetToolTipText(texts.newName);
    }
    auto* icon = row->FindChildByName(QStringLiteral("rename_img"));
    if (icon) {
        if (texts.iconSkin.isEmpty()) {
            icon->SetAttribute(QStringLiteral("show"), QStringLiteral("0"));
        } else {
            icon->SetAttribute(QStringLiteral("skin"), texts.iconSkin);
            icon->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
            // The icon says the state to a screen reader and under the pointer.
            icon->SetToolTipText(texts.state.trimmed());
        }
    }
    if (auto* state = row->FindChildByName(QStringLiteral("renamestate"))) {
        state->SetWindowText(texts.state);
        state->SetToolTipText(texts.state.trimmed());
        state->SetAttribute(QStringLiteral("colorText"), texts.stateColor);
    }
    if (auto* folder = row->FindChildByName(QStringLiteral("filepath"))) {
        folder->SetWindowText(texts.folder);
        folder->SetToolTipText(texts.folder);
    }
}

bool CListAdapter::OnRemoveClicked(kit::SEvent& event) {
    if (!event.sender) {
        return true;
    }
    const int index = static_cast<int>(event.sender->GetUserData());
    if (m_removeRow) {
        m_removeRow(index);
    } else {
        m_list.RemoveAt(index);
    }
    return true;
}

}  // namespace qm
