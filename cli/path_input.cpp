#include "cli/path_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/display_text.h"
#include "platform/absolute_path.h"
#include "platform/file_name_text.h"
#include "platform/folder_listing.h"

namespace qm::cli {

bool ReadNulSeparatedPaths(int fd, std::vector<std::string>& paths, std::string& error) {
    std::string pending;
    const auto buffer = std::make_unique<char[]>(1 << 16);
    for (;;) {
        const ssize_t got = read(fd, buffer.get(), 1 << 16);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\0') {
                pending += buffer[i];
            } else if (!pending.empty()) {
                paths.push_back(std::move(pending));
                pending.clear();
            }
        }
    }
    if (!pending.empty())
        paths.push_back(std::move(pending));
    return true;
}

bool ResolvePaths(const std::vector<std::string>& given, const std::string& cwd,
                  std::vector<InputPath>& resolved, std::string& error) {
    resolved.reserve(resolved.size() + given.size());
    for (const std::string& path : given) {
        InputPath input;
        input.path = AbsolutePath(path, cwd);
        struct stat info {};
        if (lstat(input.path.c_str(), &info) != 0) {
            error = "cannot access '" + DisplayText(FileNameToWide(path)) +
                    "': " + std::strerror(errno);
            return false;
        }
        input.folder = S_ISDIR(info.st_mode) || (S_ISLNK(info.st_mode) && IsFolder(input.path));
        resolved.push_back(std::move(input));
    }
    return true;
}

}  // namespace qm::cli
