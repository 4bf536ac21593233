#include "platform/file_identity.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>

namespace qm {

namespace {

// statfs's f_type of the file systems without stable inode numbers (linux/magic.h).
constexpr unsigned long kMsdosMagic = 0x4d44;
constexpr unsigned long kExfatMagic = 0x2011BAB0;
constexpr unsigned long kFuseMagic = 0x65735546;

// statx's unique mount id (linux/stat.h of Linux 6.8), and where the kernel's structure holds
// it (the C library's structure names that field only as padding).
constexpr unsigned kStatxUniqueMountId = 0x4000U;
constexpr size_t kStatxMountIdAt = 0x90;
static_assert(sizeof(struct statx) >= kStatxMountIdAt + sizeof(uint64_t));

bool readGeneration(const std::string& path, uint32_t& out) {
    // O_NONBLOCK: a FIFO put there meanwhile does not hold the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    int version = 0;
    const bool ok = fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
                    ioctl(fd, FS_IOC_GETVERSION, &version) == 0;
    close(fd);
    if (ok)
        out = static_cast<uint32_t>(version);
    return ok;
}

}  // namespace

bool ReadFileIdentity(const std::string& path, FileIdentity& out, bool generation) {
    struct statx info {};
    if (path.empty() || statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                              STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_NLINK |
                                  STATX_BTIME | kStatxUniqueMountId,
                              &info) != 0)
        return false;
    out = FileIdentity();
    // The same number stat gives as st_dev.
    out.device = static_cast<uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor));
    out.inode = info.stx_ino;
    out.size = info.stx_size;
    out.mtimeSeconds = info.stx_mtime.tv_sec;
    out.mtimeNanos = info.stx_mtime.tv_nsec;
    out.links = info.stx_nlink;
    out.folder = S_ISDIR(info.stx_mode);
    if ((info.stx_mask & kStatxUniqueMountId) != 0)
        std::memcpy(&out.mountId, reinterpret_cast<const char*>(&info) + kStatxMountIdAt,
                    sizeof out.mountId);
    if ((info.stx_mask & STATX_BTIME) != 0) {
        out.hasBirth = true;
        out.birthSeconds = info.stx_btime.tv_sec;
        out.birthNanos = info.stx_btime.tv_nsec;
    } else if (generation) {
        out.hasGeneration = readGeneration(path, out.generation);
    }
    return true;
}

bool InodeNumbersStable(const std::string& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0)
        return true;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type != kMsdosMagic && type != kExfatMagic && type != kFuseMagic;
}

}  // namespace qm
