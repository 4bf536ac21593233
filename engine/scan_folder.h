#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/file_entry.h"
#include "engine/listed_folder.h"

namespace qm {

// The order of each folder's items in a scan: natural order in the user's collation
// (NameCollation::ForUser), as a file manager shows them, or the order the folder lists them in
// (the command line's --sort none).
enum class ScanOrder : uint8_t { Natural, OnDisk };

// What a scan passed over without a word in the list: links to folders below the chosen
// folder, which are never followed, and folders that could not be read (the chosen one
// included). The window and the command line tell the user.
struct ScanSkips {
    int linkedFolders = 0;
    int unreadableFolders = 0;
    ScanSkips& operator+=(const ScanSkips& other) {
        linkedFolders += other.linkedFolders;
        unreadableFolders += other.unreadableFolders;
        return *this;
    }
    bool any() const { return linkedFolders > 0 || unreadableFolders > 0; }
};

// Adds every file below folder to list, depth first: in each folder its subfolders come first,
// each with everything below it, then its own files, both in natural order (or as listed, by
// order). Every file is taken, hidden ones included.
// The chosen folder itself is read even when it is reached through a symbolic link (the user
// named it), but no link below it is followed, as find and a file manager's recursive actions
// do: a link to a folder could lead the rename anywhere on the system, and shows files under
// a path they are not at. Such a link is counted in skips and left out; any other link (to a
// file, dangling) is an entry of its own, renamed as the link, never its target. A folder
// that cannot be read contributes nothing and is counted. Each folder is walked at most once
// (bind mounts can still make a cycle). Paths are not limited to 259 characters.
// Returns true when at least one file was added. The listings the walk read go to the list's
// conflict check (OfferFolderListings). Blocks until the walk is done; FolderScan is the form
// that leaves the calling thread free.
bool ScanFolder(CAdapterFileList& list, const std::wstring& folder,
                ScanOrder order = ScanOrder::Natural, ScanSkips* skips = nullptr);

// A scan of several folders, in the order ScanFolder takes, on a worker thread of its own, so
// that the thread that owns the list (the window's) stays free while slow folders are read.
// The owner takes what the walk found in portions (TakeFound) whenever it is told files are
// ready; the entries become the list's only when the owner appends them after the walk
// (TakeFolderEntries), so a cancelled scan adds nothing.
//
// Threads: everything here is called on the owner's thread, except foundCount (any thread) and
// the wake function (called on the worker).
class FolderScan {
public:
    // wake is called on the worker whenever files become ready to take, at most once until
    // the next TakeFound, and once when the walk has ended. It must be quick and safe on any
    // thread (post a message); it is never called after Cancel or the destructor has returned.
    // An empty wake is never called.
    FolderScan(std::vector<std::wstring> folders, std::function<void()> wake);
    // Cancels a walk still going; the worker drops what it holds and ends by itself.
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

    // Before the walk: each folder's listing is kept once walked, for TakeListings.
    void KeepListings();
    // Before the walk: the order of each folder's items (natural by default).
    void SetOrder(ScanOrder order);
    // What the walk passed over; complete once TakeFound has answered Finished.
    ScanSkips skips() const;
    // What the walk kept so far (all of it once TakeFound has answered Finished); moved out.
    std::vector<ListedFolder> TakeListings();

    // Starts the walk on a worker thread. Returns false, having walked nothing, when no thread
    // could be started.
    bool Start();

    // Walks on the calling thread instead, returning when the walk has ended: for a caller
    // that has no other thread or does not need one.
    void Walk();

    // Stops the walk at its next folder; nothing found is kept and wake is not called again.
    void Cancel();
    bool cancelled() const;

    // How many files the walk has found so far; it runs ahead of what TakeFound has taken.
    int foundCount() const;

    // What TakeFound leaves: nothing to take until the next wake, more to take at once, or
    // the end of the walk with everything taken.
    enum class Progress { Waiting, More, Finished };

    // Turns up to maxRuns of the portions the walk has handed over (up to 1024 files each)
    // into entries, kept aside for the list; a caller that must stay responsive takes a few at
    // a time. While it answers More, the worker does not call wake: the caller comes back by
    // itself.
    Progress TakeFound(size_t maxRuns = SIZE_MAX);

    // Blocks until the walk has handed over something or has ended (the form without a wake).
    void WaitForFound();

    // After TakeFound has answered Finished: the entries of the index-th folder given to the
    // constructor, in walk order; moved out, so a second call returns nothing.
    FileBatch TakeFolderEntries(int index);
    int folderCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::vector<FileBatch> m_entries;  // per folder, built on the owner's thread
};

}  // namespace qm
