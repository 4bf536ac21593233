// The plan of a run and its executor on real files: chains, swaps and cycles, what a failure
// does to the moves that wait for it, the identity check of undo, and refused duplicates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/plan_executor.h"
#include "engine/run_plan.h"
#include "platform/folder_listing.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using test::ReadContent;
using test::TempFolder;

// The names in a folder that a run may have left behind.
int TemporariesIn(const std::string& folder) {
    FolderListing listing;
    listing.read(folder);
    int count = 0;
    for (int i = 0; i < listing.size(); ++i)
        count += listing.name(i).starts_with(kTemporaryNamePrefix) ? 1 : 0;
    return count;
}

class PlanOnDisk : public ::testing::Test {
protected:
    // Creates each file of names holding its own name.
    void make(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            m_temp.file(name, name);
    }
    PlannedMove move(const std::string& from, const std::string& to) {
        return {m_temp.at(from), m_temp.at(to)};
    }
    // Runs moves on workers threads and returns the outcome of each.
    std::vector<MoveOutcome> run(std::vector<PlannedMove> moves, int workers = 2) {
        m_plan.build(std::move(moves));
        PlanExecutor executor(m_plan);
        executor.runAll(workers);
        std::vector<MoveOutcome> outcomes;
        for (size_t i = 0; i < m_plan.moves().size(); ++i)
            outcomes.push_back(executor.outcome(static_cast<int>(i)));
        return outcomes;
    }

    TempFolder m_temp;
    RunPlan m_plan;
};

struct Shape {
    const char* label;
    std::vector<std::pair<std::string, std::string>> moves;  // from -> to
    int temporaries;                                         // cycles in the plan
};

TEST_F(PlanOnDisk, ChainsSwapsAndCyclesAllSucceed) {
    const Shape shapes[] = {
        {"shift_up", {{"f3", "f4"}, {"f0", "f1"}, {"f2", "f3"}, {"f1", "f2"}}, 0},
        {"swap", {{"a", "b"}, {"b", "a"}}, 1},
        {"three_cycle", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, 1},
        {"two_swaps_and_a_chain", {{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "c"}, {"x", "y"}}, 2},
        {"chain_into_a_free_name", {{"a", "b"}, {"b", "c"}}, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        TempFolder folder;
        std::vector<PlannedMove> moves;
        for (const auto& [from, to] : shape.moves) {
            folder.file(from, from);
            moves.push_back({folder.at(from), folder.at(to)});
        }
        m_plan.build(std::move(moves));
        EXPECT_EQ(static_cast<int>(m_plan.temporaries().size()), shape.temporaries);
        PlanExecutor executor(m_plan);
        executor.runAll(3);
        for (size_t i = 0; i < shape.moves.size(); ++i) {
            EXPECT_EQ(executor.outcome(static_cast<int>(i)).status, MoveStatus::Moved) << i;
            EXPECT_EQ(ReadContent(folder.at(shape.moves[i].second)), shape.moves[i].first);
        }
        EXPECT_EQ(TemporariesIn(folder.path()), 0);
    }
}

TEST_F(PlanOnDisk, AFailedStepFailsItsWaitersAndLeavesThemInPlace) {
    // f2 is held by a file outside the run: f1 cannot move, and f0 waits for f1.
    make({"f0", "f1", "f2"});
    const std::vector<MoveOutcome> outcomes = run({move("f0", "f1"), move("f1", "f2")});
    EXPECT_EQ(outcomes[1].status, MoveStatus::Failed);
    EXPECT_EQ(outcomes[1].error, EEXIST);
    EXPECT_EQ(outcomes[0].status, MoveStatus::Blocked);
    for (const char* name : {"f0", "f1", "f2"})
        EXPECT_EQ(ReadContent(m_temp.at(name)), name);
}

TEST_F(PlanOnDisk, ACycleThatFailsHalfWayIsUndone) {
    make({"a", "b", "c"});
    std::vector<PlannedMove> moves{move("a", "b"), move("b", "c"), move("c", "a")};
    // The member that moves last before the cycle closes finds another file at its source.
    moves[1].checkIdentity = true;
    moves[1].inode = 0;
    const std::vector<MoveOutcome> outcomes = run(std::move(moves), 1);
    ASSERT_EQ(m_plan.unitCount(), 1);
    EXPECT_EQ(outcomes[1].status, MoveStatus::NotSameFile);
    EXPECT_EQ(outcomes[0].status, MoveStatus::Blocked);
    EXPECT_EQ(outcomes[2].status, MoveStatus::Blocked);
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadContent(m_temp.at(name)), name);
    EXPECT_EQ(TemporariesIn(m_temp.path()), 0);
}

