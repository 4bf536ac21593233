#pragma once

#include <string>

#include "engine/adapter_file_list.h"

namespace qm {

// Adds every file below folder to list with AddEntry, depth first, in the order the file
// system delivers each folder's items: a subfolder's files come in where the walk meets the
// subfolder. Every file is taken, hidden ones included; anything that is not a folder (after
// following links) counts as a file, a dangling link too. Links to folders are followed, and
// each folder is walked at most once per scan, so a link cycle ends the descent. A folder that
// cannot be read contributes nothing. Paths are not limited to 259 characters.
// Returns true when at least one file was added.
bool ScanFolder(CAdapterFileList& list, const std::wstring& folder);

}  // namespace qm
