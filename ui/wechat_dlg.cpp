#include "ui/wechat_dlg.h"

#include "ui/control_events.h"
#include "ui/main_dlg.h"

namespace qm {

WechatDlg::WechatDlg() : kit::SHostDialog(QStringLiteral("LAYOUT:XML_WECHAT")) {}

bool WechatDlg::HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                              kit::LRESULT& result) {
    if (msg == kit::WM_INITDIALOG && !m_buttonsBound) {
        m_buttonsBound = true;
        OnClicked(FindChildByName(QStringLiteral("btn_close")), [this] { OnCloseClicked(); });
    }
    return kit::SHostDialog::HandleMessage(msg, wParam, lParam, result);
}

void WechatDlg::OnCloseClicked() {
    // The main window is asked for without being created: the dialog may outlive it in a
    // test, and a closing dialog must never build a new main window.
    if (CMainDlg* main = FindMainDlg()) {
        main->HideDimmingMask();
    }
    EndDialog(kit::IDCLOSE);
}

}  // namespace qm
