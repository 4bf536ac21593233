// Adding files to CMainDlg's list: the file and folder choosers, the drop intake, the common
// end of every add action, and clearing the list. The chosen folders are read in
// main_dlg_scan.cpp.
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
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

// The first chooser of a session opens in the home folder, never in the working directory
// (which may be the program's own folder); later ones where the last one was left, while that
// folder still exists.
QString ChooserStartFolder(const QString& remembered) {
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return remembered;
    }
    return QDir::homePath();
}

}  // namespace

void CMainDlg::AddFiles() {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    // The desktop's own file dialog where the platform offers one (the desktop portal or the
    // platform theme), Qt's own otherwise.
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(kAllFilter);
    dialog.setDirectory(ChooserStartFolder(m_chooserFolder));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QStringList chosen = accepted ? dialog.selectedFiles() : QStringList();
    m_chooserFolder = chosen.isEmpty() ? dialog.directory().absolutePath()
                                       : QFileInfo(chosen.first()).absolutePath();
    if (accepted) {
        AddFilePaths(chosen);
    }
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
    // Always Qt's own dialog: the desktops' folder choosers take one folder at a time.
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(ChooserStartFolder(m_chooserFolder));
    dialog.setFileMode(QFileDialog::Directory);
    // Several folders at once: the dialog's views select more than one entry.
    for (auto* view : dialog.findChildren<QListView*>()) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // The chosen folders' files, or the folders themselves as entries (renamed as files are):
    // a switch under the dialog's fields, reached by Tab like the rest of it.
    auto* themselves = new QCheckBox(tr("添加文件夹本身"), &dialog);
    themselves->setObjectName(QStringLiteral("check_folders_themselves"));
    themselves->setToolTip(tr("重命名所选的文件夹，而不是其中的文件"));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(themselves, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_chooserFolder = dialog.directory().absolutePath();
    if (accepted && themselves->isChecked()) {
        AddFolderEntries(dialog.selectedFiles());
    } else if (accepted) {
        AddFolderPaths(dialog.selectedFiles());
    }
}

void CMainDlg::AddFolderEntries(const QStringList& folders) {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    for (const QString& folder : folders) {
        m_list.AddFolderEntry(EncodeText(PathToWide(folder)));
    }
    AfterAdd();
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
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            m_list.AddFolderEntry(EncodeText(PathToWide(path)));
        } else {
            m_list.AddEntry(PathToWide(path));
        }
    }
    AfterAdd();
}

void CMainDlg::AfterAdd() {
    m_listOfRun.clear();
    if (m_tabMain) {
        m_tabMain->SetCurSel(kListPage);
    }
    SettleAddedEntries(m_list, ReadRuleSteps());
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
    TipDlg ask(tr("是否从列表中移除所有文件?"), QString(), QString(), QString(), tr("确定"),
               tr("取消"), tr("提示"));
    if (ask.DoModal(this) != kit::IDOK) {
        return;
    }
    m_list.ClearEntries();
    if (m_tabMain) {
        m_tabMain->SetCurSel(kStartPage);
    }
}

}  // namespace qm
