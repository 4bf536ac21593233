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

// Where the file of entry index stands now, if anywhere but its old name: under its new name,
// or aside under the temporary name of a run or an undo that was cut short.
const std::string* sourceOf(const RunJournal& journal, size_t index, const std::string& undoTemp) {
    const JournalEntry& entry = journal.entries[index];
    for (const std::string* path : {&entry.newPath, &entry.tempPath, &undoTemp}) {
        if (holds(*path, entry))
            return path;
    }
    return nullptr;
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
    // The moves back, planned and carried out as a run's: each goes from where its file stands
    // to its old name, only while that is still the file the run renamed (device and inode).
    std::vector<PlannedMove> moves;
    std::vector<size_t> itemOf;   // per move: its item, counted from first
    std::vector<size_t> entryOf;  // per move: its journal entry
    moves.reserve(count);
    itemOf.reserve(count);
    entryOf.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = only == nullptr ? k : (*only)[k];
        const JournalEntry& entry = journal.entries[i];
        UndoItem& item = report.items[first + k];
        item.oldPath = entry.oldPath;
        item.newPath = entry.newPath;
        const std::string undoTemp = UndoTempPath(journal, i);
        const std::string* source = sourceOf(journal, i, undoTemp);
        if (source == nullptr) {
            item.state = holds(entry.oldPath, entry) ? UndoState::NotRenamed : UndoState::Changed;
            continue;
        }
        PlannedMove move;
        move.from = *source;
        move.to = entry.oldPath;
        move.checkIdentity = true;
        move.device = entry.device;
        move.inode = entry.inode;
        moves.push_back(std::move(move));
        itemOf.push_back(k);
        entryOf.push_back(i);
    }
    const RunPlan plan(std::move(moves), [&journal, &entryOf](int move) {
        return UndoTempPath(journal, entryOf[static_cast<size_t>(move)]);
    });
    PlanExecutor executor(plan);
    executor.runAll(std::max(1, workers));
    for (size_t m = 0; m < itemOf.size(); ++m) {
        const MoveOutcome& outcome = executor.outcome(static_cast<int>(m));
        UndoItem& item = report.items[first + itemOf[m]];
        item.state = stateOf(outcome);
        item.error = outcome.error;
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
