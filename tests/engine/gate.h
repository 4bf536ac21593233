#pragma once

#include <condition_variable>
#include <mutex>

namespace qm::test {

// Holds the threads that pass() until the test opens it, and tells how many have arrived, so
// that a test waits for a state instead of for time.
class Gate {
public:
    void pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int arrived() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_arrived = 0;
};

}  // namespace qm::test
