// A rename run with its journal, and the undo of that run, over real files in one folder,
// each against a plain single-threaded loop of renameat2 calls over the same files.

#include <string>
#include <vector>

#include "bench/engine/bench_support.h"
#include "bench/engine/rename_loop.h"
#include "engine/adapter_file_list.h"
#include "engine/headless_host.h"
#include "engine/journaled_run.h"
#include "engine/undo_run.h"

namespace qm::bench {

namespace {

// The window's run (list, host, workers) with its journal written before the first rename.
double journaledRun(RunJournalWriter& journal, const std::string& folder, const char* from,
                    const char* to, int files) {
    CAdapterFileList list;
    HeadlessHost host(list);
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
    // Alternating rounds over the same files: a loop, a journaled run, its undo.
    std::vector<double> loop, run, undo;
    loop.push_back(plainLoop(folder, "a_", "b_", files));
    run.push_back(journaledRun(journal, folder, "b_", "c_", files));
    undo.push_back(undoNewest(journal.store(), files, workers));
    loop.push_back(plainLoop(folder, "b_", "d_", files));
    run.push_back(journaledRun(journal, folder, "d_", "e_", files));
    undo.push_back(undoNewest(journal.store(), files, workers));
    const std::string size = sizeLabel(files);
    const double bestLoop = std::min(loop[0], loop[1]);
    const double bestRun = std::min(run[0], run[1]);
    const double bestUndo = std::min(undo[0], undo[1]);
    printValue("journal_run_" + size, bestRun, "ms");
    printValue("undo_" + size, bestUndo, "ms");
    printValue("journal_loop_" + size, bestLoop, "ms");
    printRatio("journal_run_vs_loop_" + size, bestRun / bestLoop);
    printRatio("undo_vs_loop_" + size, bestUndo / bestLoop);
    RemoveBenchFolder(folder);
}

}  // namespace qm::bench
