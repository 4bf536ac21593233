// The rename run of CAdapterFileList: the start of a run and the body of one worker.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/rename_status.h"
#include "platform/file_name_text.h"
#include "platform/rename_no_replace.h"
#include "platform/threads.h"

namespace qm {

namespace {

struct RenameOutcome {
    bool renamed = false;
    const wchar_t* state = kStateFailed;
    std::wstring newPath;  // the path the file now has, when renamed
};

bool holdsSeparator(const std::wstring& text) {
    return text.find_first_of(L"/\\") != std::wstring::npos;
}

// The paths of the rename of entry to folder + newName + newExt, as file-name bytes; false
// with the state to report when the name is refused.
bool pathsOf(const FileEntry& entry, std::string& from, std::string& to, const wchar_t*& refused) {
    refused = kStateIllegalName;
    // A separator in the new name would move the file into another folder: the name is
    // refused, and the extension is held to the same rule.
    if (holdsSeparator(entry.newName) || holdsSeparator(entry.newExt))
        return false;
    if (entry.folder.empty()) {
        refused = kStateFailed;
        return false;  // a path that never had a folder: nothing safe to rename
    }
    std::wstring target;
    target.reserve(entry.folder.size() + entry.newName.size() + entry.newExt.size());
    target.append(entry.folder).append(entry.newName).append(entry.newExt);
    // Trailing dots and spaces are dropped, as the file systems this tool was made for drop
    // them: an extension of "." adds nothing, and the file ends up without an extension.
    const size_t last = target.find_last_not_of(L". ");
    if (last == std::wstring::npos || last + 1 <= entry.folder.size())
        return false;  // nothing is left of the name
    target.resize(last + 1);
    return WideToFileName(entry.fullPath, from) && WideToFileName(target, to);
}

// Renames the file of entry to folder + newName + newExt. Reads the entry only.
RenameOutcome renameOnDisk(const FileEntry& entry) {
    RenameOutcome outcome;
    std::string from;
    std::string to;
    if (!pathsOf(entry, from, to, outcome.state))
        return outcome;
    const int error = RenameNoReplace(from, to);
    if (error != 0) {
        outcome.state = FailureState(ClassifyRenameError(error), entry);
        return outcome;
    }
    outcome.renamed = true;
    outcome.state = kStateRenamed;
    // The path as the file system now holds it: escaped bytes that the edit joined into valid
    // UTF-8 read back as the characters they form.
    outcome.newPath = FileNameToWide(to);
    return outcome;
}

}  // namespace

void CAdapterFileList::SliceOf(int count, int workers, int index, int& first, int& last) {
    const int slice = count / workers;
    first = index * slice;
    last = index == workers - 1 ? count : first + slice;
}

void CAdapterFileList::BeginRenameRun(int workers) {
    // The host is busy already, so the guarded ClearRenameStates would refuse; no worker runs
    // yet, so the states are cleared here directly.
    for (FileEntry& entry : m_entries)
        entry.renameState.clear();
    NotifyChanged();
    m_runWorkers = workers < 1 ? 1 : workers;
    m_runCount = count();
    if (m_journalHook != nullptr) {
        // The plan, journaled before the first rename: each file that can be renamed, with the
        // device and inode that identify it later.
        std::vector<JournalEntry> planned;
        planned.reserve(m_entries.size());
        for (const FileEntry& entry : m_entries) {
            JournalEntry item;
            const wchar_t* refused = nullptr;
            struct stat info {};
            if (!pathsOf(entry, item.oldPath, item.newPath, refused) ||
                item.oldPath == item.newPath || lstat(item.oldPath.c_str(), &info) != 0)
                continue;
            item.device = static_cast<uint64_t>(info.st_dev);
            item.inode = static_cast<uint64_t>(info.st_ino);
            planned.push_back(std::move(item));
        }
        m_journalHook->BeforeFirstRename(std::move(planned));
    }
    for (int i = 0; i < m_runWorkers; ++i) {
        // Without a thread of its own, a worker runs here and its report is handled at once.
        if (!StartDetachedThread([this, i] { RenameWorker(i); }))
            RenameWorker(i);
    }
}

void CAdapterFileList::RenameWorker(int index) {
    int first = 0;
    int last = 0;
    SliceOf(m_runCount, m_runWorkers, index, first, last);
    int renamed = 0;
    int failed = 0;
    for (int i = first; i < last; ++i) {
        FileEntry& entry = m_entries[static_cast<size_t>(i)];
        // Only this worker writes this entry during the run, so it reads it without the guard;
        // it writes under the guard that readers of the row take.
        RenameOutcome outcome = renameOnDisk(entry);
        std::lock_guard<std::mutex> guard(guardOf(i));
        if (outcome.renamed) {
            entry.fullPath = std::move(outcome.newPath);
            SplitPath(entry);
            ++renamed;
        } else {
            ++failed;
        }
        entry.renameState = outcome.state;
    }
    // The host's handling may end the run and let the list go; nothing here touches the list
    // after the report.
    if (IFileListHost* host = m_host)
        host->SendRenameSliceDone(renamed, failed);
}

}  // namespace qm
