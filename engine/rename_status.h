#pragma once

#include <string>

#include "engine/entry_state.h"
#include "platform/file_system_kind.h"

namespace qm {

// The state of an entry whose rename from source failed with errno error, on a file system of
// the given kind. ENOENT means the file went away, except on a Windows-family file system
// while the source is still there: that file system refused the name. ENAMETOOLONG alone means
// a name too long.
EntryState StateOfFailedRename(int error, const FileSystemKind& kind, const std::string& source);

}  // namespace qm
