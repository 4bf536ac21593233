#include "ui/undo_texts.h"

#include <QCoreApplication>

#include "ui/i18n/translated_text.h"
#include "ui/path_text.h"

namespace qm {
namespace {

// JournalErrorText's texts, for lupdate.
constexpr const char* kJournalContext = "journal";
[[maybe_unused]] constexpr const char* kJournalTexts[] = {
    QT_TRANSLATE_NOOP("journal", "重命名记录不完整，无法使用。"),
    QT_TRANSLATE_NOOP("journal", "重命名记录已损坏，无法使用。"),
    QT_TRANSLATE_NOOP("journal", "无法读写重命名记录。"),
    QT_TRANSLATE_NOOP("journal", "重命名记录的文件夹不安全（不属于当前用户或是链接），未使用。"),
    QT_TRANSLATE_NOOP("journal", "没有可以撤销的重命名。"),
    QT_TRANSLATE_NOOP("journal", "这次重命名仍在进行中。"),
    QT_TRANSLATE_NOOP("journal", "重命名记录过大，未使用。")};

}  // namespace

QStringList UndoSummaryLines(int restored, int failed) {
    const int total = restored + failed;
    if (total == 1) {
        return {restored == 1 ? QCoreApplication::translate("undo", "文件已恢复原名")
                              : QCoreApplication::translate("undo", "文件无法恢复")};
    }
    return {QCoreApplication::translate("undo", "文件总数：%n个文件", nullptr, total),
            QCoreApplication::translate("undo", "%n个文件已恢复原名!", nullptr, restored),
            QCoreApplication::translate("undo", "%n个文件无法恢复!", nullptr, failed)};
}

QString JournalErrorMessage(JournalError error) {
    return TranslatedText(kJournalContext, ToQString(JournalErrorText(error)));
}

}  // namespace qm
