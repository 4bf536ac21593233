/*
 * Checks the run gate with a real run. Once armed, every rename worker stops before its first
 * rename until the gate opens, and the run then finishes as usual. A gate left open holds no
 * worker on a later run.
 */
#include "engine/run_gate.h"

#include <gtest/gtest.h>

#include "tests/engine/run_fixture.h"

namespace qm {
namespace {

// Opens the gate whatever happens, so that a failed check never leaves workers waiting.
struct GateOpener {
    ~GateOpener() { OpenRunGate(); }
};

class RunGateTest : public test::RunFixture {};

TEST_F(RunGateTest, HoldsEveryWorkerBeforeAnyRenameUntilOpened) {
    m_list.setWorkerCount(3);
    addFiles({"a.txt", "b.txt", "c.txt", "d.txt"});
    setRules([](RuleSet& r) {
        r.operation = RenameOperation::InsertAtHead;
        r.topText = L"new_";
    });
    GateOpener opener;
    ArmRunGate();
    m_host.onRenameClicked();
    // Waits until all three workers set above sit at the gate. It fails at the 60000 limit rather
    // than hanging the test.
    ASSERT_TRUE(WaitForRunGateWaiters(3, 60000));
    EXPECT_TRUE(m_host.busy());
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        EXPECT_EQ(test::ReadContent(bytesAt(name)), name)
            << "nothing is renamed while the gate is closed";

    OpenRunGate();
    ASSERT_TRUE(m_host.waitForRunEnd());
    EXPECT_EQ(RunGateWaiters(), 0);
    int renamed = 0;
    // Sums the renamed counts over every slice report, since the four renames may arrive in
    // several reports.
    for (const auto& [done, failed] : m_host.reports())
        renamed += done;
    EXPECT_EQ(renamed, 4);
    EXPECT_EQ(test::ReadContent(bytesAt("new_a.txt")), "a.txt");

    // Open, the gate holds nobody.
    setRules([](RuleSet& r) {
        // The second run replaces the new_ added above with x_, so new_a.txt becomes x_a.txt with
        // no arming.
        r.operation = RenameOperation::ReplaceInName;
        r.topText = L"new_";
        r.bottomText = L"x_";
    });
    runAndWait();
    EXPECT_EQ(test::ReadContent(bytesAt("x_a.txt")), "a.txt");
}

}  // namespace
}  // namespace qm
