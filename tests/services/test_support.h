#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Helpers shared by the services tests: a temporary folder kept when a test fails, scoped
// environment variables, child processes with captured output, and the loopback test servers.
namespace qm::test {

/// A fixture with its own temporary folder, removed after a passing test and kept (its path
/// printed) after a failing one.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The folder, without a trailing slash.
    const std::string& temp() const { return m_temp; }

private:
    std::string m_temp;
};

/// Sets (or, with nullopt, removes) an environment variable for the scope's life.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
/// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);

/// Redirects a file descriptor (1 or 2) into a temporary file for the object's life;
/// text() returns what was written so far.
class CaptureFd {
public:
    explicit CaptureFd(int fd);
    ~CaptureFd();
    CaptureFd(const CaptureFd&) = delete;
    CaptureFd& operator=(const CaptureFd&) = delete;
    std::string text();

private:
    int m_fd;
    int m_saved;
    std::string m_path;
};

/// How a child process ended.
struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    bool signaled = false;
    int signal = 0;
    std::string out;
    std::string err;
};

/// A child process started with an argument vector (never through a shell) and extra
/// environment variables on top of this process's environment.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& env = {});
    /// One line of standard output, without its line feed; nullopt at the end or after the
    /// timeout.
    std::optional<std::string> readLine(int timeoutMs);
    /// Waits for the end (killing the child after timeoutMs) and collects the rest of its
    /// output.
    ChildResult wait(int timeoutMs);
    void terminate();
    pid_t pid() const { return m_pid; }

private:
    // Waits up to timeoutMs for output and collects it, closing a stream at its end.
    void pumpOutput(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outBuffer;
    std::string m_errBuffer;
};

/// Runs a program to its end and returns how it ended.
ChildResult RunProgram(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env = {}, int timeoutMs = 60000);

/// A Python test server on 127.0.0.1 started with its script and arguments; it prints
/// "PORT <n>" once it listens, and is stopped when the object goes.
class TestServer {
public:
    bool start(const std::string& script, const std::vector<std::string>& args);
    int port() const { return m_port; }
    /// The server's next line of standard output (e.g. "REPORT <path>").
    std::optional<std::string> readLine(int timeoutMs) { return m_process.readLine(timeoutMs); }
    /// "http://127.0.0.1:<port>" (or https).
    std::string base(bool https = false) const;
    void stop();
    ~TestServer() { stop(); }

private:
    ChildProcess m_process;
    int m_port = 0;
};

/// The script paths and the interpreter, fixed by the build.
std::string PythonPath();
std::string SourcePath(const std::string& relative);
/// The folder of this test executable, with a trailing '/'.
std::string BinaryFolder();
/// A loopback port on which nothing listens.
int ClosedPort();

/// A self-signed certificate for 127.0.0.1, made with the openssl command in folder;
/// fills the two paths and returns true on success.
bool MakeSelfSignedCertificate(const std::string& folder, std::string& certPath,
                               std::string& keyPath);

}  // namespace qm::test
