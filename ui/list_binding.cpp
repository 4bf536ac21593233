#include "ui/list_binding.h"

#include "engine/adapter_file_list.h"
#include "engine/rename_status.h"
#include "kit/list/item_panel.h"
#include "ui/i18n/translated_text.h"
#include "ui/path_text.h"

namespace qm {
namespace {

// A name as the file will be called: the extension "." stands for none and is not shown.
QString JoinName(const std::wstring& name, const std::wstring& ext) {
    if (ext == L".") {
        return ToQString(name);
    }
    return ToQString(name + ext);
}

// The engine writes its state texts in the source language; the column shows them in the
// interface's. Listed here so that lupdate finds them.
constexpr const char* kStateContext = "state";
[[maybe_unused]] constexpr const char* kEngineStateTexts[] = {
    QT_TRANSLATE_NOOP("state", "重命名成功"), QT_TRANSLATE_NOOP("state", "文件名非法"),
    QT_TRANSLATE_NOOP("state", "文件名过长"), QT_TRANSLATE_NOOP("state", "文件被修改"),
    QT_TRANSLATE_NOOP("state", "文件已存在"), QT_TRANSLATE_NOOP("state", "重命名失败"),
    // Both pending texts start with a space, as the column shows them.
    QT_TRANSLATE_NOOP("state", " 更名中"), QT_TRANSLATE_NOOP("state", " 待操作")};

QString StateText(const QString& source) {
    return TranslatedText(kStateContext, source);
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

CListAdapter::RowTexts CListAdapter::TextsOf(const FileEntry& entry, bool busy) {
    RowTexts texts;
    texts.oldName = JoinName(entry.oldName, entry.oldExt);
    texts.newName = JoinName(entry.newName, entry.newExt);
    texts.folder = ToQString(entry.folder);
    if (entry.renameState.empty()) {
        texts.state = StateText(busy ? QStringLiteral(" 更名中") : QStringLiteral(" 待操作"));
    } else {
        texts.state = StateText(ToQString(entry.renameState));
        texts.iconSkin = entry.renameState == kStateRenamed
                             ? QStringLiteral("_skin.img_rename_true")
                             : QStringLiteral("_skin.img_rename_false");
    }
    return texts;
}

void CListAdapter::BindRowView(int position, kit::SItemPanel* row,
                               const kit::SXmlNode& itemTemplate) {
    if (row->GetChildrenCount() == 0) {
        row->InitFromXml(itemTemplate);
    }
    // The view asks only for rows below the count; a copy taken under the row's guard keeps a
    // worker's update of this entry from showing half done.
    const RowTexts texts = TextsOf(m_list.copyEntry(position), m_host.busy());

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
        }
    }
    if (auto* state = row->FindChildByName(QStringLiteral("renamestate"))) {
        state->SetWindowText(texts.state);
    }
    if (auto* folder = row->FindChildByName(QStringLiteral("filepath"))) {
        folder->SetWindowText(texts.folder);
        folder->SetToolTipText(texts.folder);
    }
}

bool CListAdapter::OnRemoveClicked(kit::SEvent& event) {
    if (event.sender) {
        m_list.RemoveAt(static_cast<int>(event.sender->GetUserData()));
    }
    return true;
}

}  // namespace qm
