#pragma once

#include <string>
#include <vector>

// The hand-off to the external updater program.
namespace qm {

/// The updater's file name; it lies in the helpers' folder (HelperFolder()).
inline constexpr char kUpdaterFileName[] = "PatchRunner.exe";

/// The updater's full path: the helpers' folder followed by its file name.
std::string UpdaterPath();

/// The updater's two arguments: the version code and the version information of AppInfo().
std::vector<std::string> UpdaterArguments();

/// Starts the updater with its two arguments as separate entries of its argument vector (no
/// shell is involved, so nothing in them is interpreted). It runs on after this process ends.
/// The caller does not act on the result; true when the program was started.
bool LaunchUpdater();

}  // namespace qm
