#include "ui/list_binding.h"

#include "engine/adapter_file_list.h"
#include "kit/list/item_panel.h"
#include "platform/file_name_text.h"
#include "ui/path_text.h"
#include "ui/state_text.h"

namespace qm {
namespace {

QString Shown(std::string_view bytes) {
    return ToQString(FileNameToWide(bytes));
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
    return m_list.count();
}

CListAdapter::RowTexts CListAdapter::TextsOf(const FileListData& data, const FileEntry& entry,
                                             bool busy) {
    RowTexts texts;
    // The name as its stem and extension show it (one trailing dot is not shown), and the new
    // name as the file will be called: an extension "." stands for none.
    const std::string_view stem = data.stemOf(entry);
    texts.oldName = Shown(std::string_view(stem.data(), stem.size() + entry.extLength));
    texts.newName = Shown(data.plainTargetOf(entry));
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
    const RowTexts texts = TextsOf(m_list.data(), m_list.copyEntry(position), m_host.busy());

    if (auto* remove = row->FindChildByName(QStringLiteral("btn_remove"))) {
        remove->SetUserData(static_cast<quintptr>(position));
        // A recycled row keeps its one subscription: subscribing again has no effect.
        remove->SubscribeEvent(kit::EventCmd, this, &CListAdapter::OnRemoveClicked);
    }
    if (auto* oldName = row->FindChildByName(QStringLiteral("oldfilename"))) {
        oldName->SetWindowText(texts.oldName);
        oldName->SetToolTipText(texts.oldName);
    }
    if (auto* newName = row->FindChildByName(QStringLiteral("newfilename"))) {
        newName->SetWindowText(texts.newName);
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
    const int position = static_cast<int>(event.sender->GetUserData());
    if (m_removeRow) {
        m_removeRow(position);
    } else {
        m_list.RemoveAt(position);
    }
    return true;
}

}  // namespace qm
