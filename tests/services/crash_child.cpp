// A program that registers crash capture the way start-up does and then really crashes, so that
// the tests can watch a crash from outside: "null" writes through a null pointer, "abort"
// aborts, "none" ends normally. It prints "REGISTERED" (or the capture state) before crashing.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/crash/crash_capture.h"
#include "services/crash/crash_report.h"
#include "services/settings/settings.h"

namespace {

// The sanitizers would stop the write themselves; the point here is the real fault.
// The pointer passes through a volatile variable, so that the compiler cannot see that it is
// null and turn the write into a trap instruction, and the write itself is volatile: an
// optimising build otherwise drops a store it can prove goes nowhere valid.
__attribute__((noinline, no_sanitize("address", "undefined"))) void writeThroughNull(int* target) {
    volatile int* volatile pointer = target;
    *pointer = 42;
}

}  // namespace

int main(int argc, char** argv) {
    // The crash must not leave a core file wherever the test runs.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    qm::InitAppInfo();
    qm::SetProductConstants();
    qm::SetCrashReportIdentity(argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
    const qm::CrashCaptureState state = qm::registerCrashCapture();
    std::printf("%s\n", state == qm::CrashCaptureState::Registered ? "REGISTERED" : "FAILED");
    std::fflush(stdout);

    const char* mode = argc > 1 ? argv[1] : "none";
    if (std::strcmp(mode, "null") == 0) {
        writeThroughNull(nullptr);
    } else if (std::strcmp(mode, "abort") == 0) {
        std::abort();
    }
    return 0;
}
