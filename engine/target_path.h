#pragma once

#include <string>
#include <string_view>

#include "engine/entry_state.h"
#include "engine/file_entry.h"
#include "platform/file_system_kind.h"

namespace qm {

// The names of one entry a target is built from, as bytes: the current name, its stem and
// extension ("." for none), and the preview's new name and extension.
struct EntryNames {
    std::string_view current;
    std::string_view oldName;
    std::string_view oldExt;
    std::string_view newName;
    std::string_view newExt;
};
EntryNames NamesOf(const FileListData& data, const FileEntry& entry);

// The name (without its folder) that a run gives an entry, built by the name rules of the
// file system that holds its folder, into name. Returns:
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
EntryState BuildTargetName(const EntryNames& names, const FileSystemKind& kind, std::string& name);

// BuildTargetName on a POSIX file system (not Windows-family), without building the name:
// target is the new name and extension as the preview wrote them (FileListData::
// plainTargetOf), and the verdict is the same except that a target equal to the current name
// reads Pending unless the rules changed nothing. The caller tells that case apart (a hash
// of the current name at hand spares most of the comparisons).
EntryState CheckPosixTarget(const EntryNames& names, std::string_view target, int nameMax);

// The length of a name in UTF-16 code units, as it decodes (an undecodable byte is one).
int Utf16LengthOfName(std::string_view name);

}  // namespace qm
