#pragma once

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
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 const std::string& input = {}, const std::string& stateHome = {});

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

}  // namespace qm::test
