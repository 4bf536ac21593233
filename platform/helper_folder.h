#pragma once

#include <string>

// Where the program finds the helpers it loads or starts: the crash-capture library, the
// message program and the updater.
namespace qm {

/// The helpers' folder with a trailing '/'. Installed, the helpers live in a private folder
/// of their own (kHelperFolderFromExecutable, relative to the executable's folder); in a build
/// tree they sit beside the executable. The installed folder is taken when it exists, the
/// executable's own folder otherwise. Found from /proc/self/exe, never from the working
/// directory. Empty when the executable's folder cannot be read.
std::string HelperFolder();

/// HelperFolder() for an executable in executableFolder (with a trailing '/'): the rule
/// itself, apart from where the running program happens to be.
std::string HelperFolderFor(const std::string& executableFolder);

/// The installed helpers' folder relative to the installed executable's folder, as the build
/// configured it (for example "../lib/quillmark").
extern const char* const kHelperFolderFromExecutable;

}  // namespace qm
