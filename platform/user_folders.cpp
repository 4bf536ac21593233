/*
 * Resolves per-user folders from the XDG variables, $HOME or the password database, and finds the
 * executable's folder through /proc/self/exe. It also creates folder chains. Paths are trimmed of
 * trailing slashes before suffixes are added.
 */
#include "platform/user_folders.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qm {
namespace {

std::string homeFolder() {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

std::string withoutTrailingSlashes(std::string path) {
    // Stops at one character, so "/" stays "/"; "/home/u/" becomes "/home/u".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::string UserDataHome() {
    // The XDG base directory rules ignore a relative $XDG_DATA_HOME.
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return withoutTrailingSlashes(dataHome);
    }
    const std::string home = homeFolder();
    if (home.empty()) {
        return {};
    }
    return withoutTrailingSlashes(home) + "/.local/share";
}

std::string UserConfigHome() {
    const char* configHome = getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        return withoutTrailingSlashes(configHome);
    }
    const std::string home = homeFolder();
    if (home.empty()) {
        return {};
    }
    return withoutTrailingSlashes(home) + "/.config";
}

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        // readlink writes no NUL, and a result that fills the buffer may be cut short. Only a
        // shorter result is accepted; otherwise the buffer doubles and the call is retried.
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            // "/opt/app/prog" gives "/opt/app/", slash included.
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow a final symlink, so a dangling link still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

bool CreateFolders(const std::string& path, unsigned mode) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    // An existing path counts only when stat sees a directory; a file there gives false.
    if (stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string trimmed = withoutTrailingSlashes(path);
    const size_t slash = trimmed.rfind('/');
    // slash > 0 stops the recursion at a top-level name such as "/a". A parent's failure is not
    // checked here, but it makes the mkdir below fail.
    if (slash != std::string::npos && slash > 0) {
        CreateFolders(trimmed.substr(0, slash), mode);
    }
    // EEXIST also covers a folder made meanwhile or a file in the way; the second stat decides
    // which.
    if (mkdir(trimmed.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) {
        return stat(trimmed.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

}  // namespace qm
