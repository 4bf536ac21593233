/*
 * Shows an update-check tip as an ownerless modal TipDlg.
 */
#include "app/startup/startup_prompt.h"

#include "ui/tip_dlg.h"

namespace qm {

int CStartupTipPrompt::ShowTip(const TipText& tip) {
    TipDlg dialog(tip);
    return dialog.DoModal(nullptr);
}

}  // namespace qm
