/*
 * Orders renames that depend on each other into groups and carries them out without replacing any
 * file. OrderMoves links each move to the move whose source is its target, then walks chains from
 * moves that can go at once and treats what remains as rings. ExecuteMoves spreads contiguous runs
 * of groups over threads, and runGroup performs each group in its order. Every move first checks
 * that a source still holds the recorded device and inode. For a ring, the first member is parked
 * under its temporary name until the others have moved.
 */
#include "engine/move_order.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/rename_no_replace.h"

namespace qm {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// lstat examines a symlink itself rather than its target. Any lstat failure counts as not holding
// the file.
bool holds(const std::string& path, const MoveTask& task) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && static_cast<uint64_t>(info.st_dev) == task.device &&
           static_cast<uint64_t>(info.st_ino) == task.inode;
}

// The path that now holds the task's file among its sources, or nullptr.
const std::string* findSource(const MoveTask& task) {
    // from is tried before otherSources, so a file that is back at its original path wins.
    if (holds(task.from, task))
        return &task.from;
    for (const std::string& other : task.otherSources) {
        if (holds(other, task))
            return &other;
    }
    return nullptr;
}

TaskOutcome renameChecked(const std::string& from, const std::string& to) {
    const int error = RenameNoReplace(from, to);
    if (error == 0)
        return {MoveResult::Moved, 0};
    // An occupied target is reported apart from other errors; errno is kept in both cases.
    if (ClassifyRenameError(error) == RenameErrorClass::Exists)
        return {MoveResult::TargetTaken, error};
    return {MoveResult::Failed, error};
}

TaskOutcome moveOne(const MoveTask& task) {
    const std::string* source = findSource(task);
    // With no source holding the file, the move is AtTarget when the target already holds it (for
    // example, after an interrupted run) and Changed otherwise.
    if (source == nullptr)
        return {holds(task.to, task) ? MoveResult::AtTarget : MoveResult::Changed, 0};
    return renameChecked(*source, task.to);
}

void runGroup(const std::vector<MoveTask>& tasks, const MoveGroup& group,
              std::vector<TaskOutcome>& outcomes, const std::function<void()>& afterEach) {
    size_t first = 0;
    const MoveTask* breaker = nullptr;
    bool breakerAside = false;
    if (group.cycle && !group.moves.empty()) {
        breaker = &tasks[group.moves[0]];
        first = 1;
        const std::string* source = findSource(*breaker);
        if (source == nullptr) {
            // An earlier, interrupted attempt may have left the file aside already.
            breakerAside = holds(breaker->temp, *breaker);
            if (!breakerAside)
                outcomes[group.moves[0]] = {
                    holds(breaker->to, *breaker) ? MoveResult::AtTarget : MoveResult::Changed, 0};
        } else {
            // If the breaker cannot go aside, its outcome is final here. The rest of the ring
            // still runs, and the no-replace rename makes the move onto the breaker's source end
            // as TargetTaken.
            const TaskOutcome aside = renameChecked(*source, breaker->temp);
            breakerAside = aside.result == MoveResult::Moved;
            if (!breakerAside)
                outcomes[group.moves[0]] = aside;
            if (afterEach)
                afterEach();
        }
    }
    for (size_t i = first; i < group.moves.size(); ++i) {
        outcomes[group.moves[i]] = moveOne(tasks[group.moves[i]]);
        if (afterEach)
            afterEach();
    }
    // The breaker is finished only after every other member has vacated its target.
    if (breaker != nullptr && breakerAside) {
        TaskOutcome done = renameChecked(breaker->temp, breaker->to);
        if (done.result != MoveResult::Moved) {
            // A temporary name never outlives the work: the file goes back where it was.
            RenameNoReplace(breaker->temp, breaker->from);
        }
        outcomes[group.moves[0]] = done;
        if (afterEach)
            afterEach();
    }
}

}  // namespace

std::vector<MoveGroup> OrderMoves(const std::vector<std::string_view>& from,
                                  const std::vector<std::string_view>& to) {
    const auto count = static_cast<uint32_t>(from.size());
    std::unordered_map<std::string_view, uint32_t> bySource;
    bySource.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        bySource.try_emplace(from[i], i);
    // waitsFor[i]: the move whose source is i's target; waiter[j]: the move waiting for j.
    std::vector<uint32_t> waitsFor(count, kNone);
    std::vector<uint32_t> waiter(count, kNone);
    for (uint32_t i = 0; i < count; ++i) {
        const auto it = bySource.find(to[i]);
        // A move is left unlinked when its target is no move's source, when it moves onto itself,
        // or when that source already has a waiter (a repeated target).
        if (it == bySource.end() || it->second == i || waiter[it->second] != kNone)
            continue;
        waitsFor[i] = it->second;
        waiter[it->second] = i;
    }
    std::vector<MoveGroup> groups;
    std::vector<bool> placed(count, false);
    auto walk = [&](uint32_t start, MoveGroup& group) {
        for (uint32_t at = start; at != kNone && !placed[at]; at = waiter[at]) {
            placed[at] = true;
            group.moves.push_back(at);
        }
    };
    // Chains start at a move whose target no other move leaves.
    for (uint32_t i = 0; i < count; ++i) {
        // Example: from {a,b}, to {b,c}. Move 0 waits for move 1, so the chain starts at 1 and
        // runs 1 then 0: b→c, then a→b.
        if (waitsFor[i] == kNone && !placed[i]) {
            groups.emplace_back();
            walk(i, groups.back());
        }
    }
    // Whatever is left lies on rings.
    for (uint32_t i = 0; i < count; ++i) {
        if (placed[i])
            continue;
        groups.emplace_back();
        MoveGroup& group = groups.back();
        walk(i, group);
        // A swap from {a,b} to {b,a} has no chain start. The walk from 0 gives {0,1}, and since
        // waiter[1] == 0 the group is marked as a cycle.
        group.cycle = group.moves.size() > 1 && waiter[group.moves.back()] == i;
    }
    return groups;
}

void ExecuteMoves(const std::vector<MoveTask>& tasks, const std::vector<MoveGroup>& groups,
                  int workers, std::vector<TaskOutcome>& outcomes,
                  const std::function<void()>& afterEach) {
    // Moves never reached keep Pending.
    outcomes.assign(tasks.size(), TaskOutcome{});
    // The thread count lies between 1 and the number of groups, and is 1 when there are none.
    const size_t threads = std::max<size_t>(
        1, std::min(groups.size(), static_cast<size_t>(workers < 1 ? 1 : workers)));
    auto slice = [&](size_t index) {
        // Contiguous slices keep each thread in one region of a folder.
        const size_t first = groups.size() * index / threads;
        const size_t last = groups.size() * (index + 1) / threads;
        for (size_t g = first; g < last; ++g)
            runGroup(tasks, groups[g], outcomes, afterEach);
    };
    std::vector<std::thread> pool;
    size_t started = 1;
    for (; started < threads; ++started) {
        try {
            pool.emplace_back(slice, started);
        } catch (const std::system_error&) {
            break;  // no more threads: this one takes the remaining slices
        }
    }
    slice(0);
    // Slices whose thread could not be started run here, on the calling thread, after slice 0.
    for (size_t i = started; i < threads; ++i)
        slice(i);
    for (std::thread& thread : pool)
        thread.join();
}

}  // namespace qm
