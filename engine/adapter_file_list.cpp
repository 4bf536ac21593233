#include "engine/adapter_file_list.h"

#include <algorithm>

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
    FileEntry& entry = m_entries.emplace_back();
    entry.fullPath = std::move(path);
    SplitPath(entry);
}

bool CAdapterFileList::RemoveAt(int index) {
    if (busy()) {
        m_host->ShowBusyNotice();
        return false;
    }
    if (m_listener == nullptr || index < 0 || index >= count())
        return false;
    m_entries.erase(m_entries.begin() + index);
    const int old = m_settledCount;
    m_settledCount = old - 1;
    m_listener->OnItemRemoved(old == 1 ? -1 : index);
    return true;
}

void CAdapterFileList::ClearEntries() {
    if (busy())
        return;
    m_entries.clear();
    m_settledCount = 0;
    NotifyChanged();
}

void CAdapterFileList::ClearRenameStates() {
    if (busy())
        return;
    for (FileEntry& entry : m_entries)
        entry.renameState.clear();
}

void CAdapterFileList::SetRenameState(int index, std::wstring state) {
    if (busy() || index < 0 || index >= count())
        return;
    m_entries[static_cast<size_t>(index)].renameState = std::move(state);
}

FileEntry CAdapterFileList::copyEntry(int index) const {
    if (index < 0 || index >= count())
        return {};  // the view asks only for rows below the count
    std::lock_guard<std::mutex> guard(guardOf(index));
    return m_entries[static_cast<size_t>(index)];
}

}  // namespace qm
