#include "engine/rename_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "engine/adapter_file_list.h"
#include "engine/list_interfaces.h"
#include "engine/rename_status.h"
#include "engine/run_gate.h"
#include "engine/target_path.h"
#include "platform/threads.h"

namespace qm {

// The part of one worker: writes each finished entry and counts its own results.
class RenameRun::Worker : public IMoveObserver {
public:
    explicit Worker(RenameRun& run) : m_run(run) {}

    void onMoveDone(int move, const MoveOutcome& outcome) override {
        const auto m = static_cast<size_t>(move);
        const int index = m_run.m_entryOfMove[m];
        const MoveInFolder& planned = m_run.m_plan.move(move);
        // The source path is needed only to tell why a move failed.
        if (outcome.status != MoveStatus::Moved)
            m_run.m_plan.fromPath(move, m_source);
        FileListData& data = m_run.m_list.m_data;
        // The entry's folder and its record stay as they are while the run goes on.
        const FileSystemKind& kind =
            data.folders[data.entries[static_cast<size_t>(index)].folder].kind;
        const EntryState state = StateOfMove(outcome, kind, m_source);
        {
            std::lock_guard<std::mutex> guard(m_run.m_list.guardOf(index));
            FileEntry& entry = data.entries[static_cast<size_t>(index)];
            if (state == EntryState::Renamed) {
                // The name as the file system now holds it, written into the run's names
                // before the first rename.
                data.renameTo(entry, m_run.m_nameOfMove[m], planned.to());
            }
            entry.state = state;
        }
        if (state == EntryState::Renamed)
            ++renamed;
        else
            ++failed;
        const int finished = m_run.m_finished.fetch_add(1, std::memory_order_relaxed) + 1;
        if (m_run.m_afterEntry)
            m_run.m_afterEntry(finished);
    }

    // Tests may hold (and kill) a child process here; a no-op otherwise.
    void onRenamed(int) override { AfterRunRename(); }

