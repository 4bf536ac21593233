#include "cli/path_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "cli/display_text.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "platform/absolute_path.h"
#include "platform/file_name_text.h"
#include "platform/folder_listing.h"

namespace qm::cli {
namespace {

// path with every link and ".." resolved; empty when it cannot be.
std::string realPathOf(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : std::string();
}

// Resolves the folders that files sit in; find's output gives many files of one folder in a
// row, so the last answer is kept.
class FolderResolver {
public:
    // absolute: an absolute path without "." components or trailing separators.
    std::string fileWhereItIs(const std::string& absolute) {
        const size_t slash = absolute.rfind('/');
        const std::string folder = slash == 0 ? "/" : absolute.substr(0, slash);
        if (folder != m_folder) {
            m_folder = folder;
            m_real = realPathOf(folder);
        }
        if (m_real.empty())
            return absolute;
        return (m_real == "/" ? m_real : m_real + "/") + absolute.substr(slash + 1);
    }

private:
    std::string m_folder;
    std::string m_real;
};

}  // namespace

bool ReadNulSeparatedPaths(int fd, std::vector<std::string>& paths, std::string& error) {
    constexpr size_t kChunk = size_t{1} << 16;
    const auto buffer = std::make_unique<char[]>(kChunk);
    std::string pending;
    size_t total = 0;
    size_t added = 0;
    const auto take = [&](std::string_view piece, bool ends) {
        if (pending.size() + piece.size() > kMaxInputPathBytes) {
            error = Say(Message::InputPathTooLong, {std::to_string(kMaxInputPathBytes)});
            return false;
        }
        pending.append(piece);
        if (!ends || pending.empty())
            return true;
        if (++added > kMaxInputPaths) {
            error = Say(Message::InputTooManyPaths, {std::to_string(kMaxInputPaths)});
            return false;
        }
        paths.push_back(std::move(pending));
        pending.clear();
        return true;
    };
    for (;;) {
        const ssize_t got = read(fd, buffer.get(), kChunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = Say(Message::CannotReadInput, {ErrorText(errno)});
            return false;
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
        if (total > kMaxInputBytes) {
            error = Say(Message::InputTooManyBytes, {std::to_string(kMaxInputBytes >> 20)});
            return false;
        }
        std::string_view rest(buffer.get(), static_cast<size_t>(got));
        while (!rest.empty()) {
            const size_t end = rest.find('\0');
            const bool ends = end != std::string_view::npos;
            if (!take(rest.substr(0, ends ? end : rest.size()), ends))
                return false;
            rest.remove_prefix(ends ? end + 1 : rest.size());
        }
    }
    return take({}, true);
}

bool ResolvePaths(const std::vector<std::string>& given, const std::string& cwd,
                  std::vector<InputPath>& resolved, std::string& error, bool dirs) {
    resolved.reserve(resolved.size() + given.size());
    FolderResolver folders;
    // The same file by two spellings (./a and a, dir/../a, a link to a folder and the folder,
    // A and a on a folder that ignores case): one inode behind one name. A name of an inode
    // with further hard links is a file of its own, told by where it really is.
    std::set<std::pair<dev_t, ino_t>> seenItems;
    std::unordered_set<std::string> seenPaths;
    for (const std::string& path : given) {
        InputPath input;
        input.path = AbsolutePath(path, cwd);
        struct stat info {};
        if (lstat(input.path.c_str(), &info) != 0) {
            const int why = errno;
            error = Say(Message::CannotAccess, {DisplayText(FileNameToWide(path)), ErrorText(why)});
            return false;
        }
        struct stat target = info;
        input.folder = S_ISDIR(info.st_mode) ||
                       (!dirs && S_ISLNK(info.st_mode) && stat(input.path.c_str(), &target) == 0 &&
                        S_ISDIR(target.st_mode));
        input.itself = dirs && input.folder;
        if (input.folder) {
            if (std::string real = realPathOf(input.path); !real.empty())
                input.path = std::move(real);
        } else {
            input.path = folders.fileWhereItIs(input.path);
        }
        // A link to a file is an item of its own, never the file it leads to.
        const struct stat& item = input.folder ? target : info;
        const bool oneName = input.folder || info.st_nlink == 1;
        const bool fresh = oneName ? seenItems.emplace(item.st_dev, item.st_ino).second
                                   : seenPaths.insert(input.path).second;
        if (fresh)
            resolved.push_back(std::move(input));
    }
    return true;
}

void AddInputPaths(CliHost& host, const std::vector<InputPath>& paths, ScanOrder order) {
    ScanSkips skips;
    std::vector<std::string> files;
    std::vector<std::string> folders;  // renamed themselves
    const auto flush = [&] {
        if (!files.empty())
            host.addFiles(files);
        if (!folders.empty())
            host.addFiles(folders, true);
        files.clear();
        folders.clear();
    };
    for (const InputPath& input : paths) {
        if (!input.folder || input.itself) {
            // One add action per run of files or of folders, as given.
            if (!(input.itself ? files : folders).empty())
                flush();
            (input.itself ? folders : files).push_back(input.path);
            continue;
        }
        flush();
        host.addFolder(FileNameToWide(input.path), order, &skips);
    }
    flush();
    if (skips.linkedFolders > 0) {
        const int n = skips.linkedFolders;
        ReportError(Say(Message::SkippedLinks, {std::to_string(n)}));
    }
    if (skips.unreadableFolders > 0) {
        const int n = skips.unreadableFolders;
        ReportError(Say(Message::UnreadableFolders, {std::to_string(n)}));
    }
}

}  // namespace qm::cli
