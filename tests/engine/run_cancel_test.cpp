// A run cancelled while it goes on (the command line's Ctrl+C): the unit under way ends as a
// unit ends — a chain after its current step, a cycle closed — and no other starts.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include "engine/plan_executor.h"
#include "engine/run_plan.h"
#include "tests/engine/journal_fixture.h"

namespace qm::test {
namespace {

// Sets the flag at the first rename the run makes.
class CancelAtFirstRename : public IMoveObserver {
public:
    explicit CancelAtFirstRename(std::atomic<bool>& flag) : m_flag(flag) {}
    void onMoveDone(int, const MoveOutcome&) override {}
    void onRenamed(int) override { m_flag = true; }

private:
    std::atomic<bool>& m_flag;
};

TEST(RunCancelTest, TheUnitUnderWayEndsWholeAndNoOtherStarts) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> moves;  // the first unit first
        std::map<std::string, std::string> after;
        std::vector<MoveStatus> outcomes;
    };
    const Case cases[] = {
        // c is free: a→b waits for b→c. Cancelled after b→c, a→b is not started.
        {"a chain",
         {{"b", "c"}, {"a", "b"}, {"z", "zz"}},
         {{"a", "a"}, {"c", "b"}, {"z", "z"}},
         {MoveStatus::Moved, MoveStatus::Failed, MoveStatus::Failed}},
        // Two swaps: cancelled after the first went aside, it is still closed; the second
        // is not started.
        {"a cycle",
         {{"x", "y"}, {"y", "x"}, {"z", "w"}, {"w", "z"}},
         {{"x", "y"}, {"y", "x"}, {"w", "w"}, {"z", "z"}},
         {MoveStatus::Moved, MoveStatus::Moved, MoveStatus::Failed, MoveStatus::Failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        std::vector<PlannedMove> moves;
        for (const auto& [from, to] : c.moves) {
            if (!std::filesystem::exists(temp.at(from)))
                temp.file(from, from);
            moves.push_back({temp.at(from), temp.at(to)});
        }
        const RunPlan plan(std::move(moves));
        ASSERT_EQ(plan.unitCount(), 2);
        // The first unit is the first two moves' (a unit's steps may start with either).
        ASSERT_LT(plan.unit(0).front().move, 2);
        std::atomic<bool> cancel{false};
        PlanExecutor executor(plan);
        executor.setCancelFlag(&cancel);
        CancelAtFirstRename observer(cancel);
        executor.runAll(1, &observer);
        EXPECT_EQ(FolderContents(temp.path()), c.after);
        for (int m = 0; m < static_cast<int>(c.outcomes.size()); ++m) {
            EXPECT_EQ(executor.outcome(m).status, c.outcomes[static_cast<size_t>(m)]) << m;
            if (c.outcomes[static_cast<size_t>(m)] == MoveStatus::Failed) {
                EXPECT_EQ(executor.outcome(m).error, ECANCELED) << m;
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
