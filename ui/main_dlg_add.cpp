// Adding files to CMainDlg's list: the file and folder choosers, the drop intake, the common
// end of every add action, and clearing the list. The chosen folders are read in
// main_dlg_scan.cpp.
#include <QFileDialog>
#include <QListView>
#include <QTreeView>

#include "engine/refresh_preview.h"
#include "kit/controls/tabctrl.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/tip_dlg.h"

namespace qm {
namespace {

// The chooser's one file type: it matches every file, with or without a dot in its name.
const QString kAllFilter = QStringLiteral("ALL (*)");

constexpr int kListPage = 1;
constexpr int kStartPage = 0;

}  // namespace

void CMainDlg::AddFiles() {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    // Qt's own dialog on every desktop: it chooses several existing files the same way
    // everywhere, and the folder chooser below needs it for several folders at once.
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(kAllFilter);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    AddFilePaths(dialog.selectedFiles());
}

void CMainDlg::AddFilePaths(const QStringList& paths) {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    for (const QString& path : paths) {
        m_list.AddEntry(PathToWide(path));
    }
    AfterAdd();
}

void CMainDlg::AddFolder() {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // Several folders at once: the dialog's views select more than one entry.
    for (auto* view : dialog.findChildren<QListView*>()) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    AddFolderPaths(dialog.selectedFiles());
}

void CMainDlg::OnFilesDropped(const QStringList& paths) {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    for (const QString& path : paths) {
        if (path.isEmpty()) {
            break;  // an unreadable item ends the intake; the items before it stay
        }
        // A dropped folder is one entry of its own: the folder itself is renamed.
        m_list.AddEntry(PathToWide(path));
    }
    AfterAdd();
}

void CMainDlg::AfterAdd() {
    if (m_tabMain) {
        m_tabMain->SetCurSel(kListPage);
    }
    SettleAddedEntries(m_list, ReadRuleSet());
    FitListHeader();
    // New files are appended, whatever order the list was sorted in.
    m_sorted = false;
    ShowSortMarks();
}

void CMainDlg::ClearList() {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    if (m_list.settledCount() == 0) {
        return;
    }
    TipDlg ask(QStringLiteral("是否从列表中移除所有文件?"), QString(), QString(), QString(),
               QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("提示"));
    if (ask.DoModal(this) != kit::IDOK) {
        return;
    }
    m_list.ClearEntries();
    if (m_tabMain) {
        m_tabMain->SetCurSel(kStartPage);
    }
}

}  // namespace qm
