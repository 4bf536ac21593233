#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/display_text.h"

namespace qm::cli {

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void ReportError(std::string_view message) {
    // Messages echo values the user gave (an option's value, a path): whatever they hold, the
    // terminal gets text, never a control sequence.
    std::string line = "quillmark-cli: ";
    AppendTerminalSafe(message, line);
    line += '\n';
    WriteAll(STDERR_FILENO, line);
}

}  // namespace qm::cli
