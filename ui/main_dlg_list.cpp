// The list page of CMainDlg: the header that follows the rows, and the answer to a removed row.
#include "kit/controls/tabctrl.h"
#include "kit/list/listview.h"
#include "ui/main_dlg.h"

namespace qm {

void CMainDlg::FitListHeader() {
    kit::SWindow* header = FindChildByName(QStringLiteral("header_lv"));
    if (!header || !m_listView) {
        return;
    }
    const int viewHeight = m_listView->GetClientRect().height();
    int minPos = 0;
    int maxPos = 0;
    m_listView->GetScrollRange(true, &minPos, &maxPos);
    if (maxPos >= viewHeight) {
        // The scroll bar shows beside the rows: the header ends a pixel early and leaves the
        // rest of the bar's width as padding, so that its cells are as wide as the rows'.
        header->SetAttribute(QStringLiteral("pos"), QStringLiteral("0,[0,-1,[40"));
        header->SetAttribute(QStringLiteral("padding"), QStringLiteral("0,0,13,0"));
    } else {
        header->SetAttribute(QStringLiteral("pos"), QStringLiteral("0,[0,-0,[40"));
        header->SetAttribute(QStringLiteral("padding"), QStringLiteral("0,0,-2,0"));
    }
}

bool CMainDlg::OnItemRemoved(int index) {
    if (index == -1 && m_tabMain) {
        m_tabMain->SetCurSel(0);
    }
    // The sequence numbers close the gap.
    RefreshPreview();
    FitListHeader();
    return true;
}

}  // namespace qm
