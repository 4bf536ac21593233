#include "engine/run_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace qm {
namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;  // guarded by mutex
    int waiters = 0;      // guarded by mutex
};

Gate& gate() {
    // Never destroyed: a detached worker may reach the gate while the process ends.
    static Gate* instance = new Gate;
    return *instance;
}

#ifdef QM_RUN_GATE_FROM_ENV
// The rename after which the environment's gate waits, or 0: before the first.
long gateAfter() {
    static const long after = [] {
        const char* text = std::getenv("QM_RUN_GATE_AFTER");
        return text != nullptr ? std::strtol(text, nullptr, 10) : 0L;
    }();
    return after;
}

// Blocks until a writer opens the FIFO and then writes or closes. Runs once per process; the
// other workers of that run wait in call_once meanwhile.
void waitAtEnvironmentGate() {
    const char* path = std::getenv("QM_RUN_GATE");
    if (path == nullptr || path[0] == '\0' || gateAfter() > 0) {
        return;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    char byte = 0;
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}
#endif

}  // namespace

void WaitAtRunGate() {
#ifdef QM_RUN_GATE_FROM_ENV
    static std::once_flag environmentGate;
    std::call_once(environmentGate, waitAtEnvironmentGate);
#endif
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mutex);
    if (!g.closed) {
        return;
    }
    ++g.waiters;
    g.changed.notify_all();
    g.changed.wait(lock, [&g] { return !g.closed; });
    --g.waiters;
}

void AfterRunRename() {
#ifdef QM_RUN_GATE_FROM_ENV
    static std::atomic<long> renamed{0};
    const long after = gateAfter();
    if (after <= 0 || renamed.fetch_add(1) + 1 != after) {
        return;
    }
    const char* path = std::getenv("QM_RUN_GATE");
    const int fd = path != nullptr ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        char byte = 0;
        while (read(fd, &byte, 1) < 0 && errno == EINTR) {
        }
        close(fd);
    }
#endif
}

void ArmRunGate() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.closed = true;
}

void OpenRunGate() {
    Gate& g = gate();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        g.closed = false;
    }
    g.changed.notify_all();
}

int RunGateWaiters() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    return g.waiters;
}

bool WaitForRunGateWaiters(int count, int timeoutMs) {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mutex);
    return g.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&g, count] { return g.waiters >= count; });
}

}  // namespace qm
