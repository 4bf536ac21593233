#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/cli_host.h"
#include "engine/scan_folder.h"

namespace qm::cli {

// One path of the command line, where it really is, and what it names.
struct InputPath {
    std::string path;  // file-name bytes
    bool folder = false;
    bool itself = false;  // a folder renamed itself (--dirs), not scanned
};

// Bounds of what -0 reads: no usable path is longer than the system's PATH_MAX, and a list
// past the others would take gigabytes once every path is an entry (give folders instead).
constexpr size_t kMaxInputPathBytes = 4096;
constexpr size_t kMaxInputBytes = size_t{64} << 20;
constexpr size_t kMaxInputPaths = size_t{1} << 21;

// Reads NUL-separated paths from the file descriptor to its end (find -print0); a last path
// without its NUL counts too, empty items are skipped. False with a message when the reading
// fails or the input passes one of the bounds above (it is then not read further).
bool ReadNulSeparatedPaths(int fd, std::vector<std::string>& paths, std::string& error);

// Makes each path absolute and tells folders (links to folders included: a folder named is
// read, as find -H does) from files. Each is then put where it really is, so that what is
// shown and renamed is never a path through a link or "..": a folder with every link and ".."
// resolved, a file (a link to a file too, which is renamed as itself) in its folder so
// resolved. A path given again, in whatever spelling, is dropped: it would be moved twice.
// A path that names nothing is bad input: false, with a message naming it.
// With dirs (--dirs) a folder is an entry itself, every link and ".." resolved, and a link to
// a folder is renamed as itself, as a link to a file is.
bool ResolvePaths(const std::vector<std::string>& given, const std::string& cwd,
                  std::vector<InputPath>& resolved, std::string& error, bool dirs = false);

// Adds the paths in their order as the window's add actions do: a run of files as one add
// action, each folder as the add-folder button (its files in natural order, or as its folders
// list them with ScanOrder::OnDisk). Says on standard error what the scans passed over.
void AddInputPaths(CliHost& host, const std::vector<InputPath>& paths, ScanOrder order);

}  // namespace qm::cli
