#include "cli/output.h"

#include <unistd.h>

#include <string>

#include "cli/display_text.h"

namespace qm::cli {

void ReportError(std::string_view message) {
    // Messages echo values the user gave (an option's value, a path): whatever they hold, the
    // terminal gets text, never a control sequence.
    std::string line = "quillmark-cli: ";
    AppendTerminalSafe(message, line);
    line += '\n';
    WriteAll(STDERR_FILENO, line);
}

bool ColorWanted(std::string_view mode, bool terminal, const char* noColor) {
    if (mode == "always")
        return true;
    if (mode == "never")
        return false;
    return terminal && (noColor == nullptr || *noColor == '\0');
}

}  // namespace qm::cli
