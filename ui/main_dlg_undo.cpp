// The window side of undo: the menu's 撤销重命名 and 重命名历史, Ctrl+Z, the undo of the newest
// run on a worker under the run's busy rule, and the list of the files it moved back.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QThread>
#include <string_view>
#include <unordered_set>

#include "engine/undo_entry_state.h"
#include "engine/undo_run.h"
#include "platform/file_name_text.h"
#include "platform/threads.h"
#include "ui/history_dlg.h"
#include "ui/list_binding.h"
#include "ui/main_dlg.h"
#include "ui/tip_dlg.h"
#include "ui/undo_texts.h"

namespace qm {
namespace {

void showMessage(kit::SHostWnd* owner, const QString& line1, const QString& line2) {
    TipDlg tip(line1, line2, QString(), QString(), QCoreApplication::translate("undo", "确定"),
               QString(), QCoreApplication::translate("undo", "提示"));
    tip.singleButton = true;
    tip.DoModal(owner);
}

// Whether every file of the list is one of run id's, under either of its names: then the undo
// replaces the list with the same files.
bool listHoldsOnlyRun(const CAdapterFileList& list, const JournalStore& store,
                      const std::string& id) {
    RunJournal journal;
    if (store.read(id, journal) != JournalError::None) {
        return false;
    }
    std::unordered_set<std::string_view> paths;
    paths.reserve(journal.entries.size() * 2);
    for (const JournalEntry& entry : journal.entries) {
        paths.insert(entry.oldPath);
        paths.insert(entry.newPath);
    }
    for (int i = 0; i < list.count(); ++i) {
        if (paths.count(list.pathOf(i)) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CMainDlg::InstallUndoShortcut() {
    // A rule field that has the focus keeps Ctrl+Z for its own text.
    auto* shortcut = new QShortcut(QKeySequence::Undo, this);
    connect(shortcut, &QShortcut::activated, this, [this] { UndoLastRun(); });
}

bool CMainDlg::CanUndo() const {
    JournalInfo newest;
    return FindNewestUndoable(m_journal.store(), newest) == JournalError::None;
}

void CMainDlg::UndoLastRun() {
    if (IsAddingFolders() || m_run.busy()) {
        ShowBusyNotice();
        return;
    }
    // The undo lists the files it moved back in place of the list: files the user gathered
    // since, or those of another run, are not dropped without a question.
    JournalInfo newest;
    const bool replacesOthers =
        m_list.count() > 0 && FindNewestUndoable(m_journal.store(), newest) == JournalError::None &&
        newest.id != m_listOfRun && !listHoldsOnlyRun(m_list, m_journal.store(), newest.id);
    if (replacesOthers) {
        TipDlg ask(QCoreApplication::translate("undo", "撤销会替换当前列表，是否继续？"), QString(),
                   QString(), QString(), QCoreApplication::translate("undo", "确定"),
                   QCoreApplication::translate("undo", "取消"),
                   QCoreApplication::translate("undo", "提示"));
        if (ask.DoModal(this) != kit::IDOK) {
            return;
        }
    }
    if (IsAddingFolders() || !m_run.holdBusy()) {
        ShowBusyNotice();
        return;
    }
    const std::string folder = m_journal.store().folder();
    const int workers = m_list.workerCount();
    auto undo = [this, folder, workers] {
        JournalStore store(folder);
        const UndoReport report = UndoNewestRun(store, workers);
        // Handled on the main thread before this returns, like a run worker's report.
        if (QThread::currentThread() == thread()) {
            OnUndoDone(report);
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, &report] { OnUndoDone(report); }, Qt::BlockingQueuedConnection);
    };
    if (!StartDetachedThread(undo)) {
        undo();
    }
}

void CMainDlg::OnUndoDone(const UndoReport& report) {
    m_run.releaseBusy();
    if (IsDestroyed()) {
        return;
    }
    if (report.error != JournalError::None) {
        showMessage(this, QCoreApplication::translate("undo", "无法撤销重命名"),
                    JournalErrorMessage(report.error));
    } else {
        ShowUndoneFiles(report);
        ShowSummaryTip(UndoSummaryLines(report.restored, report.failed), this);
    }
    if (m_historyDlg) {
        m_historyDlg->Reload();
    }
}

void CMainDlg::ShowUndoneFiles(const UndoReport& report) {
    // The list now holds the files of the undone run, under the names they stand under: the
    // old one when restored, otherwise the new one, with the reason.
    m_list.ClearEntries();
    std::vector<const UndoItem*> shown;
    for (const UndoItem& item : report.items) {
        if (item.state == UndoState::NotRenamed) {
            continue;
        }
        const std::string& path = item.state == UndoState::Restored ? item.oldPath : item.newPath;
        // A folder the run renamed itself is listed as one again.
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            m_list.AddFolderEntry(path);
        } else {
            m_list.AddEntry(std::string_view(path));
        }
        shown.push_back(&item);
    }
    m_list.RemoveDuplicates();
    if (m_list.count() == static_cast<int>(shown.size())) {
        for (size_t i = 0; i < shown.size(); ++i) {
            m_list.SetEntryState(static_cast<int>(i), EntryStateOfUndo(*shown[i]));
        }
    }
    AfterAdd();
}

void CMainDlg::ShowRenameHistory() {
    HistoryDlg dialog(m_journal.store(), [this] { UndoLastRun(); });
    m_historyDlg = &dialog;
    dialog.DoModal(this);
    m_historyDlg = nullptr;
}

}  // namespace qm
