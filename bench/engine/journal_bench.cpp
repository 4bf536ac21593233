// A rename run with its journal, and the undo of that run, over real files in one folder,
// each against a plain single-threaded loop of renameat2 calls over the same files.

#include <algorithm>
#include <string>
#include <vector>

#include "bench/engine/bench_support.h"
#include "bench/engine/rename_loop.h"
#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/undo_run.h"
#include "tests/engine/test_host.h"

namespace qm::bench {

namespace {

// The window's run (list, host, workers) with its journal written before the first rename.
double journaledRun(RunJournalWriter& journal, const std::string& folder, const char* from,
                    const char* to, int files) {
    CAdapterFileList list;
    TestHost host(list);
    host.setRunJournal(&journal);
    listForRun(host, folder, from, to, files);
    const double ms = timedRun(host, files);
    require(journal.lastError() == JournalError::None, "journal written");
    return ms;
}

double undoNewest(JournalStore& store, int files, int workers) {
    UndoReport report;
    const double ms = timeMs([&] { report = UndoNewestRun(store, workers); });
    require(report.error == JournalError::None && report.restored == files,
            "undo restored every file");
    return ms;
}

}  // namespace

void RunJournalBench(const Sizes& sizes) {
    const int files = sizes.renameFiles;
    const std::string folder = MakeBenchFolder("journal");
    RunJournalWriter journal(folder + "/state/journal");
    createFiles(folder, "a_", files);
    const int workers = CAdapterFileList().workerCount();
    // Alternating rounds over the same files: a loop, a journaled run, its undo (which brings
    // the files back to the loop's names). The best of several rounds each: a single round on
    // a shared machine varies by a fifth.
    constexpr int kRounds = 4;
    std::vector<double> loop, run, undo;
    std::string current = "a_";
    for (int round = 0; round < kRounds; ++round) {
        const std::string looped(1, static_cast<char>('b' + 2 * round));
        const std::string moved(1, static_cast<char>('c' + 2 * round));
        loop.push_back(plainLoop(folder, current.c_str(), (looped + "_").c_str(), files));
        run.push_back(
            journaledRun(journal, folder, (looped + "_").c_str(), (moved + "_").c_str(), files));
        undo.push_back(undoNewest(journal.store(), files, workers));
        current = looped + "_";
    }
    const std::string size = sizeLabel(files);
    const double bestLoop = *std::min_element(loop.begin(), loop.end());
    const double bestRun = *std::min_element(run.begin(), run.end());
    const double bestUndo = *std::min_element(undo.begin(), undo.end());
    printValue("journal_run_" + size, bestRun, "ms");
    printValue("undo_" + size, bestUndo, "ms");
    printValue("journal_loop_" + size, bestLoop, "ms");
    printRatio("journal_run_vs_loop_" + size, bestRun / bestLoop);
    printRatio("undo_vs_loop_" + size, bestUndo / bestLoop);
    RemoveBenchFolder(folder);
}

}  // namespace qm::bench
