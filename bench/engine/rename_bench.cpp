// A rename run over real files in one folder against a plain single-threaded loop of
// renameat2 calls over the same files.

#include <algorithm>
#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
#include "bench/engine/bench_support.h"
#include "bench/engine/rename_loop.h"
#include "engine/adapter_file_list.h"
#include "tests/engine/test_host.h"

namespace qm::bench {

namespace {

double engineRun(const std::string& folder, const char* from, const char* to, int files) {
    CAdapterFileList list;
    TestHost host(list);
    listForRun(host, folder, from, to, files);
    return timedRun(host, files);
}

// Renumbers files p0..p(n-1) in reverse: the list holds them from the last to the first and
// the name template gives entry k the name p<k>, so p<n-1-k> goes to p<k>. Every file is in a
// swap; the middle one of an odd count keeps its name.
double permutationRun(const std::string& folder, int files) {
    CAdapterFileList list;
    TestHost host(list);
    std::vector<std::wstring> paths;
    for (int i = files - 1; i >= 0; --i)
        paths.push_back(FileNameToWide(folder + "/p" + std::to_string(i) + ".dat"));
    host.addFiles(paths);
    host.rules().operation = RenameOperation::NameTemplate;
    host.rules().prefix = L"p";
    host.onRulesChanged();
    require(list.conflictCount() == 0, "a permutation has no conflict");
    const double ms = timeMs([&] {
        host.onRenameClicked();
        require(host.waitForRunEnd(std::chrono::minutes(10)), "run ended");
    });
    require(host.lastSummary().succeeded == files, "permutation renamed every file");
    return ms;
}

}  // namespace

void RunPermutationBench(const Sizes& sizes) {
    const int files = sizes.renameFiles;
    const std::string folder = MakeBenchFolder("permutation");
    for (int i = 0; i < files; ++i) {
        const int fd = open((folder + "/p" + std::to_string(i) + ".dat").c_str(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        require(fd >= 0, "file created");
        close(fd);
    }
    const auto loop = [&](const char* from, const char* to) {
        std::vector<std::string> sources, targets;
        for (int i = 0; i < files; ++i) {
            sources.push_back(folder + "/" + from + std::to_string(i) + ".dat");
            targets.push_back(folder + "/" + to + std::to_string(i) + ".dat");
        }
        int failures = 0;
        const double ms = timeMs([&] {
            for (int i = 0; i < files; ++i)
                failures +=
                    renameat2(AT_FDCWD, sources[static_cast<size_t>(i)].c_str(), AT_FDCWD,
                              targets[static_cast<size_t>(i)].c_str(), RENAME_NOREPLACE) != 0;
        });
        require(failures == 0, "plain loop renamed every file");
        return ms;
    };
    // The loop renames p<i> to q<i> and back (untimed) in its turn; the permutation twice a
    // round, for the A/A figure (each run swaps the files back).
    AlternatedRounds rounds;
    rounds.add("loop", [&] {
        const double ms = loop("p", "q");
        loop("q", "p");
        return ms;
    });
    rounds.add("run", [&] { return permutationRun(folder, files); });
    rounds.add("run_again", [&] { return permutationRun(folder, files); });
    require(rounds.run(sizes.rounds), "every round renamed the files");
    const std::string size = sizeLabel(files);
    printValue("permutation_run_" + size, rounds.median("run"), "ms");
    printValue("permutation_loop_" + size, rounds.median("loop"), "ms");
    PrintComparison(rounds, "permutation_run_vs_loop_" + size, "run", "run_again", "loop");
    RemoveBenchFolder(folder);
}

void RunRenameBench(const Sizes& sizes) {
    const int files = sizes.renameFiles;
    const std::string folder = MakeBenchFolder("rename");
    createFiles(folder, "r0_", files);
    // Alternated rounds over the same files, each measure renaming them onward to the next
    // prefix; the engine's run twice a round, for the A/A figure.
    int step = 0;
    const auto prefix = [](int n) {
        std::string text = std::to_string(n);
        text.insert(text.begin(), 'r');
        return text + '_';
    };
    const auto onward = [&](bool engine) {
        const std::string from = prefix(step);
        const std::string to = prefix(++step);
        return engine ? engineRun(folder, from.c_str(), to.c_str(), files)
                      : plainLoop(folder, from.c_str(), to.c_str(), files);
    };
    AlternatedRounds rounds;
    rounds.add("loop", [&] { return onward(false); });
    rounds.add("run", [&] { return onward(true); });
    rounds.add("run_again", [&] { return onward(true); });
    require(rounds.run(sizes.rounds), "every round renamed the files");
    const std::string size = sizeLabel(files);
    CAdapterFileList probe;
    printValue("rename_workers", probe.workerCount(), "threads");
    printValue("rename_run_" + size, rounds.median("run"), "ms");
    printValue("rename_loop_" + size, rounds.median("loop"), "ms");
    PrintComparison(rounds, "rename_run_vs_loop_" + size, "run", "run_again", "loop");
    RemoveBenchFolder(folder);
}

}  // namespace qm::bench
