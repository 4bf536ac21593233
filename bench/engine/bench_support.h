#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm::bench {

// Milliseconds taken by body.
template <typename Body>
double timeMs(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "10k", "1M" or the plain number.
inline std::string sizeLabel(long long n) {
    if (n >= 1000000 && n % 1000000 == 0)
        return std::to_string(n / 1000000) + "M";
    if (n >= 1000 && n % 1000 == 0)
        return std::to_string(n / 1000) + "k";
    return std::to_string(n);
}

inline void printValue(const std::string& name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

inline void printRatio(const std::string& name, double ratio) {
    std::printf("%s: %.3f\n", name.c_str(), ratio);
    std::fflush(stdout);
}

// Stops the benchmark when a result is wrong: a fast wrong answer measures nothing.
inline void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::exit(1);
    }
}

// A temporary folder on the same file system as the tests use; removed at the end.
std::string MakeBenchFolder(const char* tag);
void RemoveBenchFolder(const std::string& path);

// The sizes of one run: full, or tiny for the test suite.
struct Sizes {
    std::vector<int> previewEntries;
    std::vector<int> duplicateEntries;
    int renameFiles;
    int scanFolders;
    int scanFilesPerFolder;
    int rounds;  // of each alternated comparison
};

void RunPreviewBench(const Sizes& sizes);
// Three rule steps against one (preview_steps3_vs_step1_100k).
void RunStepsBench(const Sizes& sizes);
void RunListBench(const Sizes& sizes);
void RunDuplicatesBench(const Sizes& sizes);
void RunRenameBench(const Sizes& sizes);
void RunPermutationBench(const Sizes& sizes);
void RunScanBench(const Sizes& sizes);
void RunJournalBench(const Sizes& sizes);
void RunTokensBench(const Sizes& sizes);

}  // namespace qm::bench
