#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/file_entry.h"
#include "engine/key_table.h"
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

    // Checks entries; returns how many are in conflict.
    int check(std::vector<FileEntry>& entries);

    // After a check, for an entry left Pending: its target name and its folder's kind.
    const std::wstring& targetName(size_t entry) const { return m_targets[entry]; }
    const FileSystemKind& kindOf(size_t entry) const;

private:
    struct Folder {
        std::wstring path;
        FileSystemKind kind;
        bool listed = false;
    };
    void gatherSources(const std::vector<FileEntry>& entries);
    void listFolder(uint32_t folder);
    // The text names are compared by in folder: name itself, or its lower case in scratch.
    const std::wstring& keyText(uint32_t folder, const std::wstring& name,
                                std::wstring& scratch) const;

    CaseMapper m_lower{CaseMapper::Direction::Lower};
    std::vector<Folder> m_folders;
    std::unordered_map<std::wstring, uint32_t> m_folderIndex;

    bool m_sourcesValid = false;
    std::vector<uint32_t> m_entryFolder;     // per entry
    std::vector<std::wstring> m_sourceKeys;  // per entry: current name as compared
    KeyTable m_sources;                      // (folder, current name) -> entry

    std::vector<std::wstring> m_diskNames;  // every listed name, as compared
    std::vector<uint32_t> m_diskFolders;
    KeyTable m_disk;  // (folder, name) -> index into m_diskNames

    std::vector<std::wstring> m_targets;     // per entry
    std::vector<std::wstring> m_targetKeys;  // per entry, for folders that ignore case
    std::vector<uint64_t> m_targetHashes;    // per entry, computed once per check
    std::vector<int> m_waiter;               // per entry: the mover that takes its path
    KeyTable m_targetTable;                  // (folder, target) -> entry
    std::wstring m_scratch;
};

}  // namespace qm
