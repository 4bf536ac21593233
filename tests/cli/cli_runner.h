#pragma once

#include <map>
#include <string>
#include <vector>

namespace qm::test {

// What a finished quillmark-cli printed and returned.
struct CliResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the quillmark-cli built beside the test in folder cwd with args, feeding input on its
// standard input, and waits for it to end. Its run journals go to stateHome
// ($XDG_STATE_HOME), by default a temporary folder of this test process, never the user's.
// env ("NAME=value") is added to its environment. It speaks Chinese unless env sets a language
// (QM_LANGUAGE, LANGUAGE, LC_ALL, LC_MESSAGES or LANG): the machine's own never counts.
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 const std::string& input = {}, const std::string& stateHome = {},
                 const std::vector<std::string>& env = {});

// A quillmark-cli child that the test drives while it runs: held at a gate, signalled, killed.
// Its standard input is empty; it is killed and reaped if still running when this goes.
class CliChild {
public:
    CliChild() = default;
    ~CliChild();
    CliChild(const CliChild&) = delete;
    CliChild& operator=(const CliChild&) = delete;

    // Starts it as RunCli does, with env ("NAME=value") added to the environment.
    bool start(const std::vector<std::string>& args, const std::string& cwd,
               const std::string& stateHome, const std::vector<std::string>& env = {});
    // Reads its standard error until it holds text; false when it closes first.
    bool waitForError(const std::string& text);
    void signal(int number);
    // Waits for it to end, collecting what it printed. status is -1 after a signal.
    CliResult wait();

private:
    int m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    CliResult m_result;
};

// A FIFO gate for QM_RUN_GATE: a -x child waits in its first worker, after its journal is
// written, until the gate is opened.
class RunGate {
public:
    explicit RunGate(const std::string& path);  // makes the FIFO
    ~RunGate();
    // "QM_RUN_GATE=path", for CliChild::start.
    std::string env() const { return "QM_RUN_GATE=" + m_path; }
    // Waits until the child has reached the gate (opened it to read); false after a minute
    // without.
    bool reached();
    // Lets the child go on.
    void open();

private:
    std::string m_path;
    int m_fd = -1;
};

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// The rows of a --json output as old name → new name.
std::map<std::string, std::string> JsonRenames(const std::string& out);

}  // namespace qm::test
