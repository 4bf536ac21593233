#include "ui/wechat_dlg.h"

#include "ui/main_dlg.h"

namespace qm {

WechatDlg::WechatDlg() : kit::SHostDialog(QStringLiteral("LAYOUT:XML_WECHAT")) {}

bool WechatDlg::OnEvent(kit::SEvent& event) {
    if (event.id == kit::EventCmd && event.nameFrom == QLatin1String("btn_close")) {
        // The main window is asked for without being created: the dialog may outlive it in a
        // test, and a closing dialog must never build a new main window.
        if (CMainDlg* main = FindMainDlg()) {
            main->HideDimmingMask();
        }
        EndDialog(kit::IDCLOSE);
        return true;
    }
    return kit::SHostDialog::OnEvent(event);
}

}  // namespace qm
