#include "engine/undo_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/plan_executor.h"
#include "engine/run_plan.h"
#include "platform/rename_no_replace.h"

namespace qm {

namespace {

bool holds(const std::string& path, const JournalEntry& entry) {
    struct stat info {};
    return !path.empty() && lstat(path.c_str(), &info) == 0 &&
           static_cast<uint64_t>(info.st_dev) == entry.device &&
           static_cast<uint64_t>(info.st_ino) == entry.inode;
}

// Moves the files of entries back from sources to their old names, planned and carried out as
// a run's, each only while the file at its source is still the one the run renamed (device and
// inode). A cycle goes aside under UndoTempPath. The outcomes are in the order of entries.
std::vector<MoveOutcome> moveBack(const RunJournal& journal, const std::vector<size_t>& entries,
                                  std::vector<std::string>& sources, int workers) {
    std::vector<PlannedMove> moves(entries.size());
    for (size_t m = 0; m < moves.size(); ++m) {
        const JournalEntry& entry = journal.entries[entries[m]];
        moves[m].from = std::move(sources[m]);
        moves[m].to = entry.oldPath;
        moves[m].checkIdentity = true;
        moves[m].identityKnown = true;
        moves[m].device = entry.device;
        moves[m].inode = entry.inode;
    }
    const RunPlan plan(std::move(moves), [&journal, &entries](int move) {
        return UndoTempPath(journal, entries[static_cast<size_t>(move)]);
    });
    PlanExecutor executor(plan);
    executor.runAll(std::max(1, workers));
    std::vector<MoveOutcome> outcomes(entries.size());
    for (size_t m = 0; m < outcomes.size(); ++m)
        outcomes[m] = executor.outcome(static_cast<int>(m));
    return outcomes;
}

UndoState stateOf(const MoveOutcome& outcome) {
    switch (outcome.status) {
        case MoveStatus::Moved:
            return UndoState::Restored;
        case MoveStatus::NotSameFile:
            return UndoState::Changed;
        case MoveStatus::Blocked:
            // A move it waited for failed, so its old name is still held.
            return UndoState::NameTaken;
        case MoveStatus::Failed:
            return ClassifyRenameError(outcome.error) == RenameErrorClass::Exists
                       ? UndoState::NameTaken
                       : UndoState::Failed;
        case MoveStatus::NotRun:
            break;
    }
    return UndoState::Failed;
}

}  // namespace

std::string UndoTempPath(const RunJournal& journal, size_t index) {
    const std::string& old = journal.entries[index].oldPath;
    const size_t slash = old.rfind('/');
    char name[80];
    std::snprintf(name, sizeof name, ".qm-undo-%llx-%x-%zu",
                  static_cast<unsigned long long>(journal.timeSeconds), journal.timeNanos, index);
    return (slash == std::string::npos ? std::string() : old.substr(0, slash + 1)) + name;
}

void UndoJournalEntries(const RunJournal& journal, int workers, UndoReport& report,
                        const std::vector<size_t>* only) {
    const size_t count = only == nullptr ? journal.entries.size() : only->size();
    const size_t first = report.items.size();
    report.items.resize(first + count);
    std::vector<size_t> entries(count);
    std::vector<std::string> sources(count);
    for (size_t k = 0; k < count; ++k) {
        entries[k] = only == nullptr ? k : (*only)[k];
        const JournalEntry& entry = journal.entries[entries[k]];
        report.items[first + k].oldPath = entry.oldPath;
        report.items[first + k].newPath = entry.newPath;
        sources[k] = entry.newPath;
    }
    // First every file from its new name, where a finished run left it; the executor checks each
    // file just before moving it, so a file that stands elsewhere costs nothing extra here.
    const std::vector<MoveOutcome> outcomes = moveBack(journal, entries, sources, workers);
    // Then the rest: files a run or undo cut short left aside or never moved, and the moves that
    // waited on them.
    std::vector<size_t> again;  // items, counted from first
    std::vector<size_t> againEntries;
    std::vector<std::string> againSources;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = entries[k];
        const JournalEntry& entry = journal.entries[i];
        UndoItem& item = report.items[first + k];
        item.state = stateOf(outcomes[k]);
        item.error = outcomes[k].error;
        // Each file that did not move is looked for where a cut-short run or undo may have
        // left it; those found go again, planned anew without the ones that stand still (a
        // chain broken by a run cut short moves on from where its renamed part begins).
        std::string source;
        const MoveStatus status = outcomes[k].status;
        if (status == MoveStatus::Blocked || status == MoveStatus::NotSameFile) {
            std::string undoTemp = UndoTempPath(journal, i);
            if (holds(entry.newPath, entry))
                source = entry.newPath;
            else if (holds(entry.tempPath, entry))
                source = entry.tempPath;
            else if (holds(undoTemp, entry))
                source = std::move(undoTemp);
            else
                item.state =
                    holds(entry.oldPath, entry) ? UndoState::NotRenamed : UndoState::Changed;
        }
        if (!source.empty()) {
            again.push_back(k);
            againEntries.push_back(i);
            againSources.push_back(std::move(source));
        }
    }
    if (!again.empty()) {
        const std::vector<MoveOutcome> retried =
            moveBack(journal, againEntries, againSources, workers);
        for (size_t m = 0; m < again.size(); ++m) {
            UndoItem& item = report.items[first + again[m]];
            item.state = stateOf(retried[m]);
            item.error = retried[m].error;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        const UndoState state = report.items[first + k].state;
        if (state == UndoState::Restored)
            ++report.restored;
        else if (state != UndoState::NotRenamed)
            ++report.failed;
    }
}

RunSummary UndoSummaryOf(const UndoReport& report) {
    RunSummary summary;
    const int total = report.restored + report.failed;
    if (total == 1) {
        summary.mainText = report.restored == 1 ? L"文件已恢复原名" : L"文件无法恢复";
        return summary;
    }
    summary.mainText = L"文件总数：" + std::to_wstring(total) + L"个文件";
    summary.secondLine = std::to_wstring(report.restored) + L"个文件已恢复原名!";
    summary.thirdLine = std::to_wstring(report.failed) + L"个文件无法恢复!";
    return summary;
}

JournalError FindNewestUndoable(const JournalStore& store, JournalInfo& out) {
    for (JournalInfo& info : store.list()) {
        // A run another process is doing now: no older run is undone past it.
        if (info.running) {
            out = std::move(info);
            return JournalError::Busy;
        }
        if (info.error != JournalError::None) {
            out = std::move(info);
            return out.error;
        }
        const JournalStatus status = info.header.status;
        if (status == JournalStatus::Finished || status == JournalStatus::Undoing) {
            out = std::move(info);
            return JournalError::None;
        }
        // Runs already undone are passed over; a run still going (or cut short and waiting
        // for its repair) is not undone from here.
    }
    return JournalError::NotFound;
}

UndoReport UndoRun(JournalStore& store, const std::string& id, int workers) {
    UndoReport report;
    report.id = id;
    RunJournal journal;
    report.error = store.read(id, journal);
    if (report.error == JournalError::None && journal.status == JournalStatus::Undone)
        report.error = JournalError::NotFound;
    if (report.error == JournalError::None)
        report.error = store.setStatus(id, JournalStatus::Undoing, journal.renamedCount);
    if (report.error != JournalError::None)
        return report;
    UndoJournalEntries(journal, workers, report);
    store.setStatus(id, JournalStatus::Undone, journal.renamedCount);
    return report;
}

UndoReport UndoNewestRun(JournalStore& store, int workers) {
    JournalInfo info;
    const JournalError error = FindNewestUndoable(store, info);
    if (error != JournalError::None) {
        UndoReport report;
        report.error = error;
        report.id = info.id;
        return report;
    }
    return UndoRun(store, info.id, workers);
}

}  // namespace qm
