#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qm {

// The rename workers' reports handed to the thread that owns the run, for hosts without an
// event loop (the command line, tests): a worker's send blocks until the owner has handled its
// report, as the window's blocking queued call does, so that the last report finds the run's
// end done when it returns. A report sent on the owner thread is handled at once. The thread
// that creates the pump is its owner.
class ReportPump {
public:
    using Handler = std::function<void(int renamed, int failed)>;

    explicit ReportPump(Handler handle);
    ReportPump(const ReportPump&) = delete;
    ReportPump& operator=(const ReportPump&) = delete;

    // Any thread.
    void send(int renamed, int failed);

    // Owner: handles reports until ended() holds or the deadline has passed; returns ended().
    bool pumpUntil(const std::function<bool()>& ended,
                   std::chrono::steady_clock::time_point deadline);
    // Owner: handles reports until ended() holds and no sender is left inside send, so that
    // nothing the workers use goes away under them.
    void drain(const std::function<bool()>& ended);

private:
    struct Pending {
        int renamed;
        int failed;
        bool handled;
    };

    // Takes the next report off the queue and handles it; lock is held on entry and on exit.
    void handleNext(std::unique_lock<std::mutex>& lock);

    Handler m_handle;
    const std::thread::id m_owner;
    std::mutex m_mutex;  // guards m_pending, m_sendersInside and Pending::handled
    std::condition_variable m_arrived;
    std::condition_variable m_handled;
    std::deque<Pending*> m_pending;
    int m_sendersInside = 0;
};

}  // namespace qm
