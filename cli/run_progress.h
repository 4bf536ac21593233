#pragma once

#include <chrono>

namespace qm::cli {

// The progress line of a long run on a terminal: after the first second, the progress message
// (Message::Progress, "已完成 %d / %d") on standard error, rewritten in place at most ten times a
// second. Nothing when standard error is not a terminal.
class RunProgress {
public:
    explicit RunProgress(int total);

    // Whether a new line is due: on a terminal, a second into the run, and not within a tenth
    // of a second of the last one.
    bool due() const;
    void show(int done);
    // Removes the line, if one was shown, so the report starts on a clean line.
    void clear();

private:
    int m_total;
    bool m_terminal;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
};

}  // namespace qm::cli
