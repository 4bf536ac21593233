#include "engine/target_path.h"

#include "platform/file_name_text.h"

namespace qm {

namespace {

// A separator or NUL leaves the folder or ends the name on every file system.
bool holdsSeparatorOrNul(std::string_view text) {
    bool refused = false;
    for (const char c : text)
        refused |= (c == '/') | (c == '\\') | (c == '\0');
    return refused;
}

// Every byte below 0x80 is a character of its own: the refused ones are found byte by byte.
bool holdsWindowsRefusedCharacter(std::string_view text) {
    for (const char c : text) {
        if ((c >= 0 && c < 0x20) || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            return true;
    }
    return holdsSeparatorOrNul(text);
}

// Whether text equals original once the trailing spaces of original are dropped, as the
// preview drops them.
bool equalsTrimmed(std::string_view text, std::string_view original) {
    size_t kept = original.size();
    while (kept > 0 && original[kept - 1] == ' ')
        --kept;
    return text == original.substr(0, kept);
}

bool rulesChangedNothing(const EntryNames& names) {
    return equalsTrimmed(names.newName, names.oldName) && equalsTrimmed(names.newExt, names.oldExt);
}

bool namesNoFile(std::string_view name) {
    return name.empty() || name == "." || name == "..";
}

EntryState buildWindowsName(const EntryNames& names, const FileSystemKind& kind,
                            std::string& name) {
    name.assign(names.newName);
    if (names.newExt != ".")
        name.append(names.newExt);
    if (holdsWindowsRefusedCharacter(name))
        return EntryState::ConflictIllegalName;
    const size_t last = name.find_last_not_of(". ");
    name.resize(last == std::string::npos ? 0 : last + 1);
    if (namesNoFile(name))
        return EntryState::ConflictIllegalName;
    // These file systems count a name in UTF-16 units, not in the bytes it takes here.
    if (Utf16LengthOfName(name) > kind.nameMax)
        return EntryState::ConflictNameTooLong;
    if (names.current == name)
        return EntryState::Unchanged;
    return EntryState::Pending;
}

}  // namespace

EntryNames NamesOf(const FileListData& data, const FileEntry& entry) {
    return {data.nameOf(entry), data.stemOf(entry), data.extOf(entry), data.newNameOf(entry),
            data.newExtOf(entry)};
}

int Utf16LengthOfName(std::string_view name) {
    int units = 0;
    for (size_t at = 0; at < name.size();) {
        size_t length = 1;
        const wchar_t c = DecodeFileNameChar(name, at, length);
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
        at += length;
    }
    return units;
}

EntryState CheckPosixTarget(const EntryNames& names, std::string_view target, int nameMax) {
    if (rulesChangedNothing(names))
        return EntryState::Unchanged;
    if (holdsSeparatorOrNul(target) || namesNoFile(target))
        return EntryState::ConflictIllegalName;
    if (target.size() > static_cast<size_t>(nameMax))
        return EntryState::ConflictNameTooLong;
    return EntryState::Pending;
}

EntryState BuildTargetName(const EntryNames& names, const FileSystemKind& kind, std::string& name) {
    if (rulesChangedNothing(names)) {
        name.assign(names.current);
        return EntryState::Unchanged;
    }
    if (kind.windowsNames)
        return buildWindowsName(names, kind, name);
    name.assign(names.newName);
    if (names.newExt != ".")
        name.append(names.newExt);
    const EntryState state = CheckPosixTarget(names, name, kind.nameMax);
    if (state == EntryState::Pending && names.current == name)
        return EntryState::Unchanged;
    return state;
}

}  // namespace qm
