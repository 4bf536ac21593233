// A rename run with its journal, and the undo of that run, over real files in one folder,
// each against a plain single-threaded loop of renameat2 calls over the same files.

#include <algorithm>
#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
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
    createFiles(folder, "j0_", files);
    const int workers = CAdapterFileList().workerCount();
    // Alternated rounds over the same files: a loop renaming them onward, and a journaled run
    // (twice a round, for the A/A figure) followed by its undo, which brings the files back.
    std::string current = "j0_";
    int step = 0;
    const auto next = [&step] {
        std::string text = std::to_string(++step);
        text.insert(text.begin(), 'j');
        return text + '_';
    };
    AlternatedRounds rounds;
    rounds.add("loop", [&] {
        const std::string to = next();
        const double ms = plainLoop(folder, current.c_str(), to.c_str(), files);
        current = to;
        return ms;
    });
    const auto runAndUndo = [&](const char* undoName) {
        const double ms = journaledRun(journal, folder, current.c_str(), next().c_str(), files);
        rounds.note(undoName, undoNewest(journal.store(), files, workers));
        return ms;
    };
    rounds.add("run", [&] { return runAndUndo("undo"); });
    rounds.add("run_again", [&] { return runAndUndo("undo_again"); });
    require(rounds.run(sizes.rounds), "every round renamed the files");
    const std::string size = sizeLabel(files);
    printValue("journal_run_" + size, rounds.median("run"), "ms");
    printValue("undo_" + size, rounds.median("undo"), "ms");
    printValue("journal_loop_" + size, rounds.median("loop"), "ms");
    PrintComparison(rounds, "journal_run_vs_loop_" + size, "run", "run_again", "loop");
    PrintComparison(rounds, "undo_vs_loop_" + size, "undo", "undo_again", "loop");
    RemoveBenchFolder(folder);
}

}  // namespace qm::bench
