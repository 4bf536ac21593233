#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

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
    WriteAll(STDERR_FILENO, "quillmark-cli: " + std::string(message) + "\n");
}

}  // namespace qm::cli
