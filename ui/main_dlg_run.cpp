// The window side of a rename run: the rename button, the start of the run, the workers'
// reports and the summary, and the busy notice that every list-changing action shows while a
// run is in progress.
#include <QThread>

#include "kit/controls/edit.h"
#include "kit/controls/radio.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/tip_dlg.h"

namespace qm {

void CMainDlg::ShowBusyNotice() {
    TipDlg notice(tr("正在执行转换操作中！"), tr("请在转换完成后再执行此操作。"), QString(),
                  QString(), tr("确定"), tr("取消"), tr("提示"));
    notice.DoModal(this);
}

QStringList CMainDlg::SummaryLines(int settledCount) const {
    // The engine's RunSummary words the same lines; here they are translatable, and the counts
    // take the plural forms of the interface's language.
    const int renamed = m_tally.renamedTotal();
    if (settledCount == 1) {
        return {renamed == 1 ? tr("文件重命名成功") : tr("文件重命名失败")};
    }
    return {tr("文件总数：%n个文件", nullptr, settledCount),
            tr("%n个文件重命名成功!", nullptr, renamed),
            tr("%n个文件重命名失败!", nullptr, m_tally.failedTotal())};
}

void CMainDlg::OnRenameClicked() {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    if (m_list.settledCount() == 0) {
        return;
    }
    StartRename();
}

void CMainDlg::StartRename() {
    m_busy = true;
    // Every row shows " 更名中" until its worker has reported; the workers start detached and
    // this returns to the message loop at once.
    StartRenameRun(m_list, m_tally);
}

void CMainDlg::SendRenameSliceDone(int renamed, int failed) {
    // A worker that had no thread of its own runs on the main thread: its report is handled at
    // once. Any other waits here until the main thread has handled it, which happens in
    // whatever loop that thread runs, a modal dialog's included.
    SendMessage(kit::WM_RENAME_SLICE_DONE, static_cast<kit::WPARAM>(renamed),
                static_cast<kit::LPARAM>(failed));
}

void CMainDlg::OnRenameSliceDone(int renamed, int failed) {
    // The rows show the states written so far.
    m_list.NotifyChanged();
    if (!m_tally.add(renamed, failed)) {
        return;
    }
    // The last report: the worker that sent it waits until the summary has been closed.
    if (!IsDestroyed()) {
        const QStringList summary = SummaryLines(m_list.settledCount());
        TipDlg dialog(summary.value(0), summary.value(1), summary.value(2), QString(), tr("确定"),
                      QString(), tr("提示"));
        dialog.singleButton = true;
        dialog.DoModal(this);
    }
    m_tally.reset();
    m_busy = false;

    // An insertion at the head, the tail or a typed position is not applied a second time by
    // the next press of the rename button.
    const AfterRunClearing clearing =
        DecideAfterRunClearing(IsChecked(m_mode[6]), IsChecked(m_mode[7]), InReplaceLayout(),
                               !m_editBottom || m_editBottom->GetWindowText().isEmpty());
    ++m_panelQuiet;
    switch (clearing) {
        case AfterRunClearing::DeselectHead:
            Deselect(m_mode[6]);
            break;
        case AfterRunClearing::DeselectTail:
            Deselect(m_mode[7]);
            break;
        case AfterRunClearing::EmptyInsertPosition:
            m_editBottom->SetWindowText(QString());
            break;
        case AfterRunClearing::Nothing:
            break;
    }
    --m_panelQuiet;
    // The preview now starts from the new names; the rows keep their states.
    RefreshPreview();
}

}  // namespace qm
