// The list page of CMainDlg: the header that follows the rows and sorts the list by a column,
// and the removal of a row.
#include "engine/file_facts.h"
#include "engine/template_tokens.h"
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
    m_takenSortPending = false;
    if (key == CAdapterFileList::SortKey::Taken) {
        // The dates are read on the cache's workers (a card of photos takes a while): the
        // window follows the read and sorts when the last date is in.
        m_list.fileFacts().resume();
        m_takenSortPending = true;
        m_takenSortDescending = descending;
        if (!FinishTakenSort()) {
            WatchFileFactReads();
            FollowFileFactReads();
        }
        return;
    }
    ApplySort(key, descending);
}

bool CMainDlg::FinishTakenSort() {
    if (!m_takenSortPending) {
        return true;
    }
    if (IsBusy()) {
        // A run or an add began meanwhile: the order it would change is no longer asked for.
        m_takenSortPending = false;
        return true;
    }
    // Reads what the list lacks: files added meanwhile, or dates a preview's own read put
    // aside.
    FileFactsCache& facts = m_list.fileFacts();
    facts.prepare(m_list.data(), kFactStat | kFactPhoto);
    if (facts.progress().running) {
        return false;
    }
    m_takenSortPending = false;
    ApplySort(CAdapterFileList::SortKey::Taken, m_takenSortDescending);
    return true;
}

bool CMainDlg::ApplySort(CAdapterFileList::SortKey key, bool descending) {
    if (!m_list.SortEntries(key, descending)) {
        return false;
    }
    m_sorted = true;
    m_sortKey = key;
    m_sortDescending = descending;
    ShowSortMarks();
    // The sequence numbers follow the new order.
    RefreshPreview();
    return true;
}

void CMainDlg::RefreshList() {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    // The files may have been edited since they were read (tags written, photos touched): what
    // was read of them is read again, and the target folders looked at again.
    m_takenSortPending = false;
    if (m_list.hasFileFacts()) {
        m_list.fileFacts().forgetAll();
    }
    m_list.RefreshFolderSnapshots();
    RefreshPreview();
    ShowRunStatus();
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
