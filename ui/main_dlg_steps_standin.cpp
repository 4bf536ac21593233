// Stand-in for the steps list until it merges: the steps a preset holds are kept, not shown.
#include "ui/main_dlg.h"

namespace qm {

void CMainDlg::SetSteps(std::vector<RuleSet> steps) {
    m_steps = std::move(steps);
}

const std::vector<RuleSet>& CMainDlg::Steps() const {
    return m_steps;
}

}  // namespace qm
