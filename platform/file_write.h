#pragma once

#include <string>
#include <string_view>

namespace qm {

/// Writes bytes to a new file beside path, flushes it to the disk and renames it over path,
/// so that path holds either its old or its new content whatever happens meanwhile. A symbolic
/// link at path is followed: its target is replaced and the link stays (the data folder's
/// check keeps others from planting one). The temporary file is always created afresh. The
/// file keeps its permission bits. False, with path untouched, when any step fails.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

/// Writes bytes to path, creating or emptying it first (no atomic replacement). A symbolic
/// link at path is not followed: the write fails. False when the file cannot be created or
/// fully written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

/// Writes bytes to a file that this call creates at path; false, writing nothing, when
/// anything (a file, a link) is there already or the file cannot be fully written.
bool WriteNewFile(const std::string& path, std::string_view bytes);

}  // namespace qm