TEST_F(PlanOnDisk, UndoMovesOnlyTheFileItWasMadeFor) {
    make({"new1", "new2"});
    struct stat st {};
    ASSERT_EQ(lstat(m_temp.at("new1").c_str(), &st), 0);
    std::vector<PlannedMove> moves{move("new1", "old1"), move("new2", "old2")};
    for (PlannedMove& m : moves) {
        m.checkIdentity = true;
        m.device = st.st_dev;
        m.inode = st.st_ino;  // the inode of new1: new2 is another file
    }
    const std::vector<MoveOutcome> outcomes = run(std::move(moves));
    EXPECT_EQ(outcomes[0].status, MoveStatus::Moved);
    EXPECT_EQ(outcomes[1].status, MoveStatus::NotSameFile);
    EXPECT_EQ(ReadContent(m_temp.at("old1")), "new1");
    EXPECT_EQ(ReadContent(m_temp.at("new2")), "new2");
}

TEST_F(PlanOnDisk, ASecondMoveOntoOneTargetIsRefusedWithItsWaiters) {
    make({"a", "b", "c"});
    // b and c both want x; a waits for c.
    const std::vector<MoveOutcome> outcomes = run({move("b", "x"), move("c", "x"), move("a", "c")});
    EXPECT_EQ(outcomes[0].status, MoveStatus::Moved);
    EXPECT_EQ(outcomes[1].status, MoveStatus::Failed);
    EXPECT_EQ(outcomes[1].error, EEXIST);
    EXPECT_EQ(outcomes[2].status, MoveStatus::Blocked);
    EXPECT_EQ(ReadContent(m_temp.at("x")), "b");
    EXPECT_EQ(ReadContent(m_temp.at("c")), "c");
    EXPECT_EQ(ReadContent(m_temp.at("a")), "a");
}

TEST(RunPlanShape, ACaseInsensitiveFolderMatchesWaitersIgnoringCase) {
    // "a" goes to "B" while "b" leaves: on a folder that ignores case, a waits for b.
    RunPlan plan({{"/f/a", "/f/B", true}, {"/f/b", "/f/c", true}});
    ASSERT_EQ(plan.unitCount(), 1);
    const auto steps = plan.unit(0);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].move, 1);
    EXPECT_EQ(steps[1].move, 0);
    // A case-only change of one file waits for nobody.
    RunPlan caseOnly({{"/f/a", "/f/A", true}});
    EXPECT_EQ(caseOnly.unitCount(), 1);
    EXPECT_TRUE(caseOnly.temporaries().empty());
}

TEST(RunPlanShape, TemporaryPathsStayInTheFolderAndDiffer) {
    const std::string first = TemporaryPathBeside("/some/folder/name");
    const std::string second = TemporaryPathBeside("/some/folder/name");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with(std::string("/some/folder/") + kTemporaryNamePrefix)) << first;
}

// Folders renamed with what lies in them, listed outer first: the plan puts every move inside
// a renamed folder in an earlier stage (deepest first), so each finds its path on disk; a plan
// without such a folder stays one stage.
TEST_F(PlanOnDisk, MovesInsideARenamedFolderComeFirstDeepestFirst) {
    make({"top/a", "top/in/b", "top/in/c", "other"});
    const std::vector<MoveOutcome> outcomes =
        run({move("top", "TOP"), move("top/in", "top/IN"), move("top/a", "top/A"),
             move("top/in/b", "top/in/B"), move("other", "OTHER")},
            4);
    for (const MoveOutcome& outcome : outcomes)
        EXPECT_EQ(outcome.status, MoveStatus::Moved);
    std::vector<int> order;  // moves in the plan's order
    for (int u = 0; u < m_plan.unitCount(); ++u) {
        for (const PlanStep& step : m_plan.unit(u))
            order.push_back(step.move);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0, 4}));
    EXPECT_EQ(m_plan.stageCount(), 3);
    EXPECT_EQ(m_plan.stageStartOf(2), 1);
    EXPECT_EQ(ReadContent(m_temp.at("TOP/IN/B")), "top/in/b");
    EXPECT_EQ(ReadContent(m_temp.at("TOP/IN/c")), "top/in/c");
    EXPECT_EQ(ReadContent(m_temp.at("TOP/A")), "top/a");

    run({move("OTHER", "other2"), move("TOP/A", "TOP/a2")});
    EXPECT_EQ(m_plan.stageCount(), 1);
}

}  // namespace
}  // namespace qm
