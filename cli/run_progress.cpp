/*
 * Draws a progress line on standard error that overwrites itself in place. The caller passes each
 * new count to show and calls clear before writing its report. due decides, from the start time
 * and the time of the last drawing, whether a line is written at all.
 */
#include "cli/run_progress.h"

#include <unistd.h>

#include <string>

#include "cli/messages.h"
#include "cli/output.h"

namespace qm::cli {

RunProgress::RunProgress(int total)
    : m_total(total),
      m_terminal(isatty(STDERR_FILENO) == 1),
      m_start(std::chrono::steady_clock::now()) {}

bool RunProgress::due() const {
    const auto now = std::chrono::steady_clock::now();
    return m_terminal && now - m_start >= std::chrono::seconds(1) &&
           (!m_shown || now - m_lastShown >= std::chrono::milliseconds(100));
}

void RunProgress::show(int done) {
    if (!due())
        return;
    m_shown = true;
    m_lastShown = std::chrono::steady_clock::now();
    std::string line(1, '\r');
    line += Say(Message::Progress, {std::to_string(done), std::to_string(m_total)});
    // The erase-to-end-of-line sequence removes what a longer earlier line left after the cursor.
    line += "\x1b[K";
    WriteAll(STDERR_FILENO, line);
}

void RunProgress::clear() {
    if (m_shown)
        WriteAll(STDERR_FILENO, "\r\x1b[K");
    // Reset so that a second clear writes nothing.
    m_shown = false;
}

}  // namespace qm::cli