    int renamed = 0;
    int failed = 0;

private:
    RenameRun& m_run;
    std::string m_source;
};

RenameRun::RenameRun(CAdapterFileList& list) : m_list(list) {
    FileListData& data = list.m_data;
    std::vector<FileEntry>& entries = data.entries;
    // The plan views the entries' names: none may still lie in the names of an earlier run,
    // which this run's names replace.
    if (std::any_of(entries.begin(), entries.end(), [](const FileEntry& entry) {
            return (entry.flags & FileEntry::kNameOfRun) != 0;
        }))
        data.settleNames();
    m_total = static_cast<int>(entries.size());
    m_entryOfMove.reserve(entries.size());
    // First what the run needs of the check: which entries move. Their file systems' kinds stay
    // in their folders' records.
    for (size_t i = 0; i < entries.size(); ++i) {
        FileEntry& entry = entries[i];
        if (entry.state == EntryState::Unchanged) {
            // Left alone, but still there: a file that went away is reported as before.
            struct stat st {};
            const std::string path = data.pathOf(entry);
            if (path.find('\0') == std::string::npos && lstat(path.c_str(), &st) == 0) {
                ++m_presetRenamed;
            } else {
                entry.state = EntryState::Modified;
                ++m_presetFailed;
            }
            continue;
        }
        if (entry.state != EntryState::Pending) {
            // A conflict (or a state the check left alone): the file stays where it is.
            entry.state = FailureOfConflict(IsConflict(entry.state) ? entry.state
                                                                    : EntryState::ConflictExists);
            ++m_presetFailed;
            continue;
        }
        m_entryOfMove.push_back(static_cast<int>(i));
    }
    // That is all the run needs of the check, whose listings go stale as the run moves files:
    // they are dropped, so that the next check reads the folders again.
    list.m_conflicts.release();

    // The new names go to the list's run names now, before any worker starts, so that a
    // worker only points its entry at one; the plan views them there once all are written.
    data.runNames.clear();
    m_nameOfMove.reserve(m_entryOfMove.size() + 1);
    std::string target;
    size_t kept = 0;  // moves so far; entries whose paths name no file drop out
    for (size_t m = 0; m < m_entryOfMove.size(); ++m) {
        FileEntry& entry = entries[static_cast<size_t>(m_entryOfMove[m])];
        const FileSystemKind& kind = data.folders[entry.folder].kind;
        BuildTargetName(NamesOf(data, entry), kind, target);
        // A path handed over as text that no file name can hold (its characters became NUL
        // bytes) names no file: nothing is renamed in its place.
        const auto holdsNul = [](std::string_view bytes) {
            return bytes.find('\0') != std::string_view::npos;
        };
        if (holdsNul(data.folderPathOf(entry)) || holdsNul(data.nameOf(entry)) ||
            holdsNul(target)) {
            entry.state = EntryState::IllegalName;
            ++m_presetFailed;
            continue;
        }
        entry.state = EntryState::Renaming;
        m_nameOfMove.push_back(static_cast<uint32_t>(data.runNames.size()));
        data.runNames.append(target);
        m_entryOfMove[kept] = m_entryOfMove[m];
        ++kept;
    }
    m_entryOfMove.resize(kept);
    m_finished = m_presetRenamed + m_presetFailed;
    std::vector<MoveInFolder> moves;
    moves.reserve(kept);
    const std::string_view runNames = data.runNames;
    for (size_t m = 0; m < kept; ++m) {
        const FileEntry& entry = entries[static_cast<size_t>(m_entryOfMove[m])];
        const size_t end = m + 1 < kept ? m_nameOfMove[m + 1] : runNames.size();
        moves.push_back({data.folderPathOf(entry), data.nameOf(entry),
                         runNames.substr(m_nameOfMove[m], end - m_nameOfMove[m]),
                         data.folders[entry.folder].kind.caseInsensitive});
    }
    m_plan.build(std::move(moves));
    m_executor.emplace(m_plan);
}

void RenameRun::moveFolderRecords() {
    FileListData& data = m_list.m_data;
    std::string from;
    std::string to;
    // In the plan's order, deepest first: a folder inside a renamed folder is followed before
    // its parent's records move.
    std::vector<std::pair<std::string, std::string>> moves;
    for (int unit = 0; unit < m_plan.unitCount(); ++unit) {
        for (const PlanStep& step : m_plan.unit(unit)) {
            const auto entry = static_cast<size_t>(m_entryOfMove[static_cast<size_t>(step.move)]);
            if (step.kind == StepKind::FromTemporary ||
                (data.entries[entry].flags & FileEntry::kFolder) == 0 ||
                m_executor->outcome(step.move).status != MoveStatus::Moved)
                continue;
            m_plan.fromPath(step.move, from);
            m_plan.toPath(step.move, to);
            moves.emplace_back(from, to);
        }
    }
    data.moveFolders(moves);
}

void RenameRun::start(int workers, const BeforeFirstRename& beforeFirstRename,
                      AfterEntry afterEntry, WorkerStart workerStart) {
    m_afterEntry = std::move(afterEntry);
    m_workerStart = std::move(workerStart);
    if (beforeFirstRename && !beforeFirstRename(m_plan))
        m_cancelled = true;
    for (int i = 0; i < workers; ++i) {
        // Without a thread of its own, a worker runs here and its report is handled at once.
        if (!StartDetachedThread([this] { work(); }))
            work();
    }
}

void RenameRun::work() {
    // Tests hold a run here until they open the gate; a no-op otherwise.
    WaitAtRunGate();
    if (m_workerStart)
        m_workerStart();
    Worker worker(*this);
    if (m_cancelled) {
        // Each move once, spread over the workers by the executor's own counter.
        for (int unit; (unit = m_cancelNext.fetch_add(1)) < m_plan.unitCount();)
            for (const PlanStep& step : m_plan.unit(unit))
                if (step.kind != StepKind::FromTemporary)
                    worker.onMoveDone(step.move, {MoveStatus::Failed, ECANCELED});
    } else {
        m_executor->work(&worker);
    }
    // The host's handling may end the run and let the list go; nothing here touches the run
    // after the report.
    if (IFileListHost* host = m_list.host())
        host->SendRenameSliceDone(worker.renamed, worker.failed);
}

}  // namespace qm
