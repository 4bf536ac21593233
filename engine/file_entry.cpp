#include "engine/file_entry.h"

namespace qm {

bool SplitPath(FileEntry& entry) {
    const std::wstring& path = entry.fullPath;
    if (path.empty())
        return false;
    const size_t separator = path.rfind(kPathSeparator);
    if (separator == std::wstring::npos)
        return false;
    // The work copy loses one trailing dot; only its length matters from here on.
    const size_t length = path.back() == L'.' ? path.size() - 1 : path.size();
    const size_t nameStart = separator + 1;
    size_t nameEnd = length;
    const size_t dot = length > nameStart ? path.rfind(L'.', length - 1) : std::wstring::npos;
    if (dot != std::wstring::npos && dot >= nameStart) {
        const std::wstring_view candidate = std::wstring_view(path).substr(dot, length - dot);
        if (candidate.find(L' ') != std::wstring_view::npos) {
            entry.oldExt.assign(1, L'.');
        } else {
            entry.oldExt.assign(candidate);
            nameEnd = dot;
        }
    } else {
        entry.oldExt.assign(1, L'.');
    }
    entry.oldName.assign(path, nameStart, nameEnd - nameStart);
    entry.folder.assign(path, 0, nameStart);
    return true;
}

}  // namespace qm
