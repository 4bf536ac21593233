#include "engine/rename_run.h"

#include <sys/stat.h>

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
        const PlannedMove& planned = m_run.m_plan.moves()[m];
        const EntryState state = StateOfMove(outcome, m_run.m_kindOfMove[m], planned.from);
        {
            std::lock_guard<std::mutex> guard(m_run.m_list.guardOf(index));
            FileListData& data = m_run.m_list.m_data;
            FileEntry& entry = data.entries[static_cast<size_t>(index)];
            if (state == EntryState::Renamed) {
                // The name as the file system now holds it, written into the run's names
                // before the first rename.
                const uint32_t start = m_run.m_nameOfMove[m];
                const size_t length = planned.to.size() - data.folderPathOf(entry).size();
                data.renameTo(entry, start, std::string_view(data.runNames).substr(start, length));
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
};

RenameRun::RenameRun(CAdapterFileList& list) : m_list(list) {
    FileListData& data = list.m_data;
    std::vector<FileEntry>& entries = data.entries;
    m_total = static_cast<int>(entries.size());
    const ConflictCheck& check = list.m_conflicts;
    m_entryOfMove.reserve(entries.size());
    m_kindOfMove.reserve(entries.size());
    // First what the run needs of the check: which entries move, their file systems' kinds and
    // the identities their folders' listings gave. The check is then dropped, before the
    // moves are built, so that they take its memory rather than fresh pages.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool known = false;
    };
    std::vector<Identity> identities;
    identities.reserve(entries.size());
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
        Identity& identity = identities.emplace_back();
        identity.known = check.listedIdentity(i, identity.device, identity.inode);
        m_entryOfMove.push_back(static_cast<int>(i));
        m_kindOfMove.push_back(check.kindOf(i));
    }
    // That is all the run needs of the check, whose listings go stale as the run moves files:
    // they are dropped, so that the next check reads the folders again.
    list.m_conflicts.release();

    std::vector<PlannedMove> moves;
    moves.reserve(m_entryOfMove.size());
    m_nameOfMove.reserve(m_entryOfMove.size());
    // The new names go to the list's run names now, before any worker starts, so that a
    // worker only points its entry at one.
    data.runNames.clear();
    std::string target;
    size_t kept = 0;  // moves so far; entries whose paths name no file drop out
    for (size_t m = 0; m < m_entryOfMove.size(); ++m) {
        FileEntry& entry = entries[static_cast<size_t>(m_entryOfMove[m])];
        const std::string& folder = data.folderPathOf(entry);
        BuildTargetName(NamesOf(data, entry), m_kindOfMove[m], target);
        PlannedMove move;
        move.from.reserve(folder.size() + entry.nameLength);
        move.from.append(folder).append(data.nameOf(entry));
        move.to.reserve(folder.size() + target.size() + 8);
        move.to.append(folder).append(target);
        // A path handed over as text that no file name can hold (its characters became NUL
        // bytes) names no file: nothing is renamed in its place.
        if (move.from.find('\0') != std::string::npos || move.to.find('\0') != std::string::npos) {
            entry.state = EntryState::IllegalName;
            ++m_presetFailed;
            continue;
        }
        move.caseInsensitive = m_kindOfMove[m].caseInsensitive;
        move.identityKnown = identities[m].known;
        move.device = identities[m].device;
        move.inode = identities[m].inode;
        entry.state = EntryState::Renaming;
        moves.push_back(std::move(move));
        m_nameOfMove.push_back(static_cast<uint32_t>(data.runNames.size()));
        data.runNames.append(target);
        m_entryOfMove[kept] = m_entryOfMove[m];
        m_kindOfMove[kept] = m_kindOfMove[m];
        ++kept;
    }
    m_entryOfMove.resize(kept);
    m_kindOfMove.resize(kept);
    m_finished = m_presetRenamed + m_presetFailed;
    m_plan.build(std::move(moves));
    m_executor.emplace(m_plan);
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
