#include "engine/journaled_run.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/threads.h"

namespace qm {

void StampRunJournal(RunJournal& journal) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    journal.timeSeconds = now.tv_sec;
    journal.timeNanos = static_cast<uint32_t>(now.tv_nsec);
    journal.status = JournalStatus::Running;
    journal.renamedCount = 0;
    journal.folder.clear();
    if (!journal.entries.empty()) {
        const std::string& first = journal.entries.front().oldPath;
        const size_t slash = first.rfind('/');
        if (slash != std::string::npos)
            journal.folder = first.substr(0, slash == 0 ? 1 : slash);
    }
}

std::string RunTempPath(const RunJournal& journal, const std::string& target, size_t index) {
    const size_t slash = target.rfind('/');
    char name[80];
    std::snprintf(name, sizeof name, ".qm-cycle-%llx-%x-%zu",
                  static_cast<unsigned long long>(journal.timeSeconds), journal.timeNanos, index);
    return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

namespace {

struct SourceId {
    bool found = false;
    uint64_t device = 0;
    uint64_t inode = 0;
};

void readSourceIds(const std::vector<PlannedMove>& moves, size_t begin, size_t end,
                   std::vector<SourceId>& ids) {
    for (size_t i = begin; i < end; ++i) {
        struct stat info {};
        if (moves[i].from == moves[i].to || lstat(moves[i].from.c_str(), &info) != 0)
            continue;
        ids[i] = {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    }
}

}  // namespace

std::vector<JournalEntry> JournalEntriesOf(const RunPlan& plan) {
    const std::vector<PlannedMove>& moves = plan.moves();
    // One system call per file, all before the first rename: a large run spreads them over
    // threads (each writes its own range of ids).
    std::vector<SourceId> ids(moves.size());
    constexpr size_t kPerThread = 8192;
    const size_t threads = std::clamp<size_t>(moves.size() / kPerThread, 1,
                                              static_cast<size_t>(HardwareConcurrency()));
    std::vector<std::thread> helpers;
    const size_t share = (moves.size() + threads - 1) / threads;
    for (size_t t = 1; t < threads; ++t) {
        const size_t begin = std::min(moves.size(), t * share);
        const size_t end = std::min(moves.size(), begin + share);
        helpers.emplace_back([&moves, &ids, begin, end] { readSourceIds(moves, begin, end, ids); });
    }
    readSourceIds(moves, 0, std::min(moves.size(), share), ids);
    for (std::thread& helper : helpers)
        helper.join();

    std::vector<JournalEntry> entries;
    entries.reserve(moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        if (!ids[i].found)
            continue;
        JournalEntry entry;
        entry.oldPath = moves[i].from;
        entry.newPath = moves[i].to;
        entry.device = ids[i].device;
        entry.inode = ids[i].inode;
        entry.tempPath = plan.temporaryOf(static_cast<int>(i));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::function<bool(const RunPlan&)> JournalHookOf(RunJournalWriter* writer) {
    return [writer](const RunPlan& plan) {
        if (writer != nullptr)
            writer->BeforeFirstRename(JournalEntriesOf(plan));
        return true;
    };
}

void RunJournalWriter::BeforeFirstRename(std::vector<JournalEntry>&& planned) {
    m_id.clear();
    RunJournal journal;
    journal.entries = std::move(planned);
    StampRunJournal(journal);
    m_lastError = journal.entries.empty() ? JournalError::None : m_store.write(journal, m_id);
}

void RunJournalWriter::RunFinished(int renamed) {
    if (m_id.empty())
        return;
    m_lastError = m_store.setStatus(m_id, JournalStatus::Finished, static_cast<uint32_t>(renamed));
    m_id.clear();
}

JournaledRunResult RunJournaledRenames(
    JournalStore& store, const std::vector<std::pair<std::string, std::string>>& renames,
    int workers, const std::function<void()>& afterEach) {
    JournaledRunResult result;
    result.outcomes.assign(renames.size(), TaskOutcome{MoveResult::Changed, 0});
    // Only sources that exist take part; their positions in renames are kept.
    std::vector<size_t> positions;
    RunJournal journal;
    for (size_t i = 0; i < renames.size(); ++i) {
        struct stat info {};
        if (lstat(renames[i].first.c_str(), &info) != 0)
            continue;
        positions.push_back(i);
        journal.entries.push_back(JournalEntry{static_cast<uint64_t>(info.st_dev),
                                               static_cast<uint64_t>(info.st_ino),
                                               renames[i].first,
                                               renames[i].second,
                                               {}});
    }
    StampRunJournal(journal);
    std::vector<std::string_view> from, to;
    for (const JournalEntry& entry : journal.entries) {
        from.push_back(entry.oldPath);
        to.push_back(entry.newPath);
    }
    const std::vector<MoveGroup> groups = OrderMoves(from, to);
    for (const MoveGroup& group : groups) {
        if (group.cycle) {
            JournalEntry& breaker = journal.entries[group.moves[0]];
            breaker.tempPath = RunTempPath(journal, breaker.newPath, group.moves[0]);
        }
    }
    result.error = store.write(journal, result.id);
    if (result.error != JournalError::None)
        return result;

    std::vector<MoveTask> tasks(journal.entries.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        tasks[i] =
            MoveTask{entry.oldPath, entry.newPath, {}, entry.tempPath, entry.device, entry.inode};
    }
    std::vector<TaskOutcome> outcomes;
    ExecuteMoves(tasks, groups, workers, outcomes, afterEach);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        result.outcomes[positions[i]] = outcomes[i];
        if (outcomes[i].result == MoveResult::Moved)
            ++result.renamed;
    }
    store.setStatus(result.id, JournalStatus::Finished, static_cast<uint32_t>(result.renamed));
    return result;
}

}  // namespace qm
