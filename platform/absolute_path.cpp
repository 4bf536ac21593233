/*
 * Returns the process's current folder and turns a path into an absolute one purely as text,
 * without touching the file system. The path is joined to the given folder when it is relative and
 * then split on '/'. The result is rebuilt from only the non-empty parts other than ".".
 */
#include "platform/absolute_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace qm {

std::string CurrentFolder() {
    std::string buffer(4096, '\0');
    // getcwd fails with ERANGE while the buffer is too small; the buffer then doubles and the call
    // is retried. Any other error returns empty.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    // The string is trimmed to the folder's length, dropping the unused zero bytes.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

std::string AbsolutePath(const std::string& path, const std::string& cwd) {
    const std::string joined = !path.empty() && path.front() == '/' ? path : cwd + "/" + path;
    std::string out;
    size_t start = 0;
    // Using <= lets the part after the last '/' be handled; a trailing '/' gives one empty part,
    // which is skipped. Example: "a/./b//" against "/x" gives "/x/a/b".
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string_view part(joined.data() + start, end - start);
        if (!part.empty() && part != ".") {
            out += '/';
            out += part;
        }
        start = end + 1;
    }
    // A path with no parts left, such as "/" or "/./", gives the root.
    return out.empty() ? "/" : out;
}

}  // namespace qm
