#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/engine/bench_support.h"
#include "platform/file_name_text.h"
#include "tests/engine/test_host.h"

// What the benchmarks of whole runs share: numbered files in one folder, the baseline loop of
// renameat2 calls over them, and the list set up to rename them by replacing a prefix.
namespace qm::bench {

inline std::string nameOf(const std::string& folder, const char* prefix, int i) {
    return folder + "/" + prefix + std::to_string(100000 + i) + ".dat";
}

inline void createFiles(const std::string& folder, const char* prefix, int files) {
    for (int i = 0; i < files; ++i) {
        const int fd =
            open(nameOf(folder, prefix, i).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        require(fd >= 0, "file created");
        close(fd);
    }
}

// Milliseconds of a single-threaded loop renaming prefix from to prefix to.
inline double plainLoop(const std::string& folder, const char* from, const char* to, int files) {
    std::vector<std::string> sources, targets;
    for (int i = 0; i < files; ++i) {
        sources.push_back(nameOf(folder, from, i));
        targets.push_back(nameOf(folder, to, i));
    }
    int failures = 0;
    const double ms = timeMs([&] {
        for (int i = 0; i < files; ++i) {
            if (renameat2(AT_FDCWD, sources[static_cast<size_t>(i)].c_str(), AT_FDCWD,
                          targets[static_cast<size_t>(i)].c_str(), RENAME_NOREPLACE) != 0)
                ++failures;
        }
    });
    require(failures == 0, "plain loop renamed every file");
    return ms;
}

// Adds the files of prefix from to the host's list and previews them as prefix to.
inline void listForRun(TestHost& host, const std::string& folder, const char* from, const char* to,
                       int files) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < files; ++i)
        paths.push_back(FileNameToWide(nameOf(folder, from, i)));
    host.addFiles(paths);
    host.rules().operation = RenameOperation::ReplaceInName;
    host.rules().topText = FileNameToWide(from);
    host.rules().bottomText = FileNameToWide(to);
    host.onRulesChanged();
}

// Milliseconds of the host's run, checked to have renamed every file.
inline double timedRun(TestHost& host, int files) {
    const double ms = timeMs([&] {
        host.onRenameClicked();
        require(host.waitForRunEnd(std::chrono::minutes(10)), "run ended");
    });
    require(host.lastSummary().succeeded == files, "run renamed every file");
    return ms;
}

}  // namespace qm::bench
