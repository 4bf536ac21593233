/*
 * Runs the command-line program as a child for the tests: SpawnCli builds its environment and
 * pipes and spawns it, RunCli feeds input and collects both outputs to their end, and CliChild
 * keeps a started child so a test can wait for error text and send signals before collecting the
 * rest. RunGate is a named FIFO that the test opens for writing once the child is reading, then
 * closes to let the child go on. Every child gets its own XDG_STATE_HOME, by default one temporary
 * folder shared across the process, and a fixed language so printed text can be compared. Lines
 * and JsonRenames parse what it printed.
 */
#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/user_folders.h"
#include "tests/cli/cli_json.h"

extern char** environ;

namespace qm::test {
namespace {

// Each entry keeps its '=' so a prefix match hits only that exact name: "LANG=" matches "LANG=C"
// but not "LANGUAGE=x".
constexpr std::string_view kLanguageVariables[] = {
    "QM_LANGUAGE=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="};

bool SetsLanguage(std::string_view item) {
    for (std::string_view name : kLanguageVariables) {
        if (item.starts_with(name))
            return true;
    }
    return false;
}

// The environment of this process with XDG_STATE_HOME set to stateHome and the language the
// test's own (extraEnv), else Chinese, whatever the machine's: the tests read what it prints.
std::vector<std::string> EnvironmentFor(const std::string& stateHome,
                                        const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    // Inherited XDG_STATE_HOME and language settings are dropped so the values added below are the
    // only ones of their kind.
    for (char** item = environ; *item != nullptr; ++item) {
        const std::string_view text(*item);
        if (!text.starts_with("XDG_STATE_HOME=") && !SetsLanguage(text))
            env.emplace_back(text);
    }
    env.push_back("XDG_STATE_HOME=" + stateHome);
    // QM_LANGUAGE=zh_CN is added only when extraEnv sets none of the five names; a test passing
    // e.g. LANG=C gets that setting alone.
    if (std::none_of(extraEnv.begin(), extraEnv.end(),
                     [](const std::string& item) { return SetsLanguage(item); }))
        env.push_back("QM_LANGUAGE=zh_CN");
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
}

// A journal folder for the whole test process, removed when it ends.
struct DefaultStateHome {
    // TMPDIR is the base when set and non-empty, else /tmp; mkdtemp replaces the six X's in place,
    // and on failure the path is emptied, so children then get an empty XDG_STATE_HOME.
    DefaultStateHome() {
        const char* base = std::getenv("TMPDIR");
        path = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/qm-cli-state-XXXXXX";
        if (mkdtemp(path.data()) == nullptr)
            path.clear();
    }
    // The error_code overload keeps a failed removal at process exit from throwing.
    ~DefaultStateHome() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Starts quillmark-cli with pipes for its three standard files; false when it cannot.
bool SpawnCli(const std::vector<std::string>& args, const std::string& cwd,
              const std::string& stateHome, const std::vector<std::string>& extraEnv,
              std::array<int, 2>& in, std::array<int, 2>& out, std::array<int, 2>& err,
              pid_t& pid) {
    // A function-local static: made at the first spawn, removed at process exit, and shared by
    // every call that passes an empty stateHome.
    static const DefaultStateHome defaultStateHome;
    std::vector<std::string> env =
        EnvironmentFor(stateHome.empty() ? defaultStateHome.path : stateHome, extraEnv);
    // envp points into env's strings, so env must outlive posix_spawn; both last to the end of
    // this function.
    std::vector<char*> envp;
    for (std::string& item : env)
        envp.push_back(item.data());
    envp.push_back(nullptr);
    // O_CLOEXEC keeps every pipe end out of the program except the three copies made onto its
    // standard files, which dup2 creates without the flag.
    if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0 ||
        pipe2(err.data(), O_CLOEXEC) != 0)
        return false;
    const std::string program = ExecutableFolder() + "quillmark-cli";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // addchdir_np is a glibc extension; the child changes into cwd before the program starts.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends, or out[0] and err[0] would never report end of file,
    // since the parent would still hold a write end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A failed spawn closes the parent's ends too, so a false return from here leaves none of the
    // six descriptors open.
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return false;
    }
    return true;
}

// Reads fd into text; false at its end (or an error).
bool ReadSome(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Retries waitpid on EINTR; gives the exit code when the child exited normally and -1 when, for
// instance, a signal ended it.
int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// When spawning fails the result is a default CliResult.
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 const std::string& input, const std::string& stateHome,
                 const std::vector<std::string>& env) {
    CliResult result;
    std::array<int, 2> in{}, out{}, err{};
    pid_t pid = 0;
    if (!SpawnCli(args, cwd, stateHome, env, in, out, err, pid))
        return result;
    // Feed the input and drain both outputs together, so that neither side blocks the other.
    size_t fed = 0;
    // With no input the write end is closed at once so the child sees end of input; setting -1
    // also makes poll skip that slot, since poll ignores negative descriptors.
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    } else {
        // Non-blocking, so a write into a full pipe returns EAGAIN instead of stalling while the
        // child waits for its own output to be read.
        fcntl(in[1], F_SETFL, O_NONBLOCK);
    }
    std::array<pollfd, 3> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}}};
    // The loop ends once both outputs are closed; input still unfed then is dropped by the close
    // after the loop.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            // revents also reports hang-up and errors, after which the read returns 0 or fails and
            // the descriptor is closed and left out of polling.
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                (k == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            // Writing resumes at fed, so after 10 of 30 bytes went through, the next write starts
            // at byte 10 with 20 left.
            const ssize_t written = write(fds[2].fd, input.data() + fed, input.size() - fed);
            if (written > 0)
                fed += static_cast<size_t>(written);
            // Closing after the last byte gives the child end of input; an error other than EAGAIN
            // or EINTR also stops the feeding.
            if (fed == input.size() || (written < 0 && errno != EAGAIN && errno != EINTR)) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    if (fds[2].fd >= 0)
        close(fds[2].fd);
    // Reaped only after both outputs have closed, so both are complete when the status is taken.
    result.status = Reap(pid);
    return result;
}

