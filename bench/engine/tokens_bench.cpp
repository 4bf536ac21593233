// The template's tokens: reading the date taken of many photos against the exiv2 tool on the
// same files, and a preview of a template with tokens, its values read, against a plain one.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
#include "bench/engine/bench_support.h"
#include "engine/adapter_file_list.h"
#include "engine/file_facts.h"
#include "engine/refresh_preview.h"
#include "platform/file_name_text.h"
#include "tests/media/media_files.h"

// Declared here so posix_spawn can hand the benchmark's own environment to the exiv2 process.
extern char** environ;

namespace qm::bench {

namespace {

// The exiv2 tool on PATH, or nothing.
std::string exiv2Tool() {
    const char* path = std::getenv("PATH");
    // With PATH unset, the search falls back to /usr/bin, then /bin.
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t from = 0;
    // The test is <= so the folder after the last colon is still tried: for "/a:/b", "/a/exiv2" is
    // tried with end 2, then "/b/exiv2" with end 5, and from becomes 6, which ends the loop.
    while (from <= folders.size()) {
        // find gives npos for the last folder, and min clamps it to the string's length.
        const size_t end = std::min(folders.find(':', from), folders.size());
        const std::string candidate = folders.substr(from, end - from) + "/exiv2";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = end + 1;
    }
    return {};
}

// Runs the tool on files as a whole process, its output thrown away; milliseconds, or -1.
double runExiv2(const std::string& tool, const std::vector<std::string>& files) {
    // Asks the tool for the same one date-taken tag that our read is timed against, on every file
    // in a single process.
    std::vector<std::string> args = {tool, "-g", "Exif.Photo.DateTimeOriginal", "-Pv"};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the spawn below.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // posix_spawn needs the argument vector to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // If the spawn fails, status stays -1, and the function then returns -1.
    int status = -1;
    // The time covers the whole child process, from spawn to exit, including its start-up.
    const double ms = MillisecondsOf([&] {
        pid_t pid = -1;
        if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
    });
    posix_spawn_file_actions_destroy(&actions);
    // A signal or a non-zero exit code gives -1, so a failed run is never counted as a time.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void takenReadBench(const Sizes& sizes, int photos) {
    const std::string tool = exiv2Tool();
    if (tool.empty()) {
        std::printf("taken_read_vs_exiv2: skipped, no exiv2 tool on PATH\n");
        return;
    }
    const std::string folder = MakeBenchFolder("taken");
    // One photo with EXIF made through Exiv2, copied to every file.
    const std::string first = folder + "/0.jpg";
    require(test::WriteJpeg(first, 64, 48), "photo written");
    require(test::AddExif(first, {"2023:04:05 06:07:08", "", "Bench"}), "EXIF written");
    // The first photo's bytes are read whole, so every other file is an exact copy of it.
    std::string bytes;
    {
        std::ifstream in(first, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> files = {first};
    CAdapterFileList list;
    list.AddEntry(first);
    // With photos = 100, this makes 1.jpg to 99.jpg, so 100 files in all with 0.jpg.
    for (int i = 1; i < photos; ++i) {
        files.push_back(folder + "/" + std::to_string(i) + ".jpg");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is listed.
        std::ofstream(files.back(), std::ios::binary) << bytes;
        list.AddEntry(files.back());
    }
    const auto readAll = [&list] {
        // Each call builds a new cache, so no round reuses facts that an earlier round read into a
        // cache.
        FileFactsCache cache;
        return MillisecondsOf([&] {
            cache.prepare(list.data(), kFactStat | kFactPhoto);
            cache.wait();
        });
    };
    // Warm: both read every file once before the rounds.
    readAll();
    // This warms the files for exiv2 too, and stops the benchmark early if the tool fails on them.
    require(runExiv2(tool, files) >= 0, "exiv2 ran");
    AlternatedRounds rounds;
    rounds.add("ours", readAll);
    // The same measure a second time in each round gives the A/A figure that the comparison sets
    // beside exiv2.
    rounds.add("ours_again", readAll);
    rounds.add("exiv2", [&] { return runExiv2(tool, files); });
    if (rounds.run(sizes.rounds)) {
        const std::string name = "taken_read_vs_exiv2_" + sizeLabel(photos);
        PrintFigure(name + "_ms", rounds.median("ours"), "ms");
        PrintComparison(rounds, name, "ours", "ours_again", "exiv2");
    }
    RemoveBenchFolder(folder);
}

void tokenPreviewBench(const Sizes& sizes, int count) {
    const std::string folder = MakeBenchFolder("tokens");
    CAdapterFileList list;
    for (int i = 0; i < count; ++i) {
        // i = 0 gives IMG_100000.JPG, so the first entry's name is known to the check below.
        const std::string path = folder + "/IMG_" + std::to_string(100000 + i) + ".JPG";
        std::ofstream(path).put('x');
        list.AddEntry(path);
    }
    RuleSet tokens;
    tokens.prefix = L"{name}_{mtime:YYYYMMDD}";
    RuleSet plain;
    plain.prefix = L"IMG_20240101_";
    // The list is settled and its token values are read before any timed preview.
    SettleAddedEntries(list, tokens);
    RefreshPreviewWhenRead(list, tokens);
    // The new name of the first entry must start with its own name, which shows that {name} was
    // filled in.
    require(list.textsOf(0).newName.find(L"IMG_100000_") == 0, "values read");
    AlternatedRounds rounds;
    const auto preview = [&list](const RuleSet& rules) {
        return MillisecondsOf([&] { RefreshPreview(list, rules); });
    };
    rounds.add("tokens", [&] { return preview(tokens); });
    rounds.add("tokens_again", [&] { return preview(tokens); });
    rounds.add("plain", [&] { return preview(plain); });
    if (rounds.run(sizes.rounds)) {
        const std::string name = "preview_tokens_vs_template_" + sizeLabel(count);
        PrintFigure(name + "_ms", rounds.median("tokens"), "ms");
        PrintComparison(rounds, name, "tokens", "tokens_again", "plain");
    }
    RemoveBenchFolder(folder);
}

}  // namespace

void RunTokensBench(const Sizes& sizes) {
    // Runs with fewer than kLeastRounds rounds use the small sizes: 100 photos and 1,000 entries.
    const bool quick = sizes.rounds < kLeastRounds;
    takenReadBench(sizes, quick ? 100 : 10000);
    tokenPreviewBench(sizes, quick ? 1000 : 100000);
}

}  // namespace qm::bench
