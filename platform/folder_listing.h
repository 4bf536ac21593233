#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// What a folder item is, as far as the folder itself tells. Link and Unknown need a look at
// what they point to (IsFolder) before the caller knows whether to descend.
enum class FolderItemKind : uint8_t { File, Folder, Link, Unknown };

// Identifies a folder on the system, whatever path reached it; used to notice link cycles.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The items of one folder, "." and ".." left out, in the order the file system delivers them.
// The whole listing is read at once and the folder closed again, so that walking a deep tree
// does not hold one open folder per level.
class FolderListing {
public:
    // Reads the folder at path (file-name bytes). Returns false, with an empty listing, when
    // the folder cannot be opened or read (missing, not a folder, no permission); error()
    // then tells why. With followLink false a path whose last component is a symbolic link is
    // not read (error() is ELOOP or ENOTDIR), even when the link was put there after the caller
    // looked: a walk that stays inside its tree opens every subfolder this way.
    bool read(const std::string& path, bool followLink = true);
    // The errno of the last read that failed; 0 after one that succeeded.
    int error() const { return m_error; }

    const FolderIdentity& identity() const { return m_identity; }
    int size() const { return static_cast<int>(m_kinds.size()); }
    std::string_view name(int index) const;
    // The bytes of all names together.
    size_t nameBytes() const { return m_names.size(); }
    FolderItemKind kind(int index) const { return m_kinds[static_cast<size_t>(index)]; }
    // The inode number the folder gives for the item. It is the item's own (what lstat tells)
    // only where inodesExact() says so: file systems under FUSE or an overlay may give others.
    uint64_t inode(int index) const { return m_inodes[static_cast<size_t>(index)]; }
    bool inodesExact() const { return m_inodesExact; }

private:
    FolderIdentity m_identity;
    bool m_inodesExact = false;
    int m_error = 0;
    std::vector<uint64_t> m_inodes;
    std::string m_names;             // all names, back to back
    std::vector<uint32_t> m_starts;  // where each name starts in m_names; one extra at the end
    std::vector<FolderItemKind> m_kinds;
};

// A test seam: a function called at the start of every FolderListing::read, on the reading
// thread, with the folder's path. A test installs one that waits at a gate it opens later, to
// hold a scan in the middle of its walk; nullptr (the default) removes it. The program never
// installs one.
using FolderReadHook = void (*)(const std::string& path);
void SetFolderReadHook(FolderReadHook hook);

// Whether path (file-name bytes) is a folder, following links. A dangling link is not.
bool IsFolder(const std::string& path);

// What path (file-name bytes) itself is, without following a link at its end: File for
// anything that is neither a folder nor a link, and for a path that cannot be looked at.
FolderItemKind ItemKindOf(const std::string& path);

}  // namespace qm
