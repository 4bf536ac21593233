#include "services/settings/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Where the new content has to go: the target of a symbolic link, so that the link survives.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string target = resolvedTarget(path);
    // One temporary name per process: two instances starting together each write their own.
    const std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
    // Only a file this call creates is written: a name already there (a leftover of a process
    // that had the same number, or something planted) is removed once, never written through.
    constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = open(temporary.c_str(), kCreateNew, 0666);
    if (fd < 0 && errno == EEXIST && unlink(temporary.c_str()) == 0) {
        fd = open(temporary.c_str(), kCreateNew, 0666);
    }
    if (fd < 0) {
        return false;
    }
    struct stat original {};
    bool ok = true;
    if (stat(target.c_str(), &original) == 0) {
        ok = fchmod(fd, original.st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, bytes) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

namespace {

bool writeAndClose(int fd, std::string_view bytes) {
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, bytes);
    return (close(fd) == 0) && written;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    return writeAndClose(
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666), bytes);
}

bool WriteNewFile(const std::string& path, std::string_view bytes) {
    return writeAndClose(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666), bytes);
}

}  // namespace qm
