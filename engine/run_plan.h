#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// One move of a run: the file at from goes to to (file-name bytes, absolute paths).
struct PlannedMove {
    std::string from;
    std::string to;
    // The folder of both paths compares names ignoring letter case, so that "a" waits for
    // whoever leaves "A".
    bool caseInsensitive = false;
    // The file's device and inode, when known (identityKnown): a run takes them from the
    // listing its conflict check has just read, an undo from the journal.
    bool identityKnown = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    // When set, the move happens only while the file at from is still this very file
    // (device and inode); otherwise it is reported NotSameFile and left alone. Undo sets it.
    bool checkIdentity = false;
};

// A move of a run as the plan sees it: the file named from in folder (a path ending with the
// separator, or empty when from and to are whole paths) goes to to in the same folder. Views of
// bytes held elsewhere (a file list's buffers), which must outlive the plan.
class MoveInFolder {
public:
    MoveInFolder(std::string_view folder, std::string_view from, std::string_view to,
                 bool caseInsensitive)
        : m_folder(folder.data()),
          m_from(from.data()),
          m_to(to.data()),
          m_folderLength(static_cast<uint32_t>(folder.size())),
          m_fromLength(static_cast<uint32_t>(from.size())),
          m_toLength(static_cast<uint32_t>(to.size())),
          m_caseInsensitive(caseInsensitive) {}

    std::string_view folder() const { return {m_folder, m_folderLength}; }
    std::string_view from() const { return {m_from, m_fromLength}; }
    std::string_view to() const { return {m_to, m_toLength}; }
    bool caseInsensitive() const { return m_caseInsensitive; }  // as PlannedMove's

private:
    // Pointers and lengths rather than views: a run holds one per file.
    const char* m_folder;
    const char* m_from;
    const char* m_to;
    uint32_t m_folderLength;
    uint32_t m_fromLength;
    uint32_t m_toLength;
    bool m_caseInsensitive;
};

// What one step of a unit does with its move.
enum class StepKind : uint8_t {
    Direct,         // from -> to
    ToTemporary,    // from -> the move's temporary path (opens a cycle)
    FromTemporary,  // the temporary path -> to (closes the cycle)
    Refused,        // not attempted: an earlier move already goes to the same target
};

struct PlanStep {
    int move;
    StepKind kind;
};

// The order of a run. Moves fall into units that do not depend on each other, so units can be
// spread over workers; the steps of one unit run in order:
// - a chain: a move whose target is the current path of another move waits for it, so the
//   move whose target no move leaves comes first, then the one that takes its old path, ...;
// - a cycle (a swap, a rotation, a folder renumbered in reverse): one member moves to a
//   unique temporary path in its own folder, the others follow along the cycle, and the
//   member moves from its temporary path to its target last.
// A second move onto a target another move already takes is refused (and so is everything
// that waits for it). A move onto its own path in another spelling (a case-only change) waits
// for nobody.
// Where a move renames a folder that other moves' paths lie in, the units fall into stages by
// the depth of their folder, deepest first: every unit of a stage ends before the next stage
// begins, so the files inside a folder are renamed before the folder (a run of "--dirs" with
// the folder's files, and its undo).
class RunPlan {
public:
    // Names the temporary path of a move that opens a cycle. By default a fresh one beside the
    // move's source (TemporaryPathBeside); an undo passes the names its journal fixes, so that a
    // repair after an interrupted undo knows where to look.
    using TemporaryNamer = std::function<std::string(int move)>;

    RunPlan() = default;
    explicit RunPlan(std::vector<PlannedMove> moves, const TemporaryNamer& namer = {}) {
        build(std::move(moves), namer);
    }

    void build(std::vector<PlannedMove> moves, const TemporaryNamer& namer = {});
    // The same for moves whose names lie elsewhere (a run of the file list): the plan views
    // them rather than holding two paths per move.
    void build(std::vector<MoveInFolder> moves, const TemporaryNamer& namer = {});

    // The moves as given to build, when they were PlannedMoves; empty otherwise.
    const std::vector<PlannedMove>& moves() const { return m_moves; }
    int moveCount() const { return static_cast<int>(m_inFolder.size()); }
    // Every move, however the plan was built.
    const MoveInFolder& move(int index) const { return m_inFolder[static_cast<size_t>(index)]; }
    // The source and target path of a move, written into out (its room is kept).
    void fromPath(int index, std::string& out) const;
    void toPath(int index, std::string& out) const;
    // The move, when it was given as a PlannedMove that checks its file's identity; else null.
    const PlannedMove* identityChecked(int index) const;
    int unitCount() const { return static_cast<int>(m_unitStarts.size()) - 1; }
    std::span<const PlanStep> unit(int index) const;
    // The first unit of the stage of unit index: every unit before it must have ended first.
    // 0 in a plan of one stage (stageCount() 1), which is nearly every plan.
    int stageStartOf(int index) const;
    int stageCount() const {
        return m_stageStarts.empty() ? 1 : static_cast<int>(m_stageStarts.size());
    }

    // The temporary path chosen for a move that opens a cycle; empty for every other move.
    const std::string& temporaryOf(int move) const;
    // Every temporary path chosen, with its move: the paths a run may leave behind if it is
    // killed between the two steps, for a journal to record before the run starts.
    const std::vector<std::pair<int, std::string>>& temporaries() const { return m_temporaries; }

private:
    void order(const TemporaryNamer& namer);
    void stageNestedMoves();

    std::vector<PlannedMove> m_moves;
    std::vector<MoveInFolder> m_inFolder;
    std::vector<PlanStep> m_steps;
    std::vector<uint32_t> m_unitStarts{0};  // unit i is m_steps[start[i], start[i + 1])
    std::vector<std::pair<int, std::string>> m_temporaries;
    std::vector<int> m_temporaryIndex;    // per move: index into m_temporaries or -1
    std::vector<uint32_t> m_stageStarts;  // the first unit of each stage; empty: one stage
};

// A temporary path in the folder of path: a name that starts with ".quillmark-" and is unique
// to this process and call (random and counted). Exposed for tests and for journal repair,
// which recognises the prefix.
std::string TemporaryPathBeside(const std::string& path);
inline constexpr const char* kTemporaryNamePrefix = ".quillmark-";

}  // namespace qm
