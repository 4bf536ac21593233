#pragma once

#include <cstdint>
#include <string>

namespace qm {

// What tells a file from another that later takes its name: its device and inode, and where
// the file system gives them, the inode's birth time or generation, which a new file that
// reuses the inode number does not share. Size and modification time serve where neither is
// given (a rename keeps both).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeSeconds = 0;
    uint32_t mtimeNanos = 0;
    bool hasBirth = false;
    int64_t birthSeconds = 0;
    uint32_t birthNanos = 0;
    bool hasGeneration = false;
    uint32_t generation = 0;
    uint64_t links = 0;
    bool folder = false;
    // The mount's identifier, never reused while the system runs (statx's unique mount id,
    // Linux 6.8 and later; 0 where not given): the same value means no remount since.
    uint64_t mountId = 0;
};

// Reads the identity of path (file-name bytes) without following a link: one statx. When
// generation is set and the file system gives no birth time, the inode's generation is asked
// as well (FS_IOC_GETVERSION, which opens a file or folder; other kinds are not opened).
// False when path cannot be read.
bool ReadFileIdentity(const std::string& path, FileIdentity& out, bool generation = false);

// Whether the file system under folder keeps a file's inode number from one mount to the
// next. Not FAT and exFAT, which have no inodes and number them afresh at every mount, nor
// FUSE file systems, whose numbers are the daemon's (exfat-fuse renumbers; NTFS-3G may).
bool InodeNumbersStable(const std::string& folder);

}  // namespace qm
