#include "platform/helper_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/user_folders.h"

#ifndef QM_HELPER_FOLDER_FROM_EXECUTABLE
#define QM_HELPER_FOLDER_FROM_EXECUTABLE "../lib/quillmark"
#endif

namespace qm {

const char* const kHelperFolderFromExecutable = QM_HELPER_FOLDER_FROM_EXECUTABLE;

std::string HelperFolderFor(const std::string& executableFolder) {
    if (executableFolder.empty()) {
        return {};
    }
    const std::string installed = executableFolder + kHelperFolderFromExecutable + "/";
    struct stat info {};
    if (stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return installed;
    }
    return executableFolder;
}

std::string HelperFolder() {
    return HelperFolderFor(ExecutableFolder());
}

namespace {

// Empty when info may be trusted: owned by root or this user, writable by nobody else.
std::string untrustedBecause(const struct stat& info, const char* what) {
    if (info.st_uid != 0 && info.st_uid != geteuid())
        return std::string(what) + " belongs to user " + std::to_string(info.st_uid);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return std::string(what) + " is writable by " +
               ((info.st_mode & S_IWOTH) != 0 ? "others" : "its group");
    return {};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

HelperFile::~HelperFile() {
    if (m_fd >= 0)
        close(m_fd);
    if (m_folderFd >= 0)
        close(m_folderFd);
}

HelperFile::HelperFile(HelperFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_refusal(std::move(other.m_refusal)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_folderFd(std::exchange(other.m_folderFd, -1)),
      m_missing(other.m_missing) {}

HelperFile& HelperFile::operator=(HelperFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        if (m_folderFd >= 0)
            close(m_folderFd);
        m_path = std::move(other.m_path);
        m_refusal = std::move(other.m_refusal);
        m_fd = std::exchange(other.m_fd, -1);
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_missing = other.m_missing;
    }
    return *this;
}

HelperFile HelperFile::Open(const std::string& path) {
    HelperFile helper;
    helper.m_path = path;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) {
        helper.m_refusal = path + ": not a path to a file";
        return helper;
    }
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const int folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        helper.m_missing = errno == ENOENT;
        helper.m_refusal = folder + ": " + std::strerror(errno);
        return helper;
    }
    struct stat info {};
    std::string why = fstat(folderFd, &info) != 0 ? std::string(std::strerror(errno))
                                                  : untrustedBecause(info, "the folder");
    if (!why.empty()) {
        close(folderFd);
        helper.m_refusal = path + ": " + why;
        return helper;
    }
    // Without following a link, which could lead out of the folder just checked; without
    // waiting on a FIFO planted under the name.
    const int fd = openat(folderFd, path.c_str() + slash + 1,
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    const int openError = errno;
    if (fd < 0) {
        close(folderFd);
        helper.m_missing = openError == ENOENT;
        helper.m_refusal = path + ": " + std::strerror(openError);
        return helper;
    }
    if (fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
    else
        why = untrustedBecause(info, "the file");
    if (!why.empty()) {
        close(fd);
        close(folderFd);
        helper.m_refusal = path + ": " + why;
        return helper;
    }
    helper.m_fd = fd;
    helper.m_folderFd = folderFd;
    return helper;
}

std::string HelperFile::usePath() const {
    if (m_fd < 0)
        return {};
    struct stat opened {};
    struct stat named {};
    if (fstat(m_fd, &opened) != 0)
        return {};
    // The name inside the folder that was checked, reached through its descriptor: whoever
    // could change what the name holds there is root or this user. Not the file's own
    // descriptor: the loader knows a library by the name it was opened by, and a descriptor
    // number used again for another library would give back the first one.
    const std::string byDescriptor =
        "/proc/self/fd/" + std::to_string(m_folderFd) + m_path.substr(m_path.rfind('/'));
    if (stat(byDescriptor.c_str(), &named) == 0 && sameFile(opened, named))
        return byDescriptor;
    // No /proc: the path, as long as it still names the file checked.
    if (lstat(m_path.c_str(), &named) == 0 && sameFile(opened, named))
        return m_path;
    return {};
}

}  // namespace qm
