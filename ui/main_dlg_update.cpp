// The update handlers and the closing of CMainDlg. The flow itself (which offer, when the
// updater starts, what closing does during a run) is the update check's; the window lends it
// its dialogs, its busy flag and its destruction.
#include "ui/main_dlg.h"
#include "ui/tip_dlg.h"

namespace qm {

int CMainDlg::ShowTip(const TipText& tip) {
    TipDlg dialog(tip);
    return dialog.DoModal(IsDestroyed() ? nullptr : this);
}

void CMainDlg::CheckForUpdates() {
    qm::CheckForUpdates(*this);
}

void CMainDlg::OnUpdateButton() {
    qm::OnUpdateButton(*this);
}

void CMainDlg::CloseMainWindow() {
    qm::CloseMainWindow(*this);
}

}  // namespace qm
