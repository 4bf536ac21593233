// The list page of CMainDlg: the header that follows the rows and sorts the list by a column,
// and the removal of a row.
#include "kit/controls/radio.h"
#include "kit/controls/tabctrl.h"
#include "kit/list/listview.h"
#include "kit/list/sort_header.h"
#include "ui/control_events.h"
#include "ui/list_binding.h"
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

void CMainDlg::BindListControls() {
    if (m_adapter) {
        m_adapter->SetRowRemover([this](int index) { RemoveRow(index); });
    }
    m_headerName = FindChildByName2<kit::SSortHeaderCell>(QStringLiteral("filename"));
    m_headerFolder = FindChildByName2<kit::SSortHeaderCell>(QStringLiteral("filefolder"));
    for (kit::SSortHeaderCell* cell : {m_headerName, m_headerFolder}) {
        if (cell) {
            cell->SubscribeEvent(kit::EventCmd, this, &CMainDlg::OnSortHeaderClicked);
        }
    }
    m_checkChangedOnly = FindChildByName2<kit::SRadioBox>(QStringLiteral("check_changedOnly"));
    OnClicked(m_checkChangedOnly, [this] { OnChangedOnlySwitched(); });
}

void CMainDlg::OnChangedOnlySwitched() {
    if (!m_adapter) {
        return;
    }
    const bool on = !m_adapter->ChangedOnly();
    // A position names another entry once the rows are chosen anew.
    if (m_listView) {
        m_listView->SetSel(-1);
    }
    m_adapter->SetChangedOnly(on);
    if (m_checkChangedOnly) {
        m_checkChangedOnly->SetCheck(on);
        m_checkChangedOnly->update();
    }
    FitListHeader();
}

bool CMainDlg::OnSortHeaderClicked(kit::SEvent& event) {
    SortList(event.sender == m_headerFolder ? CAdapterFileList::SortKey::Folder
                                            : CAdapterFileList::SortKey::Name);
    return true;
}

void CMainDlg::SortList(CAdapterFileList::SortKey key) {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    // The first click on a column (or choice in the menu) sorts ascending, each further one
    // reverses.
    const bool descending = m_sorted && m_sortKey == key && !m_sortDescending;
    if (!m_list.SortEntries(key, descending)) {
        return;
    }
    m_sorted = true;
    m_sortKey = key;
    m_sortDescending = descending;
    ShowSortMarks();
    // The sequence numbers follow the new order.
    RefreshPreview();
}

void CMainDlg::ShowSortMarks() {
    using Mark = kit::SSortHeaderCell::SortMark;
    const auto markOf = [this](CAdapterFileList::SortKey key) {
        if (!m_sorted || m_sortKey != key) {
            return Mark::None;
        }
        return m_sortDescending ? Mark::Descending : Mark::Ascending;
    };
    if (m_headerName) {
        m_headerName->SetSortMark(markOf(CAdapterFileList::SortKey::Name));
    }
    if (m_headerFolder) {
        m_headerFolder->SetSortMark(markOf(CAdapterFileList::SortKey::Folder));
    }
}

void CMainDlg::RemoveRow(int index) {
    // The list refuses a removal during a run by itself; a folder scan is the window's matter.
    if (IsAddingFolders()) {
        ShowBusyNotice();
        return;
    }
    m_list.RemoveAt(index);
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
