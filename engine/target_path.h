#pragma once

#include <string>
#include <string_view>

#include "engine/entry_state.h"
#include "engine/file_entry.h"
#include "platform/file_system_kind.h"

namespace qm {

// The name (without its folder) that a run gives entry, built by the name rules of the file
// system that holds its folder, into name. Returns:
// - Pending when the file is to be renamed to name;
// - Unchanged when name is the file's current name: the rules changed nothing (the preview's
//   own trim of trailing spaces included, so that "name " stays "name "), or the new name is
//   the current name byte for byte;
// - ConflictIllegalName for a name the file system refuses or that would leave the folder
//   (a separator, a NUL character, nothing left, "." or "..", and on Windows-family file
//   systems one of : * ? " < > | or a control character);
// - ConflictNameTooLong for a name longer than the file system takes (kind.nameMax: UTF-16
//   units on Windows-family file systems, bytes elsewhere).
//
// On Windows-family file systems trailing dots and spaces are dropped; elsewhere the name is
// used byte for byte. An extension of exactly "." adds nothing.
EntryState BuildTargetName(const FileEntry& entry, const FileSystemKind& kind, std::wstring& name);

// Whether a and b hold the same characters: a plain loop, as names are short and a call to
// the library's comparison costs more than the comparison.
inline bool SameText(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// A target name as the two texts it is made of, so that the check of every keystroke can
// hash and compare it without building it.
struct TargetPieces {
    std::wstring_view name;
    std::wstring_view ext;

    size_t size() const { return name.size() + ext.size(); }
    std::wstring text() const;
    bool operator==(std::wstring_view whole) const {
        return whole.size() == size() && SameText(whole.substr(0, name.size()), name) &&
               SameText(whole.substr(name.size()), ext);
    }
    bool operator==(const TargetPieces& other) const;
};

// The pieces of entry's target before any name rule: newName, then newExt unless it is ".".
inline TargetPieces PiecesOf(const FileEntry& entry) {
    const std::wstring_view ext(entry.newExt);
    return {entry.newName, ext.size() == 1 && ext[0] == L'.' ? std::wstring_view() : ext};
}

// BuildTargetName on a POSIX file system (not Windows-family), without building the name:
// the target's pieces, and the same verdict except that a target equal to the current name
// reads Pending unless the rules changed nothing. The caller tells that case apart (a hash
// of the current name at hand spares most of the comparisons).
EntryState CheckPosixTarget(const FileEntry& entry, int nameMax, TargetPieces& pieces);

// The current name of entry: its full path after the folder.
std::wstring_view CurrentName(const FileEntry& entry);

// The number of bytes text takes as a file name (UTF-8; an escaped byte is one byte).
size_t FileNameByteLength(std::wstring_view text);

}  // namespace qm
