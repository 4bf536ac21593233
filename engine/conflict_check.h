#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/file_entry.h"
#include "engine/key_table.h"
#include "engine/listed_folder.h"
#include "engine/target_path.h"
#include "platform/file_system_kind.h"
#include "platform/text_case.h"

namespace qm {

// The conflict check that runs with every preview: the target of each entry as the run will
// build it (BuildTargetName), and whether the run could give it. It marks, on every entry
// whose state a preview may set (IsPreviewState):
// - Unchanged, ConflictIllegalName, ConflictNameTooLong as BuildTargetName says;
// - ConflictDuplicate when another entry has the same target (ignoring case on a file system
//   that ignores it);
// - ConflictExists when a file that does not move away holds the target: a file on disk that
//   is not listed, or a listed one that is unchanged or in conflict itself;
// - Pending otherwise.
// Whether a name exists on disk is read from a snapshot: one listing per target folder, kept
// until invalidateListings(). The file system kind of each folder is read once.
//
// It runs on every keystroke, so it keeps per entry only numbers: a target on a case-sensitive
// POSIX file system (the common case) is hashed and judged from the entry's own texts without
// being built, and texts are compared only where hashes meet. Large lists are judged on two
// threads; the tables are filled on one.
class ConflictCheck {
public:
    ConflictCheck();
    ~ConflictCheck();
    ConflictCheck(const ConflictCheck&) = delete;
    ConflictCheck& operator=(const ConflictCheck&) = delete;

    // The folders are listed again at the next check (before a run; when the window regains
    // the focus).
    void invalidateListings();
    // The entries changed in number, order or paths: their folders and current names are
    // gathered again at the next check.
    void invalidateSources() { m_sourcesValid = false; }
    // Listings of folders a walk has just read: a folder not listed yet is taken from here
    // rather than read again. invalidateListings drops those not taken.
    void offerListings(std::vector<ListedFolder>&& listed);
    // Hands back the memory of the last check (listings, tables, targets), which a run no
    // longer needs once it has taken each moving entry's kind and identity; the next check
    // gathers and lists everything again.
    void release();

    // Checks entries; returns how many are in conflict. Lists of splitFrom entries or more
    // are checked on two threads (a test lowers it to compare both ways).
    int check(std::vector<FileEntry>& entries);

    // The same check in steps, for a preview that judges each entry as soon as it has its new
    // name, while its texts are still in cache:
    // - begin (one thread);
    // - judge every entry once, in any order, as part 0 or 1 of 2 (or part 0 of 1): the part
    //   whose thread calls it;
    // - lookUp(part, parts) on each part's thread once every entry is judged;
    // - finish (one thread), which returns how many are in conflict.
    void begin(std::vector<FileEntry>& entries);
    void judge(std::vector<FileEntry>& entries, size_t entry, size_t part) {
        judgeRange(entries, entry, entry + 1, part);
    }
    void lookUp(const std::vector<FileEntry>& entries, size_t part, size_t parts);
    int finish(std::vector<FileEntry>& entries);
    static constexpr size_t kSplitFrom = 32768;
    void setSplitFrom(size_t entries) { m_splitFrom = entries; }

    // After a check, an entry's folder's kind.
    const FileSystemKind& kindOf(size_t entry) const;
    // After a check, the device and inode of an entry's file as its folder's listing gave
    // them; false where that listing gives no exact inodes (FUSE, overlays), where the folder
    // ignores case, or where the listing did not hold the file.
    bool listedIdentity(size_t entry, uint64_t& device, uint64_t& inode) const;
    // Asks for the memory listedIdentity(entry) will read, ahead of the call. Each look-up
    // reads three places, each found from the one before: call with stage 0 for an entry well
    // ahead, with stage 1 for one closer, with stage 2 for one closer still.
    void prefetchIdentity(size_t entry, int stage) const;

private:
    struct Folder {
        std::wstring path;
        FileSystemKind kind;
        // Case-sensitive POSIX: targets are judged and hashed from their pieces.
        bool byPieces = true;
        bool listed = false;
        // From the last listing: whether it gave each file's own inode, and the device.
        bool inodesExact = false;
        uint64_t device = 0;
    };
    // The holder of a target that is a file on disk rather than an entry.
    static constexpr uint32_t kOnDisk = KeyTable::kNone - 1;

