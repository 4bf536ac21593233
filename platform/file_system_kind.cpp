#include "platform/file_system_kind.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

namespace qm {

namespace {

// Magic numbers of statfs's f_type (linux/magic.h and the drivers; repeated here because not
// every one is in the headers of every system).
constexpr unsigned long kMsdosMagic = 0x4d44;
constexpr unsigned long kExfatMagic = 0x2011BAB0;
constexpr unsigned long kNtfsMagic = 0x5346544e;
constexpr unsigned long kNtfs3Magic = 0x7366746e;
constexpr unsigned long kCifsMagic = 0xFF534D42;
constexpr unsigned long kSmb2Magic = 0xFE534D42;
constexpr unsigned long kSmbMagic = 0x517B;
constexpr unsigned long kFuseMagic = 0x65735546;

constexpr int kWindowsNameUnits = 255;

bool windowsByMagic(unsigned long type) {
    switch (type) {
        case kMsdosMagic:
        case kExfatMagic:
        case kNtfsMagic:
        case kNtfs3Magic:
        case kCifsMagic:
        case kSmb2Magic:
        case kSmbMagic:
            return true;
        default:
            return false;
    }
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The mount-table type of the mount that holds device, from /proc/self/mountinfo (the field
// after " - "); empty when not found.
std::string mountTypeOf(dev_t device) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    std::string found;
    while (std::getline(table, line)) {
        // 36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue
        unsigned major = 0, minor = 0;
        if (std::sscanf(line.c_str(), "%*s %*s %u:%u", &major, &minor) != 2)
            continue;
        if (makedev(major, minor) != device)
            continue;
        const size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        const size_t start = dash + 3;
        const size_t end = line.find(' ', start);
        // The last matching line is the mount on top, the one a path reaches.
        found = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return found;
}

}  // namespace

bool IsWindowsFamilyMountType(const std::string& type) {
    if (type == "vfat" || type == "msdos" || type == "exfat" || type == "ntfs" || type == "ntfs3" ||
        type == "cifs" || type == "smb3" || type == "smbfs" || type == "fuseblk")
        return true;
    if (type.rfind("fuse", 0) == 0)
        return contains(type, "ntfs") || contains(type, "exfat");
    return false;
}

FileSystemKind FileSystemKindOf(const std::string& folder) {
    FileSystemKind kind;
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0)
        return kind;
    if (info.f_namelen > 0)
        kind.nameMax = static_cast<int>(info.f_namelen);
    const auto type = static_cast<unsigned long>(info.f_type);
    if (windowsByMagic(type)) {
        kind.windowsNames = true;
    } else if (type == kFuseMagic) {
        struct stat st {};
        if (stat(folder.c_str(), &st) == 0)
            kind.windowsNames = IsWindowsFamilyMountType(mountTypeOf(st.st_dev));
    }
    kind.caseInsensitive = kind.windowsNames;
    // These file systems store names as UTF-16, 255 units at most, whatever f_namelen says in
    // bytes (exfat-fuse and NTFS-3G say 255, the kernel's exFAT 1530). A smaller figure (8.3
    // names of msdos) stays.
    if (kind.windowsNames && kind.nameMax > kWindowsNameUnits)
        kind.nameMax = kWindowsNameUnits;
    return kind;
}

}  // namespace qm
