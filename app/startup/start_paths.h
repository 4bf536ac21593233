#pragma once

#include <string>
#include <vector>

#include "app/startup/single_instance.h"

namespace qm {

/// Adds paths (absolute, as bytes) to the main window's list, in their order: a run of files
/// as one "添加文件" choice, each folder as "添加文件夹". Paths that name nothing are skipped and
/// listed in one message. Nothing happens without a main window.
void OpenPathsInMainWindow(const std::vector<std::string>& paths);

/// A start with paths while the first instance runs: names the paths that name nothing on
/// standard error and hands the paths, with the activation token of its launcher
/// (XDG_ACTIVATION_TOKEN), to the first instance, which adds them and comes forward. The exit code
/// of this start: 1 when paths were given but not taken.
int HandOverToFirstInstance(const std::vector<std::string>& paths);

/// The first instance, for a second start's request: its window comes forward (with the
/// second start's activation token), then the paths are added.
void OpenForwardedPaths(const SecondStart& start);

/// The first instance, for its own command line: names missing paths on standard error, and
/// adds the paths once the message loop runs.
void OpenStartPaths(const std::vector<std::string>& paths);

}  // namespace qm