// A child never waited for is killed and reaped here, so it neither outlives the object nor stays
// a zombie; after wait() m_pid is -1 and this is skipped.
CliChild::~CliChild() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        Reap(m_pid);
    }
    for (int fd : {m_out, m_err})
        if (fd >= 0)
            close(fd);
}

// The input end is closed at once, so a started child reads end of input straight away; only its
// two outputs are kept.
bool CliChild::start(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stateHome, const std::vector<std::string>& env) {
    std::array<int, 2> in{}, out{}, err{};
    pid_t pid = 0;
    if (!SpawnCli(args, cwd, stateHome, env, in, out, err, pid))
        return false;
    close(in[1]);
    m_pid = pid;
    m_out = out[0];
    m_err = err[0];
    return true;
}

// Reads standard error chunk by chunk until text appears; false when it ends first or after
// wait(), and every byte read stays in m_result.err for wait() to return.
bool CliChild::waitForError(const std::string& text) {
    while (m_result.err.find(text) == std::string::npos) {
        if (m_err < 0 || !ReadSome(m_err, m_result.err))
            return false;
    }
    return true;
}

void CliChild::signal(int number) {
    if (m_pid > 0)
        kill(m_pid, number);
}

// Drains both outputs to their end, then reaps; a second call finds nothing to poll or reap and
// returns the same result.
CliResult CliChild::wait() {
    std::array<pollfd, 2> fds{{{m_out, POLLIN, 0}, {m_err, POLLIN, 0}}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd >= 0 && fds[k].revents != 0 &&
                !ReadSome(fds[k].fd, k == 0 ? m_result.out : m_result.err)) {
                close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
    }
    // Marked -1 so the destructor does not close these descriptors a second time.
    m_out = m_err = -1;
    if (m_pid > 0)
        m_result.status = Reap(m_pid);
    m_pid = -1;
    return m_result;
}

// Makes the named pipe at path with mode 0600; the child opens it for reading and reached() opens
// it for writing.
RunGate::RunGate(const std::string& path) : m_path(path) {
    mkfifo(path.c_str(), 0600);
}

RunGate::~RunGate() {
    if (m_fd >= 0)
        close(m_fd);
}

bool RunGate::reached() {
    // A FIFO opens for writing without waiting only once a reader has it open: the child's
    // worker, at the gate. Asked again until then.
    for (int tries = 0; tries < 6000; ++tries) {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0)
            return true;
        if (errno != ENXIO)
            return false;
        usleep(10000);
    }
    return false;
}

// When reached() never opened the FIFO, m_fd is already -1 and nothing happens; calling this again
// likewise does nothing.
void RunGate::open() {
    if (m_fd >= 0)
        close(m_fd);  // the child reads the end of the FIFO and goes on
    m_fd = -1;
}

// Splits at '\n' with no extra entry for a trailing newline: "a\nb\n" gives {"a","b"}, "a\n\nb"
// gives {"a","","b"}, and "" gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Maps each output line that begins with {"old" from its old field to its new one; a repeated old
// name keeps the last new value.
std::map<std::string, std::string> JsonRenames(const std::string& out) {
    std::map<std::string, std::string> shown;
    for (const std::string& line : Lines(out)) {
        if (line.rfind("{\"old\"", 0) == 0)
            shown[JsonField(line, "old")] = JsonField(line, "new");
    }
    return shown;
}

}  // namespace qm::test
