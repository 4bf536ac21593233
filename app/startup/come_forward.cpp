#include "app/startup/come_forward.h"

#include <QGuiApplication>
#include <QWindow>

#include "kit/core/messages.h"
#include "ui/main_dlg.h"

namespace qm {

void BringMainWindowForward(const std::string& activationToken) {
    CMainDlg* mainDlg = FindMainDlg();
    if (mainDlg == nullptr || mainDlg->IsDestroyed()) {
        return;
    }
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        mainDlg->ShowWindow(kit::SW_MINIMIZE);
        mainDlg->ShowWindow(kit::SW_SHOWNORMAL);
        mainDlg->raise();
        mainDlg->activateWindow();
        return;
    }
    if (!mainDlg->isVisible()) {
        mainDlg->show();
    }
    // Qt's Wayland client hands the token in XDG_ACTIVATION_TOKEN to xdg-activation when the
    // window asks to be activated, and takes it out of the environment then. Where the
    // compositor offers no xdg-activation it stays: it is taken out here, so that no program
    // started later inherits it.
    if (!activationToken.empty()) {
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    }
    mainDlg->activateWindow();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace qm
