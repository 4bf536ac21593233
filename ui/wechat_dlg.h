#pragma once

#include "kit/host/host_dialog.h"

namespace qm {

/// The customer-service dialog: the card with the service account's QR code, shown modally
/// over the dimmed main window. Its close button lifts the dimming mask and ends it with
/// kit::IDCLOSE.
class WechatDlg : public kit::SHostDialog {
    Q_OBJECT

public:
    WechatDlg();

protected:
    bool HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                       kit::LRESULT& result) override;

private:
    void OnCloseClicked();

    bool m_buttonsBound = false;  // a dialog shown again keeps its handlers
};

}  // namespace qm
