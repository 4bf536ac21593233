#pragma once

#include <string>

#include "cli/cli_options.h"

// The command line's face of the run journal: --history lists the kept runs, --undo moves the
// files of the newest run (or the one named) back, as the window's undo does, and repairs a run
// cut short instead of passing over it; --repair restores or keeps a run cut short, as the
// window's offer at start does. A journal that cannot be used is told once and set aside.
namespace qm::cli {

// Both print to standard output and return the exit status: 0 when done (every file restored),
// 1 when some file could not be restored, 2 when the journal cannot be used (with a one-line
// message on standard error). cwd: paths below it are shown relative to it.
int RunHistory(const CliOptions& options);
int RunUndo(const CliOptions& options, const std::string& cwd);
int RunRepair(const CliOptions& options, const std::string& cwd);

}  // namespace qm::cli
