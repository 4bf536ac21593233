/*
 * Turns each EntryState into the text, icon skin and colour of the state column, every text going
 * through translate in the "state" context. Two helpers fix the colour: plain gives the ordinary
 * colour with the icon passed, possibly none, and conflict gives the amber colour with the
 * conflict icon. Only a pending entry's text depends on busy.
 */
#include "ui/state_text.h"

#include <QCoreApplication>

namespace qm {

namespace {

const QString kSuccessIcon = QStringLiteral("_skin.img_rename_true");
const QString kFailureIcon = QStringLiteral("_skin.img_rename_false");
const QString kConflictIcon = QStringLiteral("_skin.img_rename_conflict");

// An empty icon means the column shows the text without an image.
StateLook plain(const QString& text, const QString& icon) {
    return {text, icon, QString::fromLatin1(kStateColor)};
}

StateLook conflict(const QString& text) {
    return {text, kConflictIcon, QString::fromLatin1(kConflictColor)};
}

}  // namespace

StateLook LookOfState(EntryState state, bool busy) {
    switch (state) {
        case EntryState::Pending:
            // Both pending texts start with a space, as the column shows them.
            return plain(busy ? QCoreApplication::translate("state", " 更名中")
                              : QCoreApplication::translate("state", " 待操作"),
                         QString());
        // An entry being renamed reads the same as a pending one during a run, so both use one
        // translation.
        case EntryState::Renaming:
            return plain(QCoreApplication::translate("state", " 更名中"), QString());
        case EntryState::Renamed:
            return plain(QCoreApplication::translate("state", "重命名成功"), kSuccessIcon);
        case EntryState::Unchanged:
            return plain(QCoreApplication::translate("state", "无需更改"), QString());
        case EntryState::ConflictDuplicate:
            return conflict(QCoreApplication::translate("state", "新名称重复"));
        case EntryState::ConflictExists:
            return conflict(QCoreApplication::translate("state", "目标已存在"));
        case EntryState::ConflictIllegalName:
            return conflict(QCoreApplication::translate("state", "文件名非法"));
        case EntryState::ConflictNameTooLong:
            return conflict(QCoreApplication::translate("state", "文件名过长"));
        // Same words as the illegal name conflict, but with the failure icon in the ordinary
        // colour instead of amber.
        case EntryState::IllegalName:
            return plain(QCoreApplication::translate("state", "文件名非法"), kFailureIcon);
        case EntryState::NameTooLong:
            return plain(QCoreApplication::translate("state", "文件名过长"), kFailureIcon);
        case EntryState::Modified:
            return plain(QCoreApplication::translate("state", "文件被修改"), kFailureIcon);
        case EntryState::Exists:
            return plain(QCoreApplication::translate("state", "文件已存在"), kFailureIcon);
        // An undone entry shows the success icon, like a renamed one.
        case EntryState::Restored:
            return plain(QCoreApplication::translate("state", "已撤销"), kSuccessIcon);
        case EntryState::Failed:
            break;
    }
    // Reached by Failed and by any value that no case names, so an unknown state reads as a
    // failure.
    return plain(QCoreApplication::translate("state", "重命名失败"), kFailureIcon);
}

}  // namespace qm
