#pragma once

#include <string>

// Folders the program knows by role: the per-user data folder and the executable's own folder.
// Paths are narrow byte strings, as the file system holds them.
namespace qm {

/// The base of per-user data files: $XDG_DATA_HOME when it is an absolute path, otherwise
/// ".local/share" in the home folder ($HOME, or the password database's entry when $HOME is
/// unset). No trailing slash; empty when no home folder can be found.
std::string UserDataHome();

/// The base of per-user settings files: $XDG_CONFIG_HOME when it is an absolute path, otherwise
/// ".config" in the home folder. No trailing slash; empty when no home folder can be found.
std::string UserConfigHome();

/// The folder of the running executable with a trailing '/'; empty when it cannot be read.
std::string ExecutableFolder();

/// True when something exists at path (a file, a folder or anything else).
bool PathExists(const std::string& path);

/// Creates the folder and any missing parents with the given mode (subject to the umask).
/// True when the folder exists afterwards.
bool CreateFolders(const std::string& path, unsigned mode = 0700);

}  // namespace qm
