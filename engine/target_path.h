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
// - ConflictNameTooLong for a name of more bytes than the file system takes.
//
// On Windows-family file systems trailing dots and spaces are dropped; elsewhere the name is
// used byte for byte. An extension of exactly "." adds nothing.
EntryState BuildTargetName(const FileEntry& entry, const FileSystemKind& kind, std::wstring& name);

// The current name of entry: its full path after the folder.
std::wstring_view CurrentName(const FileEntry& entry);

// The number of bytes text takes as a file name (UTF-8; an escaped byte is one byte).
size_t FileNameByteLength(std::wstring_view text);

}  // namespace qm
