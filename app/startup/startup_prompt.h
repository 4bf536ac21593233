#pragma once

#include "services/update/update_offers.h"

namespace qm {

/// Shows the update check's dialogs before any window exists: a TipDlg without an owner.
class CStartupTipPrompt : public ITipPrompt {
public:
    int ShowTip(const TipText& tip) override;
};

}  // namespace qm
