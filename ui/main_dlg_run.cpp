// The window side of a rename run: the rename button and its question about conflicts, the
// workers' reports, the progress in the bottom bar, the summary, and the busy notice that every
// list-changing action shows while a run is in progress. The run itself, and the order of its
// end, is the engine's RunController, the same that the command line's host drives.
#include <QEvent>
#include <QThread>

#include "engine/file_facts.h"
#include "kit/controls/edit.h"
#include "kit/controls/radio.h"
#include "kit/controls/text.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/run_status_text.h"
#include "ui/state_text.h"
#include "ui/tip_dlg.h"

namespace qm {

namespace {

// How often the bottom bar and the rows in view follow a run: ten times a second.
constexpr int kProgressIntervalMs = 100;

}  // namespace

void CMainDlg::ShowBusyNotice() {
    if (IsAddingFolders()) {
        ShowAddingNotice();
        return;
    }
    TipDlg notice(tr("正在执行转换操作中！"), tr("请在转换完成后再执行此操作。"), QString(),
                  QString(), tr("确定"), tr("取消"), tr("提示"));
    // A notice opened during another notice keeps the outer one known to the end of the run.
    TipDlg* outer = m_busyNotice;
    m_busyNotice = &notice;
    notice.DoModal(this);
    m_busyNotice = outer;
}

QStringList CMainDlg::SummaryLines(int settledCount) const {
    return qm::SummaryLines(SummaryKind::Run, m_run.tally().summary(settledCount));
}

void CMainDlg::OnRenameClicked() {
    if (IsAddingFolders()) {
        ShowBusyNotice();
        return;
    }
    // Names whose values are still being read are not final: the bottom bar shows the read.
    if (IsReadingFileFacts()) {
        return;
    }
    switch (m_run.onRenamePressed()) {
        case RenamePress::BusyNotice:
            ShowBusyNotice();
            return;
        case RenamePress::Nothing:
            return;
        case RenamePress::AskAboutConflicts: {
            ShowRunStatus();
            TipDlg question(ConflictQuestionText(m_run.conflictCount()), QString(), QString(),
                            QString(), tr("确定", "the conflict question: rename the others"),
                            tr("取消", "the conflict question: rename nothing"), tr("提示"));
            if (question.DoModal(this) != kit::IDOK) {
                return;
            }
            break;
        }
        case RenamePress::Start:
            break;
    }
    StartRename();
}

void CMainDlg::StartRename() {
    // The workers start detached and this returns to the message loop at once; the timer
    // shows their progress until the last report.
    m_run.start();
    if (!m_progressTimer) {
        m_progressTimer = new QTimer(this);
        m_progressTimer->setInterval(kProgressIntervalMs);
        connect(m_progressTimer, &QTimer::timeout, this, [this] {
            m_list.NotifyChanged();
            ShowRunStatus();
        });
    }
    if (busy()) {
        m_progressTimer->start();
    }
    ShowRunStatus();
}

void CMainDlg::ShowRunStatus() {
    if (!m_textStatus) {
        return;
    }
    const bool running = busy();
    const int conflicts = m_list.conflictCount();
    QString text = RunStatusText(running, m_run.finished(), m_run.total(), conflicts);
    if (text.isEmpty() && !running) {
        text = TakenFallbackText(m_list.takenFallbackCount());
    }
    m_textStatus->SetWindowText(text);
    m_textStatus->SetAttribute(
        QStringLiteral("colorText"),
        QString::fromLatin1(RunStatusIsWarning(running, conflicts) ? kConflictColor : kStateColor));
}

void CMainDlg::changeEvent(QEvent* event) {
    kit::SHostWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !busy() &&
        m_list.settledCount() > 0) {
        // Files may have come or gone in the target folders while the window was away.
        m_list.RefreshFolderSnapshots();
        ShowRunStatus();
    }
}

void CMainDlg::SendRenameSliceDone(int renamed, int failed) {
    // A worker that had no thread of its own runs on the main thread: its report is handled at
    // once. Any other waits here until the main thread has handled it, which happens in
    // whatever loop that thread runs, a modal dialog's included; should the window go first,
    // the call is dropped and the worker let go.
    if (QThread::currentThread() == thread()) {
        m_run.onSliceDone(renamed, failed);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, renamed, failed] { m_run.onSliceDone(renamed, failed); },
        Qt::BlockingQueuedConnection);
}

void CMainDlg::showRunSummary() {
    if (m_progressTimer) {
        m_progressTimer->stop();
    }
    ShowRunStatus();
    // The last report: the worker that sent it waits until the summary has been closed. A
    // busy notice still open goes first, so that it does not outlive the run.
    if (m_busyNotice) {
        m_busyNotice->EndDialog(kit::IDCANCEL);
        m_busyNotice->hide();
    }
    if (!IsDestroyed()) {
        const QStringList summary = SummaryLines(m_list.settledCount());
        TipDlg dialog(summary.value(0), summary.value(1), summary.value(2), QString(), tr("确定"),
                      QString(), tr("提示"));
        dialog.singleButton = true;
        dialog.DoModal(this);
    }
}

void CMainDlg::clearAfterRun(AfterRunClearing clearing) {
    ClearStepsAfterRun();
    ++m_panelQuiet;
    switch (clearing) {
        case AfterRunClearing::DeselectHead:
            Deselect(RuleRadio::InsertAtHead);
            break;
        case AfterRunClearing::DeselectTail:
            Deselect(RuleRadio::InsertAtTail);
            break;
        case AfterRunClearing::EmptyInsertPosition:
            if (m_editBottom) {
                m_editBottom->SetWindowText(QString());
            }
            break;
        case AfterRunClearing::Nothing:
            break;
    }
    --m_panelQuiet;
}

void CMainDlg::refreshAfterRun() {
    m_listOfRun = m_journal.lastId();
    // The list is refreshed: the tokens and the sort by date taken read the files again.
    if (m_list.hasFileFacts()) {
        m_list.fileFacts().forgetAll();
    }
    RefreshPreview();
    ShowRunStatus();
}

}  // namespace qm
