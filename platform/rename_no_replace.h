#pragma once

#include <string>

namespace qm {

// Renames the file or folder at from (a path in file-name bytes) to to, never replacing
// anything that already stands under to. Returns 0 on success, otherwise the errno value that
// explains the failure (EEXIST when to names another existing file or folder).
//
// A target that is the source itself succeeds in place: the very same path, and, on a file
// system that ignores letter case, a name that differs only in case (the case of the name is
// then changed). Another hard link of the same file is a different name and gives EEXIST.
// Success means the file now stands under to and no longer under from.
//
// The no-replace flag of renameat2 does the work. Where the file system or the kernel lacks
// it, a fallback that still never replaces takes over (RenameWithoutNoReplaceFlag).
int RenameNoReplace(const std::string& from, const std::string& to);

// RenameNoReplace for many renames, one after another, each within a folder: the rename is
// asked relative to the folder, which stays open from one rename to the next in the same
// folder, so that the kernel need not walk the whole path twice for every file (for 100,000
// files of one folder some 3% of the time their renames take). Whatever the plain rename
// leaves to other means (no flag on this file system, a target that exists, a source and
// target in different folders, a folder that cannot be opened) goes to RenameNoReplace, so
// the results are the same.
//
// The folder is the one that stood at its path when the first rename in it was asked: a
// folder moved away during a run keeps its renames, where paths would fail them. One object
// per thread.
class FolderRenamer {
public:
    FolderRenamer() = default;
    ~FolderRenamer();
    FolderRenamer(const FolderRenamer&) = delete;
    FolderRenamer& operator=(const FolderRenamer&) = delete;

    int rename(const std::string& from, const std::string& to);

private:
    std::string m_folder;  // the open folder's path, with its final separator
    int m_fd = -1;
};

// The fallback for file systems without the no-replace flag, exposed so that it can be tested
// on any file system: a hard link to the new name followed by removing the old name, or, where
// hard links are not supported (and for folders), an exclusively created placeholder that the
// rename then takes the place of. Same results as RenameNoReplace.
int RenameWithoutNoReplaceFlag(const std::string& from, const std::string& to);

// The classes into which rename failures fall; the rename run chooses its status text by them.
enum class RenameErrorClass {
    Missing,  // the source or a folder on the way is gone (ENOENT)
    TooLong,  // a name component or the path is too long (ENAMETOOLONG)
    Exists,   // something already stands under the target name (EEXIST, ENOTEMPTY)
    Invalid,  // the file system refuses the name (EINVAL, EILSEQ)
    Other,    // anything else (permissions, read-only file system, I/O errors ...)
};

RenameErrorClass ClassifyRenameError(int error);

}  // namespace qm
