#include "engine/target_path.h"

#include "platform/file_name_text.h"

namespace qm {

namespace {

// A separator or NUL leaves the folder or ends the name on every file system. Names are
// short: a loop without a branch per character, which the compiler runs several characters
// at a time, beats an early exit.
bool holdsSeparatorOrNul(std::wstring_view text) {
    bool refused = false;
    for (const wchar_t c : text)
        refused |= (c == L'/') | (c == L'\\') | (c == L'\0');
    return refused;
}

bool holdsWindowsRefusedCharacter(std::wstring_view text) {
    for (const wchar_t c : text) {
        if (c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
            c == L'>' || c == L'|')
            return true;
    }
    return holdsSeparatorOrNul(text);
}

// Whether text equals original once the trailing spaces of original are dropped, as the
// preview drops them.
bool equalsTrimmed(std::wstring_view text, std::wstring_view original) {
    size_t kept = original.size();
    while (kept > 0 && original[kept - 1] == L' ')
        --kept;
    return SameText(text, original.substr(0, kept));
}

bool rulesChangedNothing(const FileEntry& entry) {
    return equalsTrimmed(entry.newName, entry.oldName) && equalsTrimmed(entry.newExt, entry.oldExt);
}

// Four bytes at most per character: short names need no count.
bool tooLong(const TargetPieces& pieces, int nameMax) {
    const auto most = static_cast<size_t>(nameMax);
    return pieces.size() * 4 > most &&
           FileNameByteLength(pieces.name) + FileNameByteLength(pieces.ext) > most;
}

bool namesNoFile(const TargetPieces& pieces) {
    if (pieces.size() > 2)
        return false;
    return pieces == std::wstring_view() || pieces == std::wstring_view(L".", 1) ||
           pieces == std::wstring_view(L"..", 2);
}

EntryState buildWindowsName(const FileEntry& entry, const FileSystemKind& kind,
                            std::wstring& name) {
    name.assign(entry.newName);
    if (entry.newExt != L".")
        name.append(entry.newExt);
    if (holdsWindowsRefusedCharacter(name))
        return EntryState::ConflictIllegalName;
    const size_t last = name.find_last_not_of(L". ");
    name.resize(last == std::wstring::npos ? 0 : last + 1);
    const TargetPieces whole{name, {}};
    if (namesNoFile(whole))
        return EntryState::ConflictIllegalName;
    // These file systems count a name in UTF-16 units, not in the bytes it takes here.
    if (Utf16Length(name) > kind.nameMax)
        return EntryState::ConflictNameTooLong;
    if (CurrentName(entry) == name)
        return EntryState::Unchanged;
    return EntryState::Pending;
}

}  // namespace

std::wstring TargetPieces::text() const {
    std::wstring whole;
    whole.reserve(size());
    whole.append(name).append(ext);
    return whole;
}

bool TargetPieces::operator==(const TargetPieces& other) const {
    if (size() != other.size())
        return false;
    // Compare up to where either side's name ends, then on.
    const TargetPieces& shorter = name.size() <= other.name.size() ? *this : other;
    const TargetPieces& longer = &shorter == this ? other : *this;
    const size_t split = shorter.name.size();
    return SameText(shorter.name, longer.name.substr(0, split)) &&
           TargetPieces{longer.name.substr(split), longer.ext} == shorter.ext;
}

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

EntryState CheckPosixTarget(const FileEntry& entry, int nameMax, TargetPieces& pieces) {
    if (rulesChangedNothing(entry))
        return EntryState::Unchanged;
    pieces = PiecesOf(entry);
    if (holdsSeparatorOrNul(pieces.name) || holdsSeparatorOrNul(pieces.ext) || namesNoFile(pieces))
        return EntryState::ConflictIllegalName;
    if (tooLong(pieces, nameMax))
        return EntryState::ConflictNameTooLong;
    return EntryState::Pending;
}

EntryState BuildTargetName(const FileEntry& entry, const FileSystemKind& kind, std::wstring& name) {
    if (rulesChangedNothing(entry)) {
        name.assign(CurrentName(entry));
        return EntryState::Unchanged;
    }
    if (kind.windowsNames)
        return buildWindowsName(entry, kind, name);
    TargetPieces pieces;
    const EntryState state = CheckPosixTarget(entry, kind.nameMax, pieces);
    name = pieces.text();
    if (state == EntryState::Pending && CurrentName(entry) == name)
        return EntryState::Unchanged;
    return state;
}

}  // namespace qm
