#include "engine/plan_executor.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/threads.h"

namespace qm {

namespace {

// Whether the file at the move's source is still the one the move was made for.
bool stillTheSameFile(const PlannedMove* move, const std::string& path) {
    if (move == nullptr)
        return true;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == move->device &&
           static_cast<uint64_t>(st.st_ino) == move->inode;
}

}  // namespace

PlanExecutor::PlanExecutor(const RunPlan& plan)
    : m_plan(plan), m_outcomes(static_cast<size_t>(plan.moveCount())) {}

void PlanExecutor::report(int move, MoveOutcome outcome, IMoveObserver* observer) {
    m_outcomes[static_cast<size_t>(move)] = outcome;
    if (observer != nullptr)
        observer->onMoveDone(move, outcome);
}

void PlanExecutor::work(IMoveObserver* observer) {
    // Each worker keeps the folder of its last rename open for the next, and the room of its
    // paths.
    Worker worker;
    const bool staged = m_plan.stageCount() > 1;
    for (;;) {
        const int unit = m_nextUnit.fetch_add(1, std::memory_order_relaxed);
        if (unit >= m_plan.unitCount())
            return;
        if (staged) {
            // The units of earlier stages were all taken before this one, by workers that
            // finish them without waiting for anything: the wait ends.
            const int before = m_plan.stageStartOf(unit);
            for (int done = m_unitsDone.load(std::memory_order_acquire); done < before;
                 done = m_unitsDone.load(std::memory_order_acquire))
                m_unitsDone.wait(done, std::memory_order_acquire);
        }
        if (cancelled()) {
            for (const PlanStep& step : m_plan.unit(unit))
                if (step.kind != StepKind::FromTemporary)
                    report(step.move, {MoveStatus::Failed, ECANCELED}, observer);
        } else {
            runUnit(m_plan.unit(unit), observer, worker);
        }
        if (staged) {
            m_unitsDone.fetch_add(1, std::memory_order_release);
            m_unitsDone.notify_all();
        }
    }
}

void PlanExecutor::runAll(int workers, IMoveObserver* observer) {
    // Every worker takes units until none is left, so a worker refused its thread adds nothing.
    RunInParts(workers, [this, observer](int) { work(observer); });
}

void PlanExecutor::runUnit(std::span<const PlanStep> steps, IMoveObserver* observer,
                           Worker& worker) {
    const bool cycle = !steps.empty() && steps.front().kind == StepKind::ToTemporary;
    std::string& from = worker.from;
    std::string& to = worker.to;
    size_t done = 0;  // steps that succeeded, in order
    MoveOutcome failure;
    for (; done < steps.size(); ++done) {
        const PlanStep& step = steps[done];
        if (step.kind == StepKind::Refused) {
            failure = {MoveStatus::Failed, EEXIST};
            break;
        }
        // A chain stops between two steps when the run is cancelled (its moves so far are
        // final); a cycle is closed, since stopping half way would only mean undoing it.
        if (!cycle && done > 0 && cancelled()) {
            failure = {MoveStatus::Failed, ECANCELED};
            break;
        }
        if (step.kind == StepKind::FromTemporary)
            from = m_plan.temporaryOf(step.move);
        else
            m_plan.fromPath(step.move, from);
        if (step.kind == StepKind::ToTemporary)
            to = m_plan.temporaryOf(step.move);
        else
            m_plan.toPath(step.move, to);
        if (step.kind != StepKind::FromTemporary &&
            !stillTheSameFile(m_plan.identityChecked(step.move), from)) {
            failure = {MoveStatus::NotSameFile, 0};
            break;
        }
        const int error = worker.renamer.rename(from, to);
        if (error != 0) {
            failure = {MoveStatus::Failed, error};
            break;
        }
        if (observer != nullptr)
            observer->onRenamed(step.move);
        // A chain's moves are final at once; a cycle's only when the cycle is closed.
        if (!cycle)
            report(step.move, {MoveStatus::Moved, 0}, observer);
    }
    if (done == steps.size()) {
        if (cycle) {
            for (const PlanStep& step : steps.first(steps.size() - 1))
                report(step.move, {MoveStatus::Moved, 0}, observer);
        }
        return;
    }
    const int failedMove = steps[done].move;
    if (!cycle) {
        report(failedMove, failure, observer);
        const bool stopped = failure.status == MoveStatus::Failed && failure.error == ECANCELED;
        for (size_t k = done + 1; k < steps.size(); ++k)
            report(steps[k].move, stopped ? failure : MoveOutcome{MoveStatus::Blocked, 0},
                   observer);
        return;
    }
    // A cycle that fails is undone in reverse: each member that moved goes back to its own
    // path, which is free (the member after it failed or went back already); then the first
    // member leaves its temporary path for its own.
    const int first = steps.front().move;
    for (size_t k = done; k-- > 1;) {
        m_plan.toPath(steps[k].move, from);
        m_plan.fromPath(steps[k].move, to);
        const int error = worker.renamer.rename(from, to);
        report(steps[k].move,
               error != 0 ? MoveOutcome{MoveStatus::Failed, error}
                          : MoveOutcome{MoveStatus::Blocked, 0},
               observer);
    }
    MoveOutcome firstOutcome = failedMove == first ? failure : MoveOutcome{MoveStatus::Blocked, 0};
    if (done > 0) {
        m_plan.fromPath(first, to);
        const int error = worker.renamer.rename(m_plan.temporaryOf(first), to);
        if (error != 0)
            firstOutcome = {MoveStatus::Failed, error};
    }
    report(first, firstOutcome, observer);
    if (failedMove != first)
        report(failedMove, failure, observer);
    for (size_t k = done + 1; k + 1 < steps.size(); ++k)
        report(steps[k].move, {MoveStatus::Blocked, 0}, observer);
}

}  // namespace qm
