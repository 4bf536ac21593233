#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Renames that depend on each other, ordered and carried out without ever replacing a file:
// a move whose target is the source of another move waits until that one has gone, and a ring
// of such moves (a swap, a rotation) sends one member aside to a temporary name first. Undo and
// repair move files back through this; each move can be checked first against the device and
// inode the journal recorded, so that only the very file that was renamed is moved.
namespace qm {

// Moves run one after another within a group; groups are independent of each other. In a
// cycle, the first move goes to its temporary name before the others and from there to its
// target after them.
struct MoveGroup {
    std::vector<uint32_t> moves;
    bool cycle = false;
};

// Orders moves given by their sources and targets (paths compared as bytes). Each source and
// each target should appear once; a repeated one only loses its place in the order, and the
// no-replace rename keeps it harmless.
std::vector<MoveGroup> OrderMoves(const std::vector<std::string_view>& from,
                                  const std::vector<std::string_view>& to);

struct MoveTask {
    std::string from;
    std::string to;
    // Other places the file may stand instead of from (the temporary names of an interrupted
    // run or undo); tried in turn when from does not hold the file.
    std::vector<std::string> otherSources;
    std::string temp;  // the temporary name when this move breaks a cycle
    uint64_t device = 0;
    uint64_t inode = 0;
};

enum class MoveResult : uint8_t {
    Pending,      // not reached
    Moved,        // the file now stands under to
    AtTarget,     // the file already stood under to and nowhere else: nothing to do
    Changed,      // no source holds the file the journal names (replaced, renamed or removed)
    TargetTaken,  // something else stands under to
    Failed,       // the rename failed otherwise; error holds errno
};

struct TaskOutcome {
    MoveResult result = MoveResult::Pending;
    int error = 0;
};

// Carries out the groups on up to workers threads (each group on one thread, in its order) and
// returns when all are done. afterEach, when set, is called after every move on the thread
// that made it.
void ExecuteMoves(const std::vector<MoveTask>& tasks, const std::vector<MoveGroup>& groups,
                  int workers, std::vector<TaskOutcome>& outcomes,
                  const std::function<void()>& afterEach = {});

}  // namespace qm
