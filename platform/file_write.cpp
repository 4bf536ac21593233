/*
 * Writes whole files, either in place or through a temporary file that is filled, flushed and
 * renamed into place. WriteFileDurablyWith does the durable sequence: it creates the temporary
 * exclusively, may copy the old permission bits and take a lock, lets fill write, calls fsync,
 * renames, and fsyncs the folder through flushFolder. WriteFileDurably wraps it, and
 * ReplaceFileContents wraps that after resolving a link with resolvedTarget. WriteWholeFile and
 * WriteNewFile write in place through writeAndClose.
 */
#include "platform/file_write.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Where the new content has to go: the target of a symbolic link, so that the link survives.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        // realpath resolves every link in the chain, so a link to a link leads to the final file;
        // when it fails, path is used as given.
        if (realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

bool flushFolder(int folder, const std::string& name) {
    if (folder != AT_FDCWD) {
        return fsync(folder) == 0;
    }
    const size_t slash = name.rfind('/');
    // For "data/settings.conf" the folder opened is "data/"; a bare name flushes ".", and "/x"
    // flushes "/".
    const std::string path = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

bool writeAndClose(int fd, std::string_view bytes) {
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    // The descriptor is closed even after a failed write, and a close error also counts as
    // failure.
    return (close(fd) == 0) && written;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes ends the loop as a failure instead of retrying forever.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

DurableWrite WriteFileDurably(int folder, const std::string& temporary, const std::string& name,
                              std::string_view bytes, const DurableWriteOptions& options,
                              int* held) {
    return WriteFileDurablyWith(
        folder, temporary, name, [bytes](int fd) { return WriteAll(fd, bytes); }, options, held);
}

DurableWrite WriteFileDurablyWith(int folder, const std::string& temporary, const std::string& name,
                                  const std::function<bool(int)>& fill,
                                  const DurableWriteOptions& options, int* held) {
    int fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    options.mode);
    if (fd < 0) {
        return errno == EEXIST ? DurableWrite::TemporaryExists : DurableWrite::Failed;
    }
    bool ok = true;
    if (options.keepMode) {
        struct stat original {};
        // fstatat follows a link at name, so the bits come from its target. When nothing is at
        // name, the file keeps options.mode less the umask.
        if (fstatat(folder, name.c_str(), &original, 0) == 0) {
            ok = fchmod(fd, original.st_mode & 07777) == 0;
        }
    }
    // Locked before the name appears: nobody sees the file unlocked under its name.
    ok = ok && (held == nullptr || flock(fd, LOCK_EX | LOCK_NB) == 0) && fill(fd) && fsync(fd) == 0;
    // Without held, the descriptor is closed before the rename, so a close error cancels the
    // write. With held, it stays open for the caller.
    if (held == nullptr || !ok) {
        ok = (close(fd) == 0) && ok;
        fd = -1;
    }
    int renameError = 0;
    if (ok) {
        // With RENAME_NOREPLACE the kernel itself refuses an existing name with EEXIST, with no
        // gap between a check and the rename.
        const int renamed =
            options.replace
                ? renameat(folder, temporary.c_str(), folder, name.c_str())
                : renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE);
        if (renamed != 0) {
            renameError = errno;
            ok = false;
        }
    }
    if (!ok) {
        if (fd >= 0) {
            close(fd);
        }
        // Only the temporary that this call created exclusively is removed; name is left as it
        // was.
        unlinkat(folder, temporary.c_str(), 0);
        return !options.replace && renameError == EEXIST ? DurableWrite::NameTaken
                                                         : DurableWrite::Failed;
    }
    if (held != nullptr) {
        *held = fd;
    }
    return flushFolder(folder, name) ? DurableWrite::Done : DurableWrite::FolderNotFlushed;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string target = resolvedTarget(path);
    // One temporary name per process: two instances starting together each write their own.
    const std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
    DurableWriteOptions options;
    options.keepMode = true;
    DurableWrite result = WriteFileDurably(AT_FDCWD, temporary, target, bytes, options);
    // A name already there (a leftover of a process that had the same number, or something
    // planted) is removed once, never written through.
    if (result == DurableWrite::TemporaryExists && unlink(temporary.c_str()) == 0) {
        // The retry uses the same exclusive create, so a name that reappears ends the call with
        // TemporaryExists and false.
        result = WriteFileDurably(AT_FDCWD, temporary, target, bytes, options);
    }
    // The folder's entry is flushed as well as can be; the file itself is in place either way.
    return result == DurableWrite::Done || result == DurableWrite::FolderNotFlushed;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    // O_NOFOLLOW makes open fail on a link as the last component; writeAndClose then gets -1 and
    // returns false.
    return writeAndClose(
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666), bytes);
}

bool WriteNewFile(const std::string& path, std::string_view bytes) {
    return writeAndClose(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666), bytes);
}

}  // namespace qm
