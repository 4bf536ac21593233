// The crash-capture library: a small stand-in for the vendor's one, with the same export and
// interface slots. It catches the fatal signals (segmentation fault, abort, bus error, illegal
// instruction, floating-point error), has every registered observer called on a thread of its
// own with a text that names the signal and the faulting address, and then lets the process end
// by the signal's default action, as if nothing had caught it.
//
// The signal handler itself only does what is safe in a handler: it formats the text by hand
// into a static buffer and talks to the reporting thread through two pipes. The reporting thread
// exists from the first call of the export on, because a thread cannot be created safely while a
// crash is being handled.

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "services/crash/dumpwarden_interface.h"

namespace {

constexpr int kMaxObservers = 16;
constexpr int kCaughtSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kAlternateStackSize = 64 * 1024;

class ObserverHost final : public IDumpWardenObserverHost {
public:
    int addObserver(CDumpWardenObserverBase* observer) override {
        if (observer == nullptr) {
            return 0;
        }
        const int slot = m_reserved.fetch_add(1);
        if (slot >= kMaxObservers) {
            return 0;
        }
        m_observers[slot].store(observer);
        return slot + 1;
    }

    // Calls every observer registered so far, in the order of registration.
    void notifyAll(int context, const char* text) {
        const int count = m_reserved.load();
        for (int i = 0; i < count && i < kMaxObservers; ++i) {
            if (CDumpWardenObserverBase* observer = m_observers[i].load()) {
                observer->onDumpCaught(context, text);
            }
        }
    }

private:
    std::atomic<int> m_reserved{0};
    std::atomic<CDumpWardenObserverBase*> m_observers[kMaxObservers] = {};
};

class Manager final : public IDumpWardenManager {
public:
    IDumpWardenObserverHost* getObserverHost() override { return &m_host; }
    ObserverHost& host() { return m_host; }

private:
    ObserverHost m_host;
};

// Everything the handler and the reporting thread share. Built once, never destroyed.
struct CaptureState {
    Manager manager;
    int wakePipe[2] = {-1, -1};
    int donePipe[2] = {-1, -1};
    pthread_t reporter{};
    std::atomic<bool> reporting{false};
    int context = 0;
    char text[256] = {};
};

CaptureState* g_state = nullptr;

// --- Text of the crash, formatted without anything that is unsafe in a signal handler. ---

void appendText(char* out, size_t capacity, size_t& length, const char* text) {
    while (*text != '\0' && length + 1 < capacity) {
        out[length++] = *text++;
    }
    out[length] = '\0';
}

void appendHex(char* out, size_t capacity, size_t& length, uintptr_t value) {
    char digits[2 + sizeof(uintptr_t) * 2 + 1];
    digits[0] = '0';
    digits[1] = 'x';
    for (size_t i = 0; i < sizeof(uintptr_t) * 2; ++i) {
        const unsigned nibble = (value >> ((sizeof(uintptr_t) * 2 - 1 - i) * 4)) & 0xF;
        digits[2 + i] = "0123456789abcdef"[nibble];
    }
    digits[sizeof(digits) - 1] = '\0';
    appendText(out, capacity, length, digits);
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV: segmentation fault";
        case SIGABRT:
            return "SIGABRT: abort";
        case SIGBUS:
            return "SIGBUS: bus error";
        case SIGILL:
            return "SIGILL: illegal instruction";
        case SIGFPE:
            return "SIGFPE: floating-point error";
        default:
            return "fatal signal";
    }
}

// Where the program was when the signal came: the instruction pointer of the interrupted code.
uintptr_t instructionPointer(void* context) {
    const auto* user = static_cast<const ucontext_t*>(context);
    if (user == nullptr) {
        return 0;
    }
#if defined(__x86_64__)
    return static_cast<uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(user->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(user->uc_mcontext.pc);
#else
    return 0;
#endif
}

// The faulting address: the memory address of a bad access, the instruction of an illegal
// instruction or arithmetic error, and for an abort (which has no fault) the place it was
// raised from.
uintptr_t faultingAddress(int signal, const siginfo_t* info, void* context) {
    const bool kernelFault = info != nullptr && info->si_code > 0;
    if (kernelFault &&
        (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE)) {
        return reinterpret_cast<uintptr_t>(info->si_addr);
    }
    return instructionPointer(context);
}

// --- The reporting thread. ---

void* reportLoop(void* /*unused*/) {
    for (;;) {
        char wake = 0;
        const ssize_t got = read(g_state->wakePipe[0], &wake, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return nullptr;
        }
        g_state->manager.host().notifyAll(g_state->context, g_state->text);
        const char done = 1;
        while (write(g_state->donePipe[1], &done, 1) < 0 && errno == EINTR) {
        }
    }
}

// --- The signal handler. ---

[[noreturn]] void endBySignal(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    // Delivered at once under the default action, which ends the process.
    raise(signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    // Should the signal still not have ended the process, leave without running anything
    // further of a program in an unknown state.
    _exit(128 + signal);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    if (pthread_equal(pthread_self(), g_state->reporter)) {
        // An observer itself crashed: there is nobody left to report to.
        endBySignal(signal);
    }
    bool expected = false;
    if (!g_state->reporting.compare_exchange_strong(expected, true)) {
        // Another thread is already reporting its crash and will end the process.
        for (;;) {
            pause();
        }
    }
    size_t length = 0;
    g_state->text[0] = '\0';
    appendText(g_state->text, sizeof(g_state->text), length, signalName(signal));
    appendText(g_state->text, sizeof(g_state->text), length, " at address ");
    appendHex(g_state->text, sizeof(g_state->text), length, faultingAddress(signal, info, context));
    g_state->context = signal;

    const char wake = 1;
    while (write(g_state->wakePipe[1], &wake, 1) < 0 && errno == EINTR) {
    }
    char done = 0;
    while (read(g_state->donePipe[0], &done, 1) < 0 && errno == EINTR) {
    }
    errno = savedErrno;
    endBySignal(signal);
}

// Gives the calling thread a stack for the handler, so that a stack overflow can be reported.
void installAlternateStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return;  // The thread has one already.
    }
    void* memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

CaptureState* startCapture() {
    auto* state = new CaptureState;
    if (pipe2(state->wakePipe, O_CLOEXEC) != 0 || pipe2(state->donePipe, O_CLOEXEC) != 0) {
        return nullptr;
    }
    g_state = state;
    if (pthread_create(&state->reporter, nullptr, reportLoop, nullptr) != 0) {
        g_state = nullptr;
        return nullptr;
    }
    installAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCaughtSignals) {
        sigaction(signal, &action, nullptr);
    }
    return state;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IDumpWardenManager* getDumpWardenInterface() {
    // Started once; a failure to start (no pipes, no thread) is reported as null every time.
    static CaptureState* state = startCapture();
    return state != nullptr ? &state->manager : nullptr;
}
