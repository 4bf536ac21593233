#pragma once

#include <string>
#include <vector>

namespace qm::cli {

// One path of the command line, made absolute, and what it names.
struct InputPath {
    std::string path;  // file-name bytes
    bool folder = false;
};

// Reads NUL-separated paths from the file descriptor to its end (find -print0); a last path
// without its NUL counts too, empty items are skipped. False with a message when the reading
// fails.
bool ReadNulSeparatedPaths(int fd, std::vector<std::string>& paths, std::string& error);

// Makes each path absolute (see AbsolutePath) and tells folders (links to folders included) from
// files. A path that names nothing is bad input: false, with a message naming it.
bool ResolvePaths(const std::vector<std::string>& given, const std::string& cwd,
                  std::vector<InputPath>& resolved, std::string& error);

}  // namespace qm::cli
