#pragma once

#include <cstddef>
#include <latch>
#include <system_error>
#include <thread>

#include "platform/threads.h"

namespace qm {

// Runs work(part, parts) for parts 0 and 1 of 2, part 1 on a second thread, when split is
// asked for and the machine has a second hardware thread to give; otherwise work(0, 1) here.
// Returns once every part is done. A list is split only where its work outweighs starting a
// thread (some tens of microseconds).
template <typename Work>
void RunInTwoParts(bool split, Work&& work) {
    std::jthread second;
    if (split && HardwareConcurrency() > 1) {
        try {
            second = std::jthread([&work] { work(size_t{1}, size_t{2}); });
        } catch (const std::system_error&) {
            // No second thread to be had: this one does it all.
        }
    }
    work(size_t{0}, second.joinable() ? size_t{2} : size_t{1});
}

// Where the parts of RunInTwoParts wait for each other between two steps: each calls
// arriveAndWait(parts) once, and none returns before all have arrived. One meeting per run of
// the parts.
class PartsMeeting {
public:
    void arriveAndWait(size_t parts) {
        if (parts > 1)
            m_both.arrive_and_wait();
    }

private:
    std::latch m_both{2};
};

}  // namespace qm
