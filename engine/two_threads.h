#pragma once

#include <atomic>
#include <cstddef>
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
    std::thread second;
    if (split && HardwareConcurrency() > 1) {
        try {
            second = std::thread([&work] { work(size_t{1}, size_t{2}); });
        } catch (const std::system_error&) {
            // No second thread to be had: this one does it all.
        }
    }
    if (second.joinable()) {
        work(size_t{0}, size_t{2});
        second.join();
    } else {
        work(size_t{0}, size_t{1});
    }
}

// Where the parts of RunInTwoParts wait for each other between two steps: each calls
// arriveAndWait(parts) once, and none returns before all have arrived.
class PartsMeeting {
public:
    void arriveAndWait(size_t parts) {
        const int arrived = m_arrived.fetch_add(1) + 1;
        if (static_cast<size_t>(arrived) >= parts) {
            m_arrived.notify_all();
            return;
        }
        for (int seen = arrived; static_cast<size_t>(seen) < parts; seen = m_arrived.load())
            m_arrived.wait(seen);
    }

private:
    std::atomic<int> m_arrived{0};
};

}  // namespace qm
