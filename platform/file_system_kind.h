#pragma once

#include <string>

namespace qm {

// What the file system under a folder means for the names a rename may give.
struct FileSystemKind {
    // A file system made for Windows (vfat/msdos, exfat, ntfs, ntfs3, cifs/smb3, and FUSE
    // block-device mounts of NTFS or exFAT): trailing dots and spaces of a name are dropped and
    // the characters : * ? " < > | are refused. Elsewhere a name is used byte for byte.
    bool windowsNames = false;
    // Names that differ only in letter case name the same file. Assumed for every
    // Windows-family file system, which errs on the side of reporting a conflict.
    bool caseInsensitive = false;
    // The longest name component. On a Windows-family file system it counts UTF-16 code units,
    // as Windows and the on-disk formats do (255: a name of 200 Chinese characters fits, though
    // it takes 600 bytes); elsewhere it counts bytes (statfs's f_namelen; 255 when unknown).
    int nameMax = 255;
};

// The kind of the file system that holds folder (file-name bytes): statfs for the type, and
// the mount table for FUSE mounts, whose type tells nothing by itself. A folder that cannot be
// examined counts as a POSIX file system.
FileSystemKind FileSystemKindOf(const std::string& folder);

// Whether a mount-table type (the third-to-last field of /proc/self/mountinfo, e.g. "vfat",
// "fuseblk", "fuse.exfat") is a Windows-family file system. A FUSE block-device mount without
// a subtype counts: NTFS-3G and exfat-fuse are what mounts block devices through FUSE.
bool IsWindowsFamilyMountType(const std::string& type);

}  // namespace qm
