// A rename run with its journal, and the undo of that run, over real files in one folder,
// each against a plain single-threaded loop of renameat2 calls over the same files.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/engine/bench_support.h"
#include "engine/adapter_file_list.h"
#include "engine/headless_host.h"
#include "engine/journaled_run.h"
#include "engine/undo_run.h"
#include "platform/file_name_text.h"

namespace qm::bench {

namespace {

std::string nameOf(const std::string& folder, const char* prefix, int i) {
    return folder + "/" + prefix + std::to_string(100000 + i) + ".dat";
}

double plainLoop(const std::string& folder, const char* from, const char* to, int files) {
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

// The window's run (list, host, workers) with its journal written before the first rename.
double journaledRun(RunJournalWriter& journal, const std::string& folder, const char* from,
                    const char* to, int files) {
    CAdapterFileList list;
    HeadlessHost host(list);
    host.setRunJournal(&journal);
    std::vector<std::wstring> paths;
    for (int i = 0; i < files; ++i)
        paths.push_back(FileNameToWide(nameOf(folder, from, i)));
    host.addFiles(paths);
    host.rules().operation = RenameOperation::ReplaceInName;
    host.rules().topText = FileNameToWide(from);
    host.rules().bottomText = FileNameToWide(to);
    host.onRulesChanged();
    const double ms = timeMs([&] {
        host.onRenameClicked();
        require(host.waitForRunEnd(std::chrono::minutes(10)), "run ended");
    });
    require(host.lastSummary().secondLine == std::to_wstring(files) + L"个文件重命名成功!",
            "run renamed every file");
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
    for (int i = 0; i < files; ++i) {
        const int fd = open(nameOf(folder, "a_", i).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        require(fd >= 0, "file created");
        close(fd);
    }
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
