#pragma once

#include <string_view>

namespace qm {

/// Writes text's bytes, as they are, to a new file in the log folder named after the current
/// UTC time, "YYYYMMDDhhmmss.log". A file of that name (a second log within the same second)
/// is replaced. When the file cannot be created nothing is written. Safe to call from any
/// thread, the crash-capture thread included.
void WriteLogFile(std::string_view text);

}  // namespace qm
