#pragma once

#include <string>

namespace qm {

// The current folder as file-name bytes; empty when it cannot be read.
std::string CurrentFolder();

// path (file-name bytes) made absolute against cwd, without "." components and without
// doubled or trailing separators. ".." stays as it is: a link before it decides where it
// leads, which only the file system knows.
std::string AbsolutePath(const std::string& path, const std::string& cwd);

}  // namespace qm
