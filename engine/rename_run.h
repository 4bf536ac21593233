#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "engine/plan_executor.h"
#include "engine/run_plan.h"
#include "platform/file_system_kind.h"

namespace qm {

class CAdapterFileList;
class IFileListHost;

// One rename run of a CAdapterFileList: the plan made from the entries (after the conflict
// check of the same moment), the executor, and the workers that carry it out. Each worker
// writes the states of the entries it moves under the entries' guards and reports its counts
// through IFileListHost::SendRenameSliceDone, after which it touches nothing.
class RenameRun {
public:
    // Called once the plan is made and before the first rename, on the thread that prepares
    // the run. Returning false cancels every move (they end Failed); nothing is renamed.
    using BeforeFirstRename = std::function<bool(const RunPlan&)>;
    // A test seam: called on a worker after each entry it has finished, with the number of
    // entries finished so far.
    using AfterEntry = std::function<void(int finished)>;
    // A test seam: called at the start of each worker, before its first rename, so that a
    // test can hold the run.
    using WorkerStart = std::function<void()>;

    // Prepares the run of list, whose conflict check has just run (the host is not busy yet):
    // every entry gets its starting state (conflicts their failure, unchanged ones stay,
    // the rest Renaming), and the plan is made.
    explicit RenameRun(CAdapterFileList& list);

    // Counts of the entries settled before any worker starts (conflicts, unchanged).
    int presetRenamed() const { return m_presetRenamed; }
    int presetFailed() const { return m_presetFailed; }
    int total() const { return m_total; }
    // Entries finished so far, presets included. Any thread.
    int finished() const { return m_finished.load(std::memory_order_relaxed); }
    const RunPlan& plan() const { return m_plan; }
    // After the run: points the list's folder records inside each folder entry the run renamed
    // at its new path (main thread, every worker gone).
    void moveFolderRecords();

    // Calls the hook, then starts workers detached workers (one runs on this thread when no
    // thread can be had). The host's busy flag is set already and its tally expects that many
    // reports.
    void start(int workers, const BeforeFirstRename& beforeFirstRename, AfterEntry afterEntry,
               WorkerStart workerStart);

    // See PlanExecutor::setCancelFlag; before start.
    void setCancelFlag(const std::atomic<bool>* flag) { m_executor->setCancelFlag(flag); }

private:
    class Worker;
    void work();

    CAdapterFileList& m_list;
    RunPlan m_plan;
    std::optional<PlanExecutor> m_executor;
    std::vector<int> m_entryOfMove;
    std::vector<uint32_t> m_nameOfMove;  // where each move's new name is in the run names
    bool m_cancelled = false;
    std::atomic<int> m_cancelNext{0};
    int m_presetRenamed = 0;
    int m_presetFailed = 0;
    int m_total = 0;
    std::atomic<int> m_finished{0};
    AfterEntry m_afterEntry;
    WorkerStart m_workerStart;
};

}  // namespace qm
