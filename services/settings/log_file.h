#pragma once

#include <string_view>

namespace qm {

/// How many logs one second may hold; later ones in that second are dropped.
inline constexpr int kMaxLogsPerSecond = 100;

/// Writes text's bytes, as they are, to a new file in the log folder named after the current
/// UTC time, "YYYYMMDDhhmmss.log"; a further log within the same second is
/// "YYYYMMDDhhmmss-2.log", and so on. An existing file or link is never written through. When
/// no file can be created nothing is written. Safe to call from any thread, the crash-capture
/// thread included.
void WriteLogFile(std::string_view text);

}  // namespace qm
