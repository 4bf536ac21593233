#include "engine/target_path.h"

#include "platform/file_name_text.h"

namespace qm {

namespace {

bool holdsRefusedCharacter(std::wstring_view text, bool windowsNames) {
    for (const wchar_t c : text) {
        if (c == L'/' || c == L'\\' || c == L'\0')
            return true;
        if (windowsNames && (c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
                             c == L'<' || c == L'>' || c == L'|'))
            return true;
    }
    return false;
}

// Whether text equals original once the trailing spaces of original are dropped, as the
// preview drops them.
bool equalsTrimmed(const std::wstring& text, const std::wstring& original) {
    const size_t kept = original.find_last_not_of(L' ') + 1;  // npos + 1 is 0
    return text.size() == kept && original.compare(0, kept, text) == 0;
}

}  // namespace

std::wstring_view CurrentName(const FileEntry& entry) {
    const std::wstring_view path(entry.fullPath);
    return entry.folder.size() <= path.size() ? path.substr(entry.folder.size()) : path;
}

size_t FileNameByteLength(std::wstring_view text) {
    size_t bytes = 0;
    for (const wchar_t c : text) {
        const auto u = static_cast<uint32_t>(c);
        if (u < 0x80 || (u >= kEscapedByteFirst && u <= kEscapedByteLast))
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (u < 0x10000)
            bytes += 3;
        else
            bytes += 4;
    }
    return bytes;
}

EntryState BuildTargetName(const FileEntry& entry, const FileSystemKind& kind, std::wstring& name) {
    if (equalsTrimmed(entry.newName, entry.oldName) && equalsTrimmed(entry.newExt, entry.oldExt)) {
        name.assign(CurrentName(entry));
        return EntryState::Unchanged;
    }
    name.assign(entry.newName);
    if (entry.newExt != L".")
        name.append(entry.newExt);
    if (holdsRefusedCharacter(name, kind.windowsNames))
        return EntryState::ConflictIllegalName;
    if (kind.windowsNames) {
        const size_t last = name.find_last_not_of(L". ");
        name.resize(last == std::wstring::npos ? 0 : last + 1);
    }
    if (name.empty() || name == L"." || name == L"..")
        return EntryState::ConflictIllegalName;
    // Four bytes at most per character: short names need no count.
    if (name.size() * 4 > static_cast<size_t>(kind.nameMax) &&
        FileNameByteLength(name) > static_cast<size_t>(kind.nameMax))
        return EntryState::ConflictNameTooLong;
    if (CurrentName(entry) == name)
        return EntryState::Unchanged;
    return EntryState::Pending;
}

}  // namespace qm
