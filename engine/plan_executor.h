#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_plan.h"
#include "platform/rename_no_replace.h"

namespace qm {

enum class MoveStatus : uint8_t {
    NotRun,       // the plan has not reached it (only before the run ends)
    Moved,        // the file now stands under its target
    Failed,       // the rename failed; MoveOutcome::error holds the errno value
    Blocked,      // a move it waited for failed (or its cycle was undone): left in place
    NotSameFile,  // another file stands at the source now: left alone
};

struct MoveOutcome {
    MoveStatus status = MoveStatus::NotRun;
    int error = 0;  // errno of a failed rename
};

// Told about each move as its outcome becomes final, on the thread of the worker that made it.
class IMoveObserver {
public:
    virtual ~IMoveObserver() = default;
    virtual void onMoveDone(int move, const MoveOutcome& outcome) = 0;
    // After each rename a unit makes on its way, a cycle's step aside included (a move's outcome
    // may not be final yet). For callers that follow the run rename by rename.
    virtual void onRenamed(int /*move*/) {}
};

// Carries out a RunPlan with renames that never replace. Any number of threads call work()
// at once; each takes whole units until none is left. Within a unit:
// - a chain stops at its first failure, and every later move of it is Blocked (its target is
//   still taken);
// - a cycle that fails half way is undone: the members that moved go back, the member at its
//   temporary path returns to its own path, and all are Blocked but the one that failed. So
//   no temporary path outlives the run unless a move back fails too (then that member is
//   Failed with the error, and the plan's temporaries() tell where it is).
// Outcomes are final when every worker has returned.
class PlanExecutor {
public:
    explicit PlanExecutor(const RunPlan& plan);

    void work(IMoveObserver* observer);

    // Once *flag is set, no unit (nor a chain's next step) is started: the renames under way
    // finish, every move not begun ends Failed with ECANCELED. Set before the workers start.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }

    // Runs the whole plan on workers threads (the calling one among them) and returns when it
    // is done. For callers without a host of their own (undo, the command line, tests).
    void runAll(int workers, IMoveObserver* observer = nullptr);

    const RunPlan& plan() const { return m_plan; }
    const MoveOutcome& outcome(int move) const { return m_outcomes[static_cast<size_t>(move)]; }

private:
    // What a worker keeps from one unit to the next.
    struct Worker {
        FolderRenamer renamer;
        std::string from;
        std::string to;
    };
    void runUnit(std::span<const PlanStep> steps, IMoveObserver* observer, Worker& worker);
    void report(int move, MoveOutcome outcome, IMoveObserver* observer);

    bool cancelled() const {
        return m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed);
    }

    const RunPlan& m_plan;
    std::vector<MoveOutcome> m_outcomes;  // each written by the one worker that runs its unit
    std::atomic<int> m_nextUnit{0};
    std::atomic<int> m_unitsDone{0};  // counted only in a plan of several stages
    const std::atomic<bool>* m_cancel = nullptr;
};

}  // namespace qm
