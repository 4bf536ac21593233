#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace qm::test {

// A temporary folder for one test, holding real files. It is removed when the test passes and
// kept, with its path printed, when the test fails, so the files can be inspected.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/qm-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        m_path = pattern;
    }

    ~TempFolder() {
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "kept temporary folder %s\n", m_path.c_str());
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a trailing separator.
    const std::string& path() const { return m_path; }

    // The path of relative inside the folder.
    std::string at(std::string_view relative) const { return m_path + "/" + std::string(relative); }

    // Creates a file (and the folders above it) holding content; returns its path.
    std::string file(std::string_view relative, std::string_view content = "x") const {
        const std::string full = at(relative);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

    // Creates a folder (and the folders above it); returns its path.
    std::string folder(std::string_view relative) const {
        const std::string full = at(relative);
        std::error_code ignored;
        std::filesystem::create_directories(full, ignored);
        return full;
    }

private:
    std::string m_path;
};

// The content of a file, or "<missing>" when it cannot be read.
inline std::string ReadContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace qm::test
