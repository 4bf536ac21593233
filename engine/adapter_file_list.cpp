#include "engine/adapter_file_list.h"

#include <algorithm>
#include <iterator>

#include "platform/threads.h"

namespace qm {

CAdapterFileList::CAdapterFileList() = default;
CAdapterFileList::~CAdapterFileList() = default;

void CAdapterFileList::registerObserver(IDataSetObserver* observer) {
    if (observer != nullptr &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CAdapterFileList::unregisterObserver(IDataSetObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void CAdapterFileList::NotifyChanged() {
    // A copy, so that an observer may unregister itself while it is being told.
    const std::vector<IDataSetObserver*> observers = m_observers;
    for (IDataSetObserver* observer : observers)
        observer->onChanged();
}

int CAdapterFileList::workerCount() const {
    return m_workerCountOverride > 0 ? m_workerCountOverride : HardwareConcurrency();
}

void CAdapterFileList::AddEntry(std::wstring path) {
    if (busy())
        return;
    m_conflicts.invalidateSources();
    FileEntry& entry = m_entries.emplace_back();
    entry.fullPath = std::move(path);
    SplitPath(entry);
}

void CAdapterFileList::AppendEntries(std::vector<FileEntry>&& entries) {
    if (busy())
        return;
    if (m_entries.empty()) {
        m_entries = std::move(entries);
        return;
    }
    m_entries.reserve(m_entries.size() + entries.size());
    std::move(entries.begin(), entries.end(), std::back_inserter(m_entries));
    entries.clear();
}

bool CAdapterFileList::RemoveAt(int index) {
    if (busy()) {
        m_host->ShowBusyNotice();
        return false;
    }
    if (m_listener == nullptr || index < 0 || index >= count())
        return false;
    m_entries.erase(m_entries.begin() + index);
    m_conflicts.invalidateSources();
    // The removed file may have held another entry's target, or shared it.
    checkConflicts();
    const int old = m_settledCount;
    m_settledCount = old - 1;
    m_listener->OnItemRemoved(old == 1 ? -1 : index);
    return true;
}

void CAdapterFileList::ClearEntries() {
    if (busy())
        return;
    m_entries.clear();
    m_conflicts.invalidateSources();
    m_conflictCount = 0;
    m_settledCount = 0;
    NotifyChanged();
}

void CAdapterFileList::ClearRenameStates() {
    if (busy())
        return;
    for (FileEntry& entry : m_entries)
        entry.state = EntryState::Pending;
}

void CAdapterFileList::checkConflicts() {
    if (busy() || !m_checkConflicts)
        return;
    m_conflictCount = m_conflicts.check(m_entries);
}

void CAdapterFileList::RefreshFolderSnapshots() {
    if (busy())
        return;
    m_conflicts.invalidateListings();
    CheckConflicts();
}

void CAdapterFileList::CheckConflicts() {
    if (busy())
        return;
    checkConflicts();
    NotifyChanged();
}

void CAdapterFileList::SetEntryState(int index, EntryState state) {
    if (busy() || index < 0 || index >= count())
        return;
    m_entries[static_cast<size_t>(index)].state = state;
}

FileEntry CAdapterFileList::copyEntry(int index) const {
    if (index < 0 || index >= count())
        return {};  // the view asks only for rows below the count
    std::lock_guard<std::mutex> guard(guardOf(index));
    return m_entries[static_cast<size_t>(index)];
}

}  // namespace qm
