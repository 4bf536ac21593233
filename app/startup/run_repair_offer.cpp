#include "app/startup/run_repair_offer.h"

#include <QCoreApplication>

#include "engine/repair_run.h"
#include "platform/threads.h"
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

}  // namespace

void OfferRunRepairAtStart() {
    JournalStore store;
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
