#pragma once

#include <QString>
#include <chrono>
#include <cstdio>
#include <string>

// Timing and printing for the kit's benchmarks: each figure on its own line as
// "name: value unit", each comparison with a baseline of the same run as "name: ratio".
namespace kit::bench {

struct Options {
    bool quick = false;  ///< tiny sizes and few rounds, for the test suite
};

/// Milliseconds per round of `body`, averaged over `rounds` after one warm-up round.
template <class F>
double MsPerRound(int rounds, F&& body) {
    body();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        body();
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

inline void PrintValue(const std::string& name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit);
}

inline void PrintRatio(const std::string& name, double ratio) {
    std::printf("%s: %.2f\n", name.c_str(), ratio);
}

void RunListBench(const Options& options);
void RunLayoutBench(const Options& options);

}  // namespace kit::bench
