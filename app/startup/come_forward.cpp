#include "app/startup/come_forward.h"

#include "kit/core/messages.h"
#include "ui/main_dlg.h"

namespace qm {

void BringMainWindowForward() {
    CMainDlg* mainDlg = FindMainDlg();
    if (mainDlg == nullptr || mainDlg->IsDestroyed()) {
        return;
    }
    mainDlg->ShowWindow(kit::SW_MINIMIZE);
    mainDlg->ShowWindow(kit::SW_SHOWNORMAL);
    mainDlg->raise();
    mainDlg->activateWindow();
}

}  // namespace qm
