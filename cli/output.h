#pragma once

#include <string_view>

namespace qm::cli {

// Writes all of text to the file descriptor, retrying short writes. False when it cannot
// (a closed pipe, a full disk).
bool WriteAll(int fd, std::string_view text);

// A one-line message on standard error: "quillmark-cli: <message>", with control characters
// and bytes that are not UTF-8 escaped (AppendTerminalSafe).
void ReportError(std::string_view message);

}  // namespace qm::cli
