#pragma once

#include <string_view>

// WriteAll, which the command line's output goes through, is the platform's.
#include "platform/file_write.h"

namespace qm::cli {

// A one-line message on standard error: "quillmark-cli: <message>", with control characters
// and bytes that are not UTF-8 escaped (AppendTerminalSafe).
void ReportError(std::string_view message);

// Whether the table's changes are coloured (--color): "always" and "never" decide; "auto", the
// default, colours only a terminal, and not when NO_COLOR is set and not empty (noColor: its
// value, nullptr when unset).
bool ColorWanted(std::string_view mode, bool terminal, const char* noColor);

}  // namespace qm::cli
