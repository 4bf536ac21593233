#include "app/startup/run_repair_offer.h"

#include "engine/repair_run.h"
#include "platform/threads.h"
#include "ui/path_text.h"
#include "ui/tip_dlg.h"

namespace qm {
namespace {

int askOrTell(const QString& line1, const QString& line2, bool question) {
    TipDlg dialog(line1, line2, QString(), QString(), QStringLiteral("确定"),
                  question ? QStringLiteral("取消") : QString(), QStringLiteral("提示"));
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
        askOrTell(QStringLiteral("上次重命名未完成，是否恢复原名？"), QString(), true) == kit::IDOK;
    UndoReport restored;
    for (const JournalInfo& run : unfinished) {
        const RepairReport report =
            RepairRun(store, run.id, restore ? RepairChoice::Restore : RepairChoice::Keep,
                      HardwareConcurrency());
        if (report.error != JournalError::None) {
            askOrTell(QStringLiteral("无法恢复上次的重命名"),
                      ToQString(JournalErrorText(report.error)), false);
            continue;
        }
        restored.restored += report.undo.restored;
        restored.failed += report.undo.failed;
    }
    if (restore && restored.restored + restored.failed > 0) {
        ShowSummaryTip(UndoSummaryOf(restored), nullptr);
    }
}

}  // namespace qm
