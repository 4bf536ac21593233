#include "app/startup/run_repair_offer.h"

#include <QCoreApplication>
#include <QStringList>

#include "engine/repair_run.h"
#include "platform/file_name_text.h"
#include "platform/threads.h"
#include "ui/path_text.h"
#include "ui/tip_dlg.h"
#include "ui/undo_texts.h"

namespace qm {
namespace {

int askOrTell(const QString& line1, const QString& line2, bool question) {
    TipDlg dialog(line1, line2, QString(), QString(), QCoreApplication::translate("repair", "确定"),
                  question ? QCoreApplication::translate("repair", "取消") : QString(),
                  QCoreApplication::translate("repair", "提示"));
    dialog.singleButton = !question;
    return dialog.DoModal(nullptr);
}

bool isDamaged(JournalError error) {
    return error == JournalError::Truncated || error == JournalError::NotJournal ||
           error == JournalError::Damaged;
}

// Tells why journal id cannot be used, once: it is then set aside. A damaged one names the
// temporary files it still names (a run cut short may have left files under them), or says
// where to look; one refused (not the user's own plain file) says why.
void tellAndSetAside(JournalStore& store, const std::string& id, JournalError error) {
    if (!isDamaged(error)) {
        askOrTell(QCoreApplication::translate("repair", "重命名记录无法使用，已移到一旁。"),
                  JournalErrorMessage(error), false);
        store.setAside(id, error);
        return;
    }
    QStringList names;
    for (const std::string& name : store.temporaryNames(id)) {
        names << ToQString(FileNameToWide(name));
    }
    const QString where =
        names.isEmpty()
            ? QCoreApplication::translate(
                  "repair", "请在重命名过的文件夹中查找名称以 .quillmark- 开头的隐藏文件。")
            : QCoreApplication::translate("repair", "中断的重命名可能留下了临时文件：%1")
                  .arg(names.join(QStringLiteral("、")));
    askOrTell(QCoreApplication::translate("repair", "上次重命名的记录已损坏，无法恢复。"), where,
              false);
    store.setAside(id, error);
}

}  // namespace

void OfferRunRepairAtStart() {
    JournalStore store;
    // Journals that cannot be used are told about once, before anything is offered.
    for (const JournalInfo& info : store.list()) {
        if (info.error != JournalError::None && info.error != JournalError::NotFound) {
            tellAndSetAside(store, info.id, info.error);
        }
    }
    const std::vector<JournalInfo> unfinished = FindUnfinishedRuns(store);
    if (unfinished.empty()) {
        return;
    }
    const bool restore =
        askOrTell(QCoreApplication::translate("repair", "上次重命名未完成，是否恢复原名？"),
                  QString(), true) == kit::IDOK;
    int restored = 0;
    int failed = 0;
    for (const JournalInfo& run : unfinished) {
        const RepairReport report =
            RepairRun(store, run.id, restore ? RepairChoice::Restore : RepairChoice::Keep,
                      HardwareConcurrency());
        if (isDamaged(report.error)) {
            tellAndSetAside(store, run.id, report.error);
            continue;
        }
        if (report.error != JournalError::None) {
            askOrTell(QCoreApplication::translate("repair", "无法恢复上次的重命名"),
                      JournalErrorMessage(report.error), false);
            continue;
        }
        restored += report.undo.restored;
        failed += report.undo.failed;
    }
    if (restore && restored + failed > 0) {
        ShowSummaryTip(UndoSummaryLines(restored, failed), nullptr);
    }
}

}  // namespace qm
