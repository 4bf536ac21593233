#include "platform/rename_no_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/file_name_text.h"
#include "platform/text_case.h"

namespace qm {

namespace {

// A primitive move that never replaces: 0 or an errno value.
using Mover = int (*)(const std::string& from, const std::string& to);

int errnoOr(int result) {
    return result == 0 ? 0 : errno;
}

int moveWithFlag(const std::string& from, const std::string& to) {
    return errnoOr(renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
}

// Errors of link() that mean "this file system or policy offers no hard link here", after which
// the placeholder method is tried.
bool linkUnavailable(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS ||
           error == EXDEV;
}

int moveWithoutFlag(const std::string& from, const std::string& to) {
    struct stat source {};
    if (lstat(from.c_str(), &source) != 0)
        return errno;
    const bool isFolder = S_ISDIR(source.st_mode);
    if (!isFolder) {
        // A hard link cannot be created over an existing name, so this step never replaces.
        if (link(from.c_str(), to.c_str()) == 0) {
            if (unlink(from.c_str()) == 0)
                return 0;
            const int error = errno;
            unlink(to.c_str());
            return error;
        }
        const int error = errno;
        if (!linkUnavailable(error))
            return error;
    }
    // Claim the target name exclusively, then let the rename take the place of that empty
    // placeholder. Only a process that deletes our placeholder and puts its own file there in
    // the instant between the two calls could lose that file.
    if (isFolder) {
        if (mkdir(to.c_str(), 0700) != 0)
            return errno;
    } else {
        const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        close(fd);
    }
    if (rename(from.c_str(), to.c_str()) == 0)
        return 0;
    const int error = errno;
    if (isFolder)
        rmdir(to.c_str());
    else
        unlink(to.c_str());
    return error;
}

// The flag where the file system has it, the fallback where it does not (FUSE file systems
// built on the older library answer the flag with EINVAL).
int moveAny(const std::string& from, const std::string& to) {
    const int error = moveWithFlag(from, to);
    if (error == EINVAL || error == ENOSYS)
        return moveWithoutFlag(from, to);
    return error;
}

int existsOrError(const std::string& path) {
    struct stat st {};
    return errnoOr(lstat(path.c_str(), &st));
}

void splitAtLastSeparator(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name = path;
    } else {
        // Assigned by count rather than from a literal, which GCC 12 misreads as overlapping.
        folder.assign(path, 0, slash == 0 ? 1 : slash);
        name.assign(path, slash + 1, std::string::npos);
    }
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    const CaseMapper lower(CaseMapper::Direction::Lower);
    std::wstring wideA = FileNameToWide(a);
    std::wstring wideB = FileNameToWide(b);
    lower.apply(wideA);
    lower.apply(wideB);
    return wideA == wideB;
}

bool folderHoldsExactName(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return true;  // cannot tell: assume a real second name, which refuses the rename
    bool found = false;
    while (const dirent* item = readdir(dir)) {
        if (name == item->d_name) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Changes the letter case of a name on a file system that ignores case. The kernel treats
// both spellings as the same entry and would leave the name as it is, so the entry moves to a
// unique temporary name and from there to the new spelling; on failure it moves back.
int renameThroughTemporary(const std::string& from, const std::string& folder,
                           const std::string& to, Mover move) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        char tempName[64];
        std::snprintf(tempName, sizeof tempName, "/.qm-rename-%ld-%u", static_cast<long>(getpid()),
                      counter.fetch_add(1));
        const std::string temp = (folder == "/" ? std::string() : folder) + tempName;
        int error = move(from, temp);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return error;
        error = move(temp, to);
        if (error != 0)
            move(temp, from);
        return error;
    }
    return EEXIST;
}

// from could not be moved because to exists. Decides whether to is in fact from itself.
int onTargetExists(const std::string& from, const std::string& to, Mover move) {
    struct stat source {};
    struct stat target {};
    if (lstat(from.c_str(), &source) != 0)
        return errno;
    if (lstat(to.c_str(), &target) != 0)
        return EEXIST;
    std::string fromFolder, fromName, toFolder, toName;
    splitAtLastSeparator(from, fromFolder, fromName);
    splitAtLastSeparator(to, toFolder, toName);
    if (source.st_dev != target.st_dev || source.st_ino != target.st_ino) {
        // Some case-insensitive FUSE file systems (exfat-fuse) give each spelling of a name an
        // inode number of its own: a case-only change then looks like another file. It is the
        // same file when the folder does not hold the target's exact spelling.
        if (fromFolder != toFolder || !SameIgnoringCase(fromName, toName) ||
            folderHoldsExactName(toFolder, toName))
            return EEXIST;
        return renameThroughTemporary(from, toFolder, to, moveAny);
    }
    struct stat fromDir {};
    struct stat toDir {};
    if (toName.empty() || stat(fromFolder.c_str(), &fromDir) != 0 ||
        stat(toFolder.c_str(), &toDir) != 0 || fromDir.st_dev != toDir.st_dev ||
        fromDir.st_ino != toDir.st_ino)
        return EEXIST;
    if (fromName == toName)
        return 0;  // the same entry, reached through another spelling of its folder
    if (folderHoldsExactName(toFolder, toName))
        return EEXIST;  // another hard link of the same file: a different name that exists
    return renameThroughTemporary(from, toFolder, to, move);
}

}  // namespace

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (from == to)
        return existsOrError(from);
    const int error = moveWithFlag(from, to);
    if (error == EINVAL || error == ENOSYS) {
        // Either the flag is not supported here or the name is refused; the fallback finds
        // out which, and gives the same EINVAL for a refused name.
        return RenameWithoutNoReplaceFlag(from, to);
    }
    if (error == EEXIST) {
        // The flag got as far as finding the target, yet the hop through a temporary name may
        // still be refused it: a case-insensitive NTFS-3G (lowntfs-3g ignore_case) answers a
        // name that exists before it ever sees the flag, and the flag itself with EINVAL.
        return onTargetExists(from, to, moveAny);
    }
    return error;
}

