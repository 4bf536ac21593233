#include "app/startup/run_repair_offer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <thread>

#include "engine/repair_run.h"
#include "platform/file_name_text.h"
#include "platform/threads.h"
#include "ui/history_dlg.h"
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

// The offer names the newest run cut short: its time, its folders and how many files it
// planned; the others, if any, are counted. Returns kit::IDOK (恢复原名), kit::IDCANCEL
// (保留新名称) or kit::IDCLOSE (以后再说, the close box).
int askRepair(const JournalStore& store, const std::vector<JournalInfo>& unfinished) {
    const JournalInfo& newest = unfinished.front();
    const HistoryDlg::RowTexts texts = HistoryDlg::TextsOf(newest);
    std::vector<std::string> folders;
    uint64_t folderCount = 0;
    QString where = texts.folder;
    if (store.readFolders(newest.id, 2, folders, folderCount) == JournalError::None &&
        folderCount > 1) {
        const int count = static_cast<int>(folderCount);
        where = QCoreApplication::translate("repair", "%n个文件夹", nullptr, count);
    }
    const int files = static_cast<int>(newest.header.entryCount);
    const QString when =
        QCoreApplication::translate("repair", "%1，%n个文件", nullptr, files).arg(texts.time);
    const int more = static_cast<int>(unfinished.size()) - 1;
    const QString others =
        more > 0 ? QCoreApplication::translate("repair", "另有%n次重命名未完成", nullptr, more)
                 : QString();
    TipDlg dialog(QCoreApplication::translate("repair", "上次重命名未完成，是否恢复原名？"), when,
                  where, others, QCoreApplication::translate("repair", "恢复原名"),
                  QCoreApplication::translate("repair", "保留新名称"),
                  QCoreApplication::translate("repair", "提示"));
    dialog.laterText = QCoreApplication::translate("repair", "以后再说");
    return dialog.DoModal(nullptr);
}

QString progressLine(const MoveBackProgress& progress) {
    return QCoreApplication::translate("repair", "已完成 %1 / %2")
        .arg(progress.done.load())
        .arg(progress.total.load());
}

// Restores run id on a worker while a notice shows the progress: the window does not exist
// yet, and a large run takes seconds. The notice's button stops the repair between files; the
// notice then stays until the renames under way have ended.
RepairReport restoreWithNotice(JournalStore& store, const std::string& id) {
    MoveBackProgress progress;
    RepairReport report;
    std::atomic<bool> finished{false};
    const std::string folder = store.folder();
    // The worker's own store: a store is used from one thread at a time.
    std::thread worker([&] {
        JournalStore own(folder);
        report = RepairRun(own, id, RepairChoice::Restore, HardwareConcurrency(), &progress);
        finished.store(true);
    });
    QString heading = QCoreApplication::translate("repair", "正在恢复原名…");
    TipDlg notice(heading, progressLine(progress), QString(), QString(),
                  QCoreApplication::translate("repair", "停止"), QString(),
                  QCoreApplication::translate("repair", "提示"));
    notice.singleButton = true;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &notice, [&] {
        if (finished.load()) {
            notice.EndDialog(kit::IDOK);
            return;
        }
        notice.SetLines(heading, progressLine(progress), QString(), QString());
    });
    tick.start(100);
    while (!finished.load()) {
        notice.DoModal(nullptr);
        if (!finished.load()) {
            // Stopped by the user: no further file is begun.
            progress.cancel.store(true);
            heading = QCoreApplication::translate("repair", "正在停止…");
        }
    }
    tick.stop();
    worker.join();
    return report;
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
    const int answer = askRepair(store, unfinished);
    if (answer != kit::IDOK && answer != kit::IDCANCEL) {
        return;  // 以后再说, or the close box: the runs are offered again at the next start
    }
    const bool restore = answer == kit::IDOK;
    int restored = 0;
    int failed = 0;
    for (const JournalInfo& run : unfinished) {
        const RepairReport report =
            restore ? restoreWithNotice(store, run.id)
                    : RepairRun(store, run.id, RepairChoice::Keep, HardwareConcurrency());
        if (report.cancelled) {
            askOrTell(QCoreApplication::translate("repair", "已停止恢复原名。"),
                      QCoreApplication::translate("repair", "其余文件将在下次启动时再询问。"),
                      false);
            return;
        }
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
