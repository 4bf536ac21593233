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

/// A helper file opened for loading or starting, once it has passed the check that only root
/// or this user could have put it there: the file is a regular file and its folder a folder,
/// each owned by root or by this process's user, and neither writable by the group or others.
/// The check is made on what was opened (the folder, then the file inside it without following
/// a link), so that a file swapped in after the check is not the one used: usePath() names the
/// opened file itself.
class HelperFile {
public:
    HelperFile() = default;
    ~HelperFile();
    HelperFile(HelperFile&& other) noexcept;
    HelperFile& operator=(HelperFile&& other) noexcept;
    HelperFile(const HelperFile&) = delete;
    HelperFile& operator=(const HelperFile&) = delete;

    /// Opens and checks the helper at path (with a '/').
    static HelperFile Open(const std::string& path);

    /// Whether the file passed the check and is open.
    bool trusted() const { return m_fd >= 0; }
    /// Whether nothing stands at the path (an ordinary missing helper, not a refusal).
    bool missing() const { return m_missing; }
    /// Why the helper is not used, for the log: empty when trusted.
    const std::string& refusal() const { return m_refusal; }
    /// The path to hand to the loader or to exec for the checked file: its name inside the
    /// checked folder reached through the folder's open descriptor (/proc/self/fd/N/name),
    /// where /proc is there and the name still holds the checked file; else the path itself,
    /// when it still names the checked file; else empty.
    std::string usePath() const;

private:
    std::string m_path;
    std::string m_refusal;
    int m_fd = -1;
    int m_folderFd = -1;
    bool m_missing = false;
};

/// The installed helpers' folder relative to the installed executable's folder, as the build
/// configured it (for example "../lib/quillmark").
extern const char* const kHelperFolderFromExecutable;

}  // namespace qm
