// The cost of the settings file: one read, and one write with its ".zbk" copy and the replacement
// that is flushed to the disk, against the baseline of simply overwriting the file in place.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_write.h"
#include "services/settings/ini_file.h"

namespace {

// Runs the body once for each index in 0..runs-1, timing each run alone. It returns the middle
// value of the sorted times; with 200 runs that is element 100, the upper of the two middle
// values.
template <typename Body>
double medianMicroseconds(int runs, Body body) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body(i);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const char* base = getenv("TMPDIR");
    // TMPDIR is used only when it is an absolute path.
    std::string folder = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") +
                         "/qm_bench_settings_XXXXXX";
    // mkdtemp replaces the XXXXXX in place in the string's own buffer.
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = folder + "/config.ini";
    const std::string content =
        "[App]\r\nsid = 001\r\npid = 130\r\nfsi = 1\r\nframeState = normal\r\n";
    // The file exists with its section before the first read is timed.
    qm::WriteWholeFile(path, content);

    constexpr int kRuns = 200;
    const double read = medianMicroseconds(
        kRuns, [&](int) { (void)qm::IniReadString("App", "frameState", "", path); });
    const double write = medianMicroseconds(kRuns, [&](int i) {
        // The value alternates, so each write changes the file's content.
        qm::IniWriteString("App", "frameState", i % 2 == 0 ? "max" : "normal", path);
    });
    const double plain = medianMicroseconds(kRuns, [&](int) { qm::WriteWholeFile(path, content); });

    std::printf("settings_read_median: %.1f us\n", read);
    std::printf("settings_write_median: %.1f us\n", write);
    std::printf("plain_overwrite_median: %.1f us\n", plain);
    // A plain time of zero prints a ratio of 0 instead of dividing by zero.
    std::printf("settings_write_vs_plain_overwrite: %.2f\n", plain > 0 ? write / plain : 0.0);

    unlink(path.c_str());
    // The ".zbk" copy left by the writes is removed too, so rmdir can remove the now empty folder.
    unlink((path + ".zbk").c_str());
    rmdir(folder.c_str());
    return 0;
}
