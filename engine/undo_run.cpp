#include "engine/undo_run.h"

#include <cstdio>

namespace qm {

namespace {

UndoState stateOf(MoveResult result) {
    switch (result) {
        case MoveResult::Moved:
            return UndoState::Restored;
        case MoveResult::AtTarget:
            return UndoState::NotRenamed;
        case MoveResult::Changed:
            return UndoState::Changed;
        case MoveResult::TargetTaken:
            return UndoState::NameTaken;
        case MoveResult::Pending:
        case MoveResult::Failed:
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
    std::vector<size_t> all;
    if (only == nullptr) {
        all.resize(journal.entries.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        only = &all;
    }
    const size_t count = only->size();
    std::vector<MoveTask> tasks(count);
    std::vector<std::string_view> from(count);
    std::vector<std::string_view> to(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (*only)[k];
        const JournalEntry& entry = journal.entries[i];
        MoveTask& task = tasks[k];
        task.from = entry.newPath;
        task.to = entry.oldPath;
        // A run or an undo cut short may have left the file under a temporary name.
        if (!entry.tempPath.empty())
            task.otherSources.push_back(entry.tempPath);
        task.temp = UndoTempPath(journal, i);
        task.device = entry.device;
        task.inode = entry.inode;
        from[k] = entry.newPath;
        to[k] = entry.oldPath;
    }
    std::vector<TaskOutcome> outcomes;
    ExecuteMoves(tasks, OrderMoves(from, to), workers, outcomes);
    const size_t first = report.items.size();
    report.items.resize(first + count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (*only)[k];
        UndoItem& item = report.items[first + k];
        item.oldPath = journal.entries[i].oldPath;
        item.newPath = journal.entries[i].newPath;
        item.state = stateOf(outcomes[k].result);
        item.error = outcomes[k].error;
        if (item.state == UndoState::Restored)
            ++report.restored;
        else if (item.state != UndoState::NotRenamed)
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
