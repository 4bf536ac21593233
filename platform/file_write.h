#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

// Writing whole files: the one loop that writes until everything is written, and the one
// all-or-nothing replacement that the settings file and the run journals go through.

namespace qm {

// Writes all of bytes to fd, again after a short write or an interruption. False when the file
// takes no more (a closed pipe, a full disk, a write error).
bool WriteAll(int fd, std::string_view bytes);

// How WriteFileDurably ended.
enum class DurableWrite {
    Done,              // name holds the bytes on the disk, and so does the folder's entry
    FolderNotFlushed,  // name holds the bytes on the disk; the folder's entry may not yet
    TemporaryExists,   // something was at the temporary name already: nothing was written
    NameTaken,         // never replacing, something is at name: nothing is left behind
    Failed,            // nothing is left behind, and name is as it was
};

struct DurableWriteOptions {
    // Permission bits of the new file, less the umask.
    mode_t mode = 0666;
    // The new file replaces whatever is at name; otherwise it never replaces anything.
    bool replace = true;
    // The new file takes the permission bits of the file at name that it replaces.
    bool keepMode = false;
};

// Writes bytes to a file created afresh at temporary (never through anything already there),
// flushes it to the disk, gives it name, and flushes the folder's entry, so that a crash or a
// power loss leaves name either as it was or with all of the bytes. Both names are relative to
// folder, an open folder, or to the working folder when it is AT_FDCWD (the folder of name is
// then opened to be flushed). With held, the new file is locked (flock, exclusive) before
// anything is written and stays open and locked: *held receives it when the file has its name
// (Done or FolderNotFlushed), so that no other process ever sees it unlocked.
DurableWrite WriteFileDurably(int folder, const std::string& temporary, const std::string& name,
                              std::string_view bytes, const DurableWriteOptions& options = {},
                              int* held = nullptr);

// The same with the content written by fill, which is given the new file (open for writing,
// locked when held is asked for) and returns false when it could not write it all: the file is
// then removed (Failed). fill may write anywhere in the file (pwrite); it is flushed after.
DurableWrite WriteFileDurablyWith(int folder, const std::string& temporary, const std::string& name,
                                  const std::function<bool(int)>& fill,
                                  const DurableWriteOptions& options = {}, int* held = nullptr);

// Writes bytes to a new file beside path, flushes it to the disk and renames it over path,
// so that path holds either its old or its new content whatever happens meanwhile. A symbolic
// link at path is followed: its target is replaced and the link stays (the data folder's
// check keeps others from planting one). The temporary file is always created afresh. The
// file keeps its permission bits. False, with path untouched, when any step fails.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Writes bytes to path, creating or emptying it first (no atomic replacement). A symbolic
// link at path is not followed: the write fails. False when the file cannot be created or
// fully written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes bytes to a file that this call creates at path; false, writing nothing, when
// anything (a file, a link) is there already or the file cannot be fully written.
bool WriteNewFile(const std::string& path, std::string_view bytes);

}  // namespace qm
