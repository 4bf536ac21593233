/*
 * Implements the data side of the file list: adding, removing, dropping and clearing entries,
 * setting their states, checking conflicts and telling observers. Each mutator first checks busy()
 * and does nothing during a run (RemoveAt also shows the host's busy notice), so the array keeps
 * its size while workers write their entries. Changes to the set of entries invalidate the
 * conflict check's sources before the next check. The view reads through copyEntry and textsOf
 * under the striped guard that workers write under.
 */
#include "engine/adapter_file_list.h"

#include <algorithm>

#include "engine/file_facts.h"
#include "engine/text_transform.h"
#include "platform/threads.h"

namespace qm {

CAdapterFileList::CAdapterFileList() = default;
CAdapterFileList::~CAdapterFileList() = default;

// Made on first use, so hasFileFacts() stays false until something asks for the facts.
FileFactsCache& CAdapterFileList::fileFacts() {
    if (!m_facts)
        m_facts = std::make_unique<FileFactsCache>();
    return *m_facts;
}

// A null observer or one already registered is ignored, so registering twice leaves one copy.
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

// An override above 0 wins; setWorkerCount turns a negative count into 0, which means one worker
// per hardware thread.
int CAdapterFileList::workerCount() const {
    return m_workerCountOverride > 0 ? m_workerCountOverride : HardwareConcurrency();
}

void CAdapterFileList::AddEntry(std::string_view path) {
    if (busy())
        return;
    m_conflicts.invalidateSources();
    m_data.appendPath(path);
}

void CAdapterFileList::AddEntry(std::wstring_view path) {
    AddEntry(EncodeText(path));
}

void CAdapterFileList::AddFolderEntry(std::string_view path) {
    if (busy())
        return;
    m_conflicts.invalidateSources();
    m_data.appendPath(path, true);
}

void CAdapterFileList::AppendEntries(FileBatch&& batch) {
    if (busy())
        return;
    m_conflicts.invalidateSources();
    size_t bytes = 0;
    for (const FileBatch::Run& run : batch.runs)
        bytes += run.names.size();
    // One growth for the whole batch, not one doubling after another.
    m_data.entries.reserve(m_data.entries.size() + batch.files());
    m_data.names.reserve(m_data.names.size() + bytes);
    for (const FileBatch::Run& run : batch.runs) {
        const uint32_t folder = m_data.folderOf(run.folder);
        uint32_t start = 0;
        // run.ends holds running end offsets into run.names: names "a.jpgb.png" with ends {5, 10}
        // give "a.jpg" and "b.png", both in the run's folder.
        for (const uint32_t end : run.ends) {
            m_data.append(folder, std::string_view(run.names).substr(start, end - start));
            start = end;
        }
    }
    // The batch is consumed: its runs are emptied even though their bytes have been copied.
    batch.runs.clear();
}

bool CAdapterFileList::RemoveAt(int index) {
    if (busy()) {
        m_host->ShowBusyNotice();
        return false;
    }
    if (m_listener == nullptr || index < 0 || index >= count())
        return false;
    const FileEntry& removed = m_data.entries[static_cast<size_t>(index)];
    // The length is read through removed before the erase, which would leave that reference
    // pointing at the next entry.
    m_data.namesInUse -= removed.nameLength;
    m_data.entries.erase(m_data.entries.begin() + index);
    m_conflicts.invalidateSources();
    // The removed file may have held another entry's target, or shared it.
    checkConflicts();
    // The listener gets -1 when the settled count was 1 before the removal, that is, when no
    // settled entry is left.
    const int old = m_settledCount;
    m_settledCount = old - 1;
    m_listener->OnItemRemoved(old == 1 ? -1 : index);
    return true;
}

void CAdapterFileList::ClearEntries() {
    if (busy())
        return;
    m_data.clear();
    m_conflicts.invalidateSources();
    m_conflictCount = 0;
    m_settledCount = 0;
    NotifyChanged();
}

void CAdapterFileList::DropEntriesFrom(int count) {
    // A count at or past the current count is ignored. With 10 entries, DropEntriesFrom(7) takes
    // away entries 7 to 9 and subtracts their name lengths from namesInUse.
    if (busy() || count < 0 || count >= this->count())
        return;
    for (size_t i = static_cast<size_t>(count); i < m_data.entries.size(); ++i)
        m_data.namesInUse -= m_data.entries[i].nameLength;
    m_data.entries.resize(static_cast<size_t>(count));
    m_conflicts.invalidateSources();
    m_settledCount = std::min(m_settledCount, count);
    NotifyChanged();
}

void CAdapterFileList::ClearRenameStates() {
    if (busy())
        return;
    for (FileEntry& entry : m_data.entries)
        entry.state = EntryState::Pending;
}

void CAdapterFileList::checkConflicts() {
    if (busy() || !m_checkConflicts)
        return;
    // With the check turned off, m_conflictCount keeps the value of the last check.
    m_conflictCount = m_conflicts.check();
}

void CAdapterFileList::RefreshFolderSnapshots() {
    if (busy())
        return;
    // Drops the stored listings so that the check reads the target folders again.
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
    m_data.entries[static_cast<size_t>(index)].state = state;
}

FileEntry CAdapterFileList::copyEntry(int index) const {
    if (index < 0 || index >= count())
        return {};  // the view asks only for rows below the count
    // Guards are striped by index modulo 64, so entries 3 and 67 share one mutex.
    std::lock_guard<std::mutex> guard(guardOf(index));
    return m_data.entries[static_cast<size_t>(index)];
}

EntryTexts CAdapterFileList::textsOf(int index) const {
    if (index < 0 || index >= count())
        return {};
    // The bytes an entry points to stay in place during a run; only the entry is guarded.
    return TextsOf(m_data, copyEntry(index));
}

void CAdapterFileList::OnRunEnded() {
    // Runs after the workers have left, so no guard is needed to settle the names.
    m_conflicts.invalidateSources();
    m_data.settleNames();
}

}  // namespace qm
