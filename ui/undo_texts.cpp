/*
 * Words undo results, run folders and journal errors in the interface's language. Undo counts go
 * through the shared SummaryLines, and a run's folders are listed only when all of them are known
 * and fit.
 */
#include "ui/undo_texts.h"

#include <QCoreApplication>

#include "ui/run_status_text.h"

namespace qm {

QStringList UndoSummaryLines(int restored, int failed) {
    // Passes restored + failed first, then the two counts; e.g. 3 restored and 1 failed give {4,
    // 3, 1}.
    return SummaryLines(SummaryKind::Undo, {restored + failed, restored, failed});
}

QString RunFoldersText(const QStringList& names, qint64 count,
                       const std::function<bool(const QString&)>& fits) {
    // The folders are named only when every folder is present; e.g. 2 names with count 5 give
    // "5个文件夹". A single folder, or none, skips the fits check.
    if (names.size() == count) {
        const QString all = names.join(QStringLiteral("；"));
        if (count <= 1 || fits(all)) {
            return all;
        }
    }
    const int folders = static_cast<int>(count);
    // %n picks the plural form from folders.
    return QCoreApplication::translate("history", "%n个文件夹", nullptr, folders);
}

QString JournalErrorMessage(JournalError error) {
    // None breaks to the final empty text.
    switch (error) {
        case JournalError::None:
            break;
        case JournalError::Truncated:
            return QCoreApplication::translate("journal", "重命名记录不完整，无法使用。");
        case JournalError::NotJournal:
        case JournalError::Damaged:
            return QCoreApplication::translate("journal", "重命名记录已损坏，无法使用。");
        case JournalError::Io:
            return QCoreApplication::translate("journal", "无法读写重命名记录。");
        case JournalError::Unsafe:
            return QCoreApplication::translate(
                "journal", "重命名记录的文件夹不安全（不属于当前用户或是链接），未使用。");
        case JournalError::NotFound:
            return QCoreApplication::translate("journal", "没有可以撤销的重命名。");
        case JournalError::Busy:
            return QCoreApplication::translate("journal", "这次重命名仍在进行中。");
        case JournalError::TooLarge:
            return QCoreApplication::translate("journal", "重命名记录过大，未使用。");
    }
    return QString();
}

}  // namespace qm