FolderRenamer::~FolderRenamer() {
    if (m_fd >= 0)
        close(m_fd);
}

int FolderRenamer::rename(const std::string& from, const std::string& to) {
    const size_t fromSlash = from.rfind('/');
    const size_t toSlash = to.rfind('/');
    const std::string_view folder = std::string_view(from).substr(0, fromSlash + 1);
    if (from == to || fromSlash == std::string::npos || toSlash != fromSlash ||
        to.compare(0, toSlash + 1, folder) != 0 || fromSlash + 1 == from.size() ||
        toSlash + 1 == to.size())
        return RenameNoReplace(from, to);
    if (m_fd < 0 || folder != m_folder) {
        if (m_fd >= 0)
            close(m_fd);
        m_folder.assign(folder);
        m_fd = open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return RenameNoReplace(from, to);
    }
    const int error = errnoOr(renameat2(m_fd, from.c_str() + fromSlash + 1, m_fd,
                                        to.c_str() + toSlash + 1, RENAME_NOREPLACE));
    // The cases that need more than one call are RenameNoReplace's to sort out.
    if (error == EINVAL || error == ENOSYS || error == EEXIST)
        return RenameNoReplace(from, to);
    return error;
}

int RenameWithoutNoReplaceFlag(const std::string& from, const std::string& to) {
    if (from == to)
        return existsOrError(from);
    const int error = moveWithoutFlag(from, to);
    if (error == EEXIST)
        return onTargetExists(from, to, moveWithoutFlag);
    return error;
}

RenameErrorClass ClassifyRenameError(int error) {
    switch (error) {
        case ENOENT:
            return RenameErrorClass::Missing;
        case ENAMETOOLONG:
            return RenameErrorClass::TooLong;
        case EEXIST:
        case ENOTEMPTY:
            return RenameErrorClass::Exists;
        case EINVAL:
        case EILSEQ:
            return RenameErrorClass::Invalid;
        default:
            return RenameErrorClass::Other;
    }
}

}  // namespace qm
