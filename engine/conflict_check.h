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
// until invalidateListings(), so that a keystroke reads no folder and a run's check reads each
// folder once rather than asking the disk once per target. The file system kind of each folder
// is read once, into the list's folder record.
//
// It runs on every keystroke, so it keeps per entry only numbers: a target on a case-sensitive
// POSIX file system (the common case) is judged and hashed as the preview wrote it, and names
// are compared only where hashes meet. Large lists are judged on two threads.
class ConflictCheck {
public:
    explicit ConflictCheck(FileListData& data);
    ~ConflictCheck();
    ConflictCheck(const ConflictCheck&) = delete;
    ConflictCheck& operator=(const ConflictCheck&) = delete;

    // The folders are listed again at the next check (before a run; when the window regains
    // the focus).
    void invalidateListings();
    // The entries changed in number, order or paths: their current names are gathered again
    // at the next check.
    void invalidateSources() { m_sourcesValid = false; }
    // Listings of folders a walk has just read: a folder not listed yet is taken from here
    // rather than read again. invalidateListings drops those not taken.
    void offerListings(std::vector<ListedFolder>&& listed);
    // Hands back the memory of the last check (listings, tables, targets), which a run no
    // longer needs once it has taken each moving entry's kind and identity; the next check
    // gathers and lists everything again.
    void release();

    // Checks the entries; returns how many are in conflict. Lists of splitFrom entries or more
    // are checked on two threads (a test lowers it to compare both ways).
    int check();

    // The same check in steps, for a preview that judges each entry as soon as it has its new
    // name, while it is still in cache:
    // - begin (one thread);
    // - judge every entry once, in any order, as part 0 or 1 of 2 (or part 0 of 1): the part
    //   whose thread calls it;
    // - lookUp(part, parts) on each part's thread once every entry is judged;
    // - finish (one thread), which returns how many are in conflict.
    void begin();
    void judge(size_t entry) { judgeRange(entry, entry + 1); }
    void lookUp(size_t part, size_t parts);
    int finish();
    static constexpr size_t kSplitFrom = 32768;
    void setSplitFrom(size_t entries) { m_splitFrom = entries; }

    // After a check, an entry's folder's kind.
    const FileSystemKind& kindOf(size_t entry) const;
    // After a check, the device and inode of an entry's file as its folder's listing gave
    // them; false where that listing gives no exact inodes (FUSE, overlays), where the folder
    // ignores case, or where the listing did not hold the file.
    bool listedIdentity(size_t entry, uint64_t& device, uint64_t& inode) const;

private:
    // The holder of a target that is a file on disk rather than an entry.
    static constexpr uint32_t kOnDisk = KeyTable::kNone - 1;
    // The target hash of an entry that is not Pending.
    static constexpr uint64_t kNoTarget = 0;

    void gatherSources();
    void listFolder(uint32_t folder);
    void addListing(uint32_t folder, const FolderListing& listing);
    // Judges entries [begin, end): their states, and the hash and key of each Pending target.
    void judgeRange(size_t begin, size_t end);

    // The bytes names are compared by: the target of entry (Pending), the current name of an
    // entry, a name on disk.
    std::string_view targetKey(size_t entry) const;
    std::string_view sourceKey(size_t entry) const;
    std::string_view diskName(uint32_t index) const {
        return std::string_view(m_diskText)
            .substr(m_diskStarts[index], m_diskStarts[index + 1] - m_diskStarts[index]);
    }
    uint32_t folderOf(size_t entry) const { return m_data.entries[entry].folder; }

    FileListData& m_data;
    CaseMapper m_lower{CaseMapper::Direction::Lower};
    std::string m_scratch;  // of the lower-case keys made on one thread
    size_t m_splitFrom = kSplitFrom;
    bool m_checked = false;

    bool m_sourcesValid = false;
    std::vector<uint32_t> m_usedFolders;    // the folders of the entries, each once
    std::vector<uint64_t> m_sourceHashes;   // per entry: hash of the current name as compared
    std::vector<std::string> m_sourceKeys;  // per entry in a case-insensitive folder: lower case
    KeyTable m_sources;                     // (folder, current name) -> entry

    std::string m_diskText;                 // every listed name, as compared, back to back
    std::vector<uint32_t> m_diskStarts{0};  // where each starts in m_diskText; one extra at the end
    std::vector<uint32_t> m_diskFolders;    // per listed name
    std::vector<uint64_t> m_diskHashes;     // per listed name
    std::vector<uint64_t> m_diskInodes;     // per listed name, as its folder's listing gave it
    KeyTable m_disk;                        // (folder, name) -> listed name
    // By offerListings, not taken yet: folder path -> its listing.
    std::unordered_map<std::string, FolderListing> m_offered;

    std::vector<uint64_t> m_targetHashes;   // per entry; kNoTarget unless Pending
    std::vector<std::string> m_targetKeys;  // per Pending entry of a folder not byBytes
    std::vector<uint32_t> m_holders;        // per Pending entry: entry, kOnDisk or kNone
    // The targets of each look-up part (the hash's bit 31 picks it, so that each table has one
    // writer): (folder, target) -> entry.
    KeyTable m_targetTables[2];
};

}  // namespace qm
