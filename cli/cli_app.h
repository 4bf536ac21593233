#pragma once

namespace qm::cli {

// Exit statuses of quillmark-cli.
inline constexpr int kExitDone = 0;        // every file renamed, or a dry run without conflicts
inline constexpr int kExitSomeFailed = 1;  // failures, or conflicts in a dry run
inline constexpr int kExitUsage = 2;       // a usage error or bad input

// quillmark-cli from its arguments to its exit status; writes to standard output and error,
// reads standard input for -0.
int RunCli(int argc, const char* const argv[]);

}  // namespace qm::cli