    void gatherSources(const std::vector<FileEntry>& entries);
    void listFolder(uint32_t folder);
    void addListing(uint32_t folder, const FolderListing& listing);
    // Fills m_present anew with every source and listed name.
    void fillPresent();
    // Judges entries [begin, end) as part: their states, and the hash and key of each Pending
    // target, which goes to the part's list for the lookUp of its hash.
    void judgeRange(std::vector<FileEntry>& entries, size_t begin, size_t end, size_t part);
    void setState(std::vector<FileEntry>& entries, size_t entry, EntryState state);

    // The texts names are compared by: the target of entry (Pending), the current name of an
    // entry, a name on disk.
    TargetPieces targetKey(const std::vector<FileEntry>& entries, size_t entry) const;
    std::wstring_view sourceKey(const std::vector<FileEntry>& entries, size_t entry) const;
    std::wstring_view diskName(uint32_t index) const {
        return std::wstring_view(m_diskText)
            .substr(m_diskStarts[index], m_diskStarts[index + 1] - m_diskStarts[index]);
    }

    CaseMapper m_lower{CaseMapper::Direction::Lower};
    std::vector<Folder> m_folders;
    std::unordered_map<std::wstring, uint32_t> m_folderIndex;
    size_t m_splitFrom = kSplitFrom;
    const std::vector<FileEntry>* m_checked = nullptr;

    bool m_sourcesValid = false;
    std::vector<uint32_t> m_usedFolders;     // the folders of the entries, each once
    std::vector<uint32_t> m_entryFolder;     // per entry
    std::vector<uint64_t> m_sourceHashes;    // per entry: hash of the current name as compared
    std::vector<std::wstring> m_sourceKeys;  // per entry in a case-insensitive folder: lower case
    KeyTable m_sources;                      // (folder, current name) -> entry

    std::wstring m_diskText;              // every listed name, as compared, back to back
    std::vector<size_t> m_diskStarts{0};  // where each starts in m_diskText; one extra at the end
    std::vector<uint32_t> m_diskFolders;  // per listed name
    std::vector<uint64_t> m_diskHashes;   // per listed name
    std::vector<uint64_t> m_diskInodes;   // per listed name, as its folder's listing gave it
    KeyTable m_disk;                      // (folder, name) -> listed name
    // By offerListings, not taken yet: folder path -> its listing.
    std::unordered_map<std::wstring, FolderListing> m_offered;

    // Every (folder, name) in m_sources or m_disk, and some that are in neither.
    HashFilter m_present;

    std::vector<EntryState> m_states;        // per entry, the check's working copy
    std::vector<uint64_t> m_targetHashes;    // per Pending entry
    std::vector<std::wstring> m_targetKeys;  // per Pending entry of a folder not byPieces
    std::vector<uint32_t> m_holders;         // per Pending entry: entry, kOnDisk or kNone
    std::vector<int> m_waiter;               // per entry: the mover that takes its path
    // The Pending entries judged by part p whose target hash belongs to lookUp part q, in
    // m_toLookUp[p].byHash[q]; the hash's bit 31 picks q, so that each target table has one
    // writer. Each part's lists have a cache line of their own: the two threads append to
    // them for every entry.
    struct alignas(64) PartLists {
        std::vector<uint32_t> byHash[2];
    };
    PartLists m_toLookUp[2];
    KeyTable m_targetTables[2];  // per lookUp part: (folder, target) -> entry
};

}  // namespace qm
