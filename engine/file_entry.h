#pragma once

#include <string>

#include "engine/entry_state.h"

namespace qm {

// One listed file. Extensions carry their leading dot, and an extension of exactly "." means
// the file has none.
struct FileEntry {
    std::wstring fullPath;  // absolute path as last known on disk
    std::wstring oldName;   // current name without extension
    std::wstring newName;   // previewed new name without extension
    std::wstring oldExt;    // current extension, or "."
    std::wstring newExt;    // previewed new extension, or "."
    std::wstring folder;    // the folder holding the file, ending with the separator
    EntryState state = EntryState::Pending;  // what the preview found or the last run did
};

// The path separator of this platform.
inline constexpr wchar_t kPathSeparator = L'/';

// Derives oldName, oldExt and folder of entry from its fullPath. Returns false, changing
// nothing, when fullPath is empty or holds no separator. An extension that contains a space is
// no extension: the text stays part of the name. One trailing dot of the path is dropped.
bool SplitPath(FileEntry& entry);

}  // namespace qm
