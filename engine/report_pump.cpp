/*
 * Hands worker reports to the owner thread: send on another thread queues a pointer to a report on
 * its own stack and sleeps until pumpUntil or drain, on the owner, has run the handler and marked
 * that report handled.
 */
#include "engine/report_pump.h"

#include <utility>

namespace qm {

ReportPump::ReportPump(Handler handle)
    : m_handle(std::move(handle)), m_owner(std::this_thread::get_id()) {}

void ReportPump::send(int renamed, int failed) {
    if (std::this_thread::get_id() == m_owner) {
        m_handle(renamed, failed);
        return;
    }
    Pending report{renamed, failed, false};
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_sendersInside;
    // The report lives in this stack frame; the pointer stays valid because this call cannot
    // return until handled is set.
    m_pending.push_back(&report);
    m_arrived.notify_all();
    m_handled.wait(lock, [&report] { return report.handled; });
    --m_sendersInside;
    // drain may be waiting for the last sender to leave.
    m_arrived.notify_all();
}

void ReportPump::handleNext(std::unique_lock<std::mutex>& lock) {
    Pending* report = m_pending.front();
    m_pending.pop_front();
    // The handler runs unlocked so other workers can queue meanwhile; handled is set only after it
    // returns, so the sender resumes once the owner has finished with its report.
    lock.unlock();
    m_handle(report->renamed, report->failed);
    lock.lock();
    report->handled = true;
    m_handled.notify_all();
}

bool ReportPump::pumpUntil(const std::function<bool()>& ended,
                           std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!ended()) {
        if (!m_arrived.wait_until(lock, deadline, [this] { return !m_pending.empty(); }))
            return false;
        handleNext(lock);
    }
    return true;
}

void ReportPump::drain(const std::function<bool()>& ended) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!ended() || m_sendersInside > 0) {
        if (!m_pending.empty()) {
            handleNext(lock);
            continue;
        }
        m_arrived.wait(lock);
    }
}

}  // namespace qm
