// The real window and command line against runs cut short or still going on: the window killed
// with SIGKILL in the middle of its renames and started again, its offer to restore the old
// names accepted; and a window started while quillmark-cli -x runs, which must leave that run
// alone. The moment of a kill is the N-th rename, where the window waits at a FIFO gate
// (QM_RUN_GATE_AFTER) until the test kills it; every N of the run is tried.
#include <signal.h>

#include <filesystem>
#include <map>

#include "engine/journal_store.h"
#include "tests/app/repair_offer_line.h"
#include "tests/app/startup_fixture.h"
#include "tests/cli/cli_runner.h"

namespace qm::test {
namespace {

using Names = std::vector<std::string>;

class KilledRunTest : public StartupFixture {
protected:
    std::string files() const { return temp() + "/files"; }
    std::string stateHome() const { return temp() + "/state"; }

    // n.txt for n in 1 … count, each content a size of its own; returns name → content.
    std::map<std::string, std::string> makeNumbered(int count) const {
        std::filesystem::remove_all(files());
        std::filesystem::create_directory(files());
        std::map<std::string, std::string> made;
        for (int i = 1; i <= count; ++i) {
            const std::string name = std::to_string(i) + ".txt";
            made[name] = "content of " + name + std::string(static_cast<size_t>(i), '.');
            WriteFile(files() + "/" + name, made[name]);
        }
        return made;
    }

    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> out;
        for (const std::string& name : ListFolder(files())) {
            out[name] = ReadFile(files() + "/" + name);
        }
        return out;
    }

    // The status of the one run in the journal folder.
    JournalStatus onlyRunStatus() const {
        JournalStore store(stateHome() + "/Quillmark/journal");
        const std::vector<JournalInfo> runs = store.list();
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? JournalStatus::Running : runs[0].header.status;
    }
};

// The window's rule as it opens: the list's files numbered from 0, extensions kept. Given as
// 1 2 3 then 7 6 5 4, they make 7 → 3 → 2 → 1 → 0 one chain and 6 ↔ 4 a swap through a
// temporary name (5 keeps its name): 7 renames in one folder, one worker.
constexpr int kFiles = 7;
constexpr int kRenames = 7;
const Names kGivenOrder = {"1.txt", "2.txt", "3.txt", "7.txt", "6.txt", "5.txt", "4.txt"};

TEST_F(KilledRunTest, AWindowKilledMidRunIsRestoredWholeByTheOfferAtTheNextStart) {
    bool sawTemporary = false;
    for (int after = 1; after <= kRenames; ++after) {
        SCOPED_TRACE("killed after rename " + std::to_string(after));
        std::filesystem::remove_all(stateHome());
        std::filesystem::remove(logPath());
        const std::map<std::string, std::string> before = makeNumbered(kFiles);
        std::vector<std::string> argv{driverPath()};
        Names listed;
        for (const std::string& name : kGivenOrder) {
            argv.push_back(files() + "/" + name);
            listed.push_back("entry|" + Hex(argv.back()));
        }
        const std::string gatePath = temp() + "/gate";
        std::filesystem::remove(gatePath);
        RunGate gate(gatePath);
        std::map<std::string, std::string> env =
            programEnv("window;wait-list:" + std::to_string(kFiles) + ";list;click:btn_rename");
        env["QM_RUN_GATE"] = gatePath;
        env["QM_RUN_GATE_AFTER"] = std::to_string(after);
        ChildProcess window;
        ASSERT_TRUE(window.start(argv, env));
        ASSERT_TRUE(gate.reached()) << "the run never came to rename " << after;
        kill(window.pid(), SIGKILL);
        const ChildResult killed = window.wait(60000);
        EXPECT_TRUE(killed.signaled && killed.signal == SIGKILL);
        // The list in the order given, so that the run held the chain and the swap.
        Names log = readLog();
        ASSERT_GE(log.size(), 1u + listed.size());
        EXPECT_EQ(Names(log.begin() + 1, log.begin() + 1 + static_cast<long>(listed.size())),
                  listed);
        // The contents no longer under their old names: moved, or aside under a temporary one.
        const std::map<std::string, std::string> cut = contents();
        int moved = 0;
        for (const auto& [name, content] : before) {
            const auto now = cut.find(name);
            moved += now == cut.end() || now->second != content ? 1 : 0;
        }
        for (const auto& item : cut) {
            sawTemporary = sawTemporary || item.first.rfind(".quillmark-", 0) == 0;
        }
        EXPECT_GE(moved, 1);

        std::filesystem::remove(logPath());
        const std::string offer = RepairOfferLine(stateHome() + "/Quillmark/journal");
        // The summary's lines begin with "文件"; the repair's notice may be on screen before.
        const ChildResult restarted =
            runDriver("tip:上次重命名未完成:1;tip:文件:1;window;click:btn_close", log);
        EXPECT_TRUE(restarted.exited && restarted.exitCode == 0) << restarted.err;
        // The summary counts the files the run had moved, every one restored.
        const std::string summary = moved == 1 ? std::string("文件已恢复原名|||")
                                               : "文件总数：" + std::to_string(moved) + "个文件|" +
                                                     std::to_string(moved) +
                                                     "个文件已恢复原名!|0个文件无法恢复!|";
        EXPECT_EQ(log, (Names{offer, "tip|提示|" + summary + "|main=none", "window|normal",
                              "destroyed|busy=0"}));
        // Every content once under its old name: no temporary name, no placeholder beside.
        EXPECT_EQ(contents(), before);
        EXPECT_EQ(onlyRunStatus(), JournalStatus::Undone);
    }
    EXPECT_TRUE(sawTemporary) << "no kill came in the middle of the swap";
}

// quillmark-cli -x held at its gate with its journal written and nothing renamed: a window
// started meanwhile with the same journal folder offers nothing and touches nothing, and the
// command line then finishes its run as if no window had come.
TEST_F(KilledRunTest, AWindowStartedWhileTheCommandLineRunsLeavesItsRunAlone) {
    const std::map<std::string, std::string> before = makeNumbered(3);
    RunGate gate(temp() + "/gate");
    CliChild run;
    ASSERT_TRUE(run.start({"-x", "-p", "b", "1.txt", "2.txt", "3.txt"}, files(), stateHome(),
                          {gate.env()}));
    ASSERT_TRUE(gate.reached());

    Names log;
    const ChildResult window = runDriver("window;click:btn_close", log);
    EXPECT_TRUE(window.exited && window.exitCode == 0) << window.err;
    EXPECT_EQ(log, (Names{"window|normal", "destroyed|busy=0"}));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(onlyRunStatus(), JournalStatus::Running);

    gate.open();
    const CliResult done = run.wait();
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("3个文件重命名成功"), std::string::npos) << done.out;
    EXPECT_EQ(contents(), (std::map<std::string, std::string>{{"b0.txt", before.at("1.txt")},
                                                              {"b1.txt", before.at("2.txt")},
                                                              {"b2.txt", before.at("3.txt")}}));
    EXPECT_EQ(onlyRunStatus(), JournalStatus::Finished);
}

}  // namespace
}  // namespace qm::test
