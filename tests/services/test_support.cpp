/*
 * Helpers shared by the service tests. TempFolderTest gives each test a private temporary folder,
 * kept for inspection when the test fails. ScopedEnv sets or unsets one environment variable for
 * its lifetime, and CaptureFd sends a descriptor into a temporary file. ChildProcess starts a
 * program with its standard output and error on pipes and reads them under deadlines. RunProgram,
 * TestServer and MakeSelfSignedCertificate are built on it, and TestServer learns its port from
 * the server's first output line.
 */
#include "tests/services/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

// Used by ChildProcess::start to copy the current environment into the child's.
extern char** environ;

namespace qm::test {
namespace {

void removeTree(const std::string& path) {
    struct stat info {};
    // lstat keeps a link from being followed, so only the link itself is removed, never what it
    // points to.
    if (lstat(path.c_str(), &info) != 0) {
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        // Restoring owner access first lets folders a test made unreadable or unwritable be listed
        // and emptied.
        chmod(path.c_str(), 0700);
        for (const std::string& name : ListFolder(path)) {
            removeTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

long long nowMs() {
    timespec ts{};
    // A monotonic clock keeps deadlines unaffected by changes to the wall clock.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads what is available on fd into buffer; false at the end of the stream.
bool drain(int fd, std::string& buffer) {
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof(chunk));
    if (n > 0) {
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }
    // A return of 0 is the end of the stream. EINTR and EAGAIN only mean no data for now, so the
    // caller keeps the descriptor.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

void TempFolderTest::SetUp() {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/qm_services_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    m_temp = pattern;
}

void TempFolderTest::TearDown() {
    // An empty path means SetUp failed before a folder existed.
    if (m_temp.empty()) {
        return;
    }
    if (HasFailure()) {
        std::cerr << "Kept the temporary folder of the failed test: " << m_temp << "\n";
    } else {
        removeTree(m_temp);
    }
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : m_name(std::move(name)) {
    // The old value is recorded before the change, so the destructor can restore it, or unset the
    // variable if there was none.
    if (const char* old = getenv(m_name.c_str())) {
        m_old = old;
    }
    if (value) {
        setenv(m_name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (m_old) {
        setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode and truncation make the file hold exactly these bytes, CR LF included.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat counts a dangling link as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    // Entries come back sorted, so tests can compare listings directly; a folder that cannot be
    // opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

// The duplicate keeps the original destination open, so the destructor can put it back.
CaptureFd::CaptureFd(int fd) : m_fd(fd), m_saved(dup(fd)) {
    const char* base = getenv("TMPDIR");
    m_path = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/qm_capture_XXXXXX";
    const int file = mkstemp(m_path.data());
    // Flushing every stdio stream first sends pending buffered output to the old destination, not
    // into the capture.
    std::fflush(nullptr);
    dup2(file, fd);
    // After dup2, fd refers to the file, so the extra descriptor is not needed.
    close(file);
}

CaptureFd::~CaptureFd() {
    std::fflush(nullptr);
    dup2(m_saved, m_fd);
    close(m_saved);
    unlink(m_path.c_str());
}

std::string CaptureFd::text() {
    // Output still buffered in stdio reaches the file only after a flush, so text flushes before
    // reading.
    std::fflush(nullptr);
    return ReadFile(m_path);
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        // The child is asked to stop; wait kills it if its pipes stay open past the deadline.
        terminate();
        wait(5000);
    }
    if (m_out >= 0) {
        close(m_out);
    }
    if (m_err >= 0) {
        close(m_err);
    }
}

bool ChildProcess::start(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env) {
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child; the dup2 actions give it fds 1 and 2 without
    // that flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::map<std::string, std::string> merged;
    // The current environment is copied first, so entries in env override same-named variables.
    for (char** item = environ; *item != nullptr; ++item) {
        const std::string entry = *item;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            merged[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [name, value] : env) {
        merged[name] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : merged) {
        envStrings.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : envStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // The copies give writable char pointers that stay valid through posix_spawn.
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args) {
        argp.push_back(arg.data());
    }
    argp.push_back(nullptr);

    // posix_spawn takes argv[0] as a path and does not search PATH.
    const int rc = posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends, so the read ends see end of stream once the child closes
    // its own.
    close(outPipe[1]);
    close(errPipe[1]);
    m_out = outPipe[0];
    m_err = errPipe[0];
    if (rc != 0) {
        m_pid = -1;
        return false;
    }
    return true;
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        // A whole line already buffered is returned at once; the rest stays for the next call.
        const size_t newline = m_outBuffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_outBuffer.substr(0, newline);
            m_outBuffer.erase(0, newline + 1);
            return line;
        }
        const long long left = deadline - nowMs();
        // nullopt comes at the deadline, or when stdout has closed without another newline.
        if (left <= 0 || m_out < 0) {
            return std::nullopt;
        }
        pumpOutput(static_cast<int>(left));
    }
}

void ChildProcess::pumpOutput(int timeoutMs) {
    // Standard error is drained too, so a child cannot stall on a full error pipe. poll skips a
    // descriptor already set to -1.
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) {
        return;
    }
    // A descriptor at end of stream, or with a hard error, is closed and marked -1.
    if (fds[0].revents != 0 && !drain(m_out, m_outBuffer)) {
        close(m_out);
        m_out = -1;
    }
    if (fds[1].revents != 0 && !drain(m_err, m_errBuffer)) {
        close(m_err);
        m_err = -1;
    }
}

ChildResult ChildProcess::wait(int timeoutMs) {
    ChildResult result;
    if (m_pid <= 0) {
        return result;
    }
    const long long deadline = nowMs() + timeoutMs;
    // Output is read until both pipes close, so the results hold everything the child wrote.
    while (m_out >= 0 || m_err >= 0) {
        const long long left = deadline - nowMs();
        if (left <= 0) {
            // At the deadline the child is killed, and waitpid below then collects it.
            kill(m_pid, SIGKILL);
            break;
        }
        pumpOutput(static_cast<int>(left));
    }
    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Clearing the pid keeps the destructor from signalling a process already collected.
    m_pid = -1;
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signaled = WIFSIGNALED(status);
    result.signal = result.signaled ? WTERMSIG(status) : 0;
    result.out = std::move(m_outBuffer);
    result.err = std::move(m_errBuffer);
    return result;
}

void ChildProcess::terminate() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
    }
}

ChildResult RunProgram(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, int timeoutMs) {
    ChildProcess child;
    if (!child.start(argv, env)) {
        ChildResult failed;
        // A start failure gives a default result with this text in err.
        failed.err = "cannot start " + argv.front();
        return failed;
    }
    return child.wait(timeoutMs);
}

bool TestServer::start(const std::string& script, const std::vector<std::string>& args) {
    // -u makes Python's output unbuffered, so the port line arrives at once. Port 0 lets the
    // server pick a free one.
    std::vector<std::string> argv = {PythonPath(), "-u", script, "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!m_process.start(argv)) {
        return false;
    }
    const std::optional<std::string> line = m_process.readLine(20000);
    // The first line must begin with "PORT "; a server that says nothing within 20 seconds counts
    // as failed.
    if (!line || line->rfind("PORT ", 0) != 0) {
        std::cerr << "test server did not start: " << line.value_or("(no output)") << "\n";
        return false;
    }
    // The number follows the five characters of "PORT ".
    m_port = std::stoi(line->substr(5));
    return true;
}

std::string TestServer::base(bool https) const {
    return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

void TestServer::stop() {
    if (m_process.pid() > 0) {
        m_process.terminate();
        m_process.wait(10000);
    }
}

std::string PythonPath() {
    return QM_TEST_PYTHON;
}

std::string SourcePath(const std::string& relative) {
    return std::string(QM_SOURCE_DIR) + "/" + relative;
}

std::string BinaryFolder() {
    char buffer[4096];
    // readlink adds no terminating NUL, so n bytes form the path.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return "./";
    }
    std::string path(buffer, static_cast<size_t>(n));
    // Everything up to and including the last slash is kept, so callers can append a file name.
    return path.substr(0, path.rfind('/') + 1);
}

int ClosedPort() {
    // Binding to port 0 lets the kernel choose a free loopback port. Closing the socket leaves
    // that port with no listener.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool MakeSelfSignedCertificate(const std::string& folder, std::string& certPath,
                               std::string& keyPath) {
    certPath = folder + "/cert.pem";
    keyPath = folder + "/key.pem";
    // openssl writes an EC P-256 key and a self-signed certificate valid for two days. The IP
    // subjectAltName lets it match the address 127.0.0.1.
    const ChildResult made = RunProgram(
        {QM_TEST_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt",
         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", keyPath, "-out", certPath, "-days",
         "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!made.exited || made.exitCode != 0) {
        std::cerr << "openssl failed: " << made.err << "\n";
        return false;
    }
    return true;
}

}  // namespace qm::test
