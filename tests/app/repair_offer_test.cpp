// The real program started after a run was cut short: before any window, it asks whether to
// restore the old names, and does as the user answers; a start without such a run asks nothing.

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "engine/journaled_run.h"
#include "engine/repair_run.h"
#include "tests/app/repair_offer_line.h"
#include "tests/app/startup_fixture.h"
#include "tests/cli/cli_runner.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

class RepairOfferTest : public StartupFixture {
protected:
    std::string storeFolder() const { return temp() + "/state/Quillmark/journal"; }

    // Two files; the first was renamed before the run was cut short, the second was not. With
    // holder, the journal is written through it, which keeps the run's lock as a run going on
    // in this process would.
    void cutShortRun(JournalStore* holder = nullptr) {
        const std::string folder = makeFiles("files", 2);
        RunJournal journal;
        for (int i = 0; i < 2; ++i) {
            const std::string from = folder + "/file" + std::to_string(i) + ".txt";
            struct stat info {};
            ASSERT_EQ(lstat(from.c_str(), &info), 0);
            journal.entries.push_back({static_cast<uint64_t>(info.st_dev),
                                       static_cast<uint64_t>(info.st_ino), from,
                                       folder + "/new" + std::to_string(i) + ".txt", ""});
        }
        StampRunJournal(journal);
        JournalStore store(storeFolder());
        std::string id;
        ASSERT_EQ((holder != nullptr ? *holder : store).write(journal, id), JournalError::None);
        ASSERT_EQ(rename(journal.entries[0].oldPath.c_str(), journal.entries[0].newPath.c_str()),
                  0);
    }

    JournalStatus statusAfter() const {
        JournalStore store(storeFolder());
        const std::vector<JournalInfo> runs = store.list();
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? JournalStatus::Running : runs[0].header.status;
    }
};

TEST_F(RepairOfferTest, ConfirmedRestoresTheOldNamesBeforeTheWindow) {
    cutShortRun();
    const std::string offer = RepairOfferLine(storeFolder());
    Lines log;
    const ChildResult result =
        runDriver("tip:上次重命名未完成:1;tip:文件已恢复原名:1;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], offer);
    EXPECT_EQ(log[1], "tip|提示|文件已恢复原名||||main=none");
    EXPECT_TRUE(Exists(temp() + "/files/file0.txt"));
    EXPECT_TRUE(Exists(temp() + "/files/file1.txt"));
    EXPECT_FALSE(Exists(temp() + "/files/new0.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Undone);
}

TEST_F(RepairOfferTest, CancelledKeepsTheRunAndMarksItFinished) {
    cutShortRun();
    const std::string offer = RepairOfferLine(storeFolder());
    Lines log;
    const ChildResult result = runDriver("tip:上次重命名未完成:2;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{offer, "window|normal", "destroyed|busy=0"}));
    EXPECT_TRUE(Exists(temp() + "/files/new0.txt"));
    EXPECT_TRUE(Exists(temp() + "/files/file1.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Finished);
}

// 以后再说 (or the close box) changes nothing: the run is offered again at the next start.
TEST_F(RepairOfferTest, LaterLeavesTheRunForTheNextStart) {
    cutShortRun();
    const std::string offer = RepairOfferLine(storeFolder());
    Lines log;
    ChildResult result = runDriver("tip:上次重命名未完成:8;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{offer, "window|normal", "destroyed|busy=0"}));
    EXPECT_TRUE(Exists(temp() + "/files/new0.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Running);

    log.clear();
    std::remove(logPath().c_str());
    result = runDriver("tip:上次重命名未完成:1;tip:文件已恢复原名:1;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], offer);
    EXPECT_TRUE(Exists(temp() + "/files/file0.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Undone);
}

// The restore held at its first rename (a chain of three, which one worker moves back in
// order) while the notice's button is pressed: it stops between files, the run stays for the
// next start, and that start restores the rest.
TEST_F(RepairOfferTest, TheRestoreShowsItsProgressAndStopsBetweenFiles) {
    const std::string folder = makeFiles("files", 3);
    RunJournal journal;
    for (int i = 2; i >= 0; --i) {  // file2 → file3, file1 → file2, file0 → file1
        const std::string from = folder + "/file" + std::to_string(i) + ".txt";
        struct stat info {};
        ASSERT_EQ(lstat(from.c_str(), &info), 0);
        journal.entries.push_back({static_cast<uint64_t>(info.st_dev),
                                   static_cast<uint64_t>(info.st_ino), from,
                                   folder + "/file" + std::to_string(i + 1) + ".txt", ""});
    }
    StampRunJournal(journal);
    {
        JournalStore store(storeFolder());
        std::string id;
        ASSERT_EQ(store.write(journal, id), JournalError::None);
    }
    for (const JournalEntry& entry : journal.entries) {
        ASSERT_EQ(rename(entry.oldPath.c_str(), entry.newPath.c_str()), 0);
    }
    const std::string offer = RepairOfferLine(storeFolder());

    const std::string gatePath = temp() + "/gate";
    RunGate gate(gatePath);
    std::map<std::string, std::string> env = programEnv(
        "tip:上次重命名未完成:1;see:正在恢复原名;end-seen:1;log:stop pressed;"
        "tip:已停止恢复原名:1;window;click:btn_close");
    env["QM_RUN_GATE"] = gatePath;
    env["QM_RUN_GATE_AFTER"] = "1";
    ChildProcess window;
    ASSERT_TRUE(window.start({driverPath()}, env));
    ASSERT_TRUE(gate.reached()) << "the restore never came to its first rename";
    // The gate stays shut until the robot has pressed the notice's button.
    const auto pressed = [this] {
        const Lines lines = readLog();
        return std::find(lines.begin(), lines.end(), "stop pressed") != lines.end();
    };
    for (int i = 0; i < 900 && !pressed(); ++i) {
        usleep(100 * 1000);
    }
    EXPECT_TRUE(pressed());
    gate.open();
    const ChildResult result = window.wait(90000);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    const Lines log = readLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], offer);
    EXPECT_EQ(log[1].rfind("tip|提示|正在恢复原名…|已完成 ", 0), 0u) << log[1];
    EXPECT_EQ(log[3], "tip|提示|已停止恢复原名。|其余文件将在下次启动时再询问。|||main=none");
    EXPECT_TRUE(Exists(folder + "/file0.txt")) << "the file under way came back";
    EXPECT_TRUE(Exists(folder + "/file3.txt")) << "the others were not begun";
    EXPECT_EQ(statusAfter(), JournalStatus::Undoing);

    std::remove(logPath().c_str());
    Lines again;
    const ChildResult next =
        runDriver("tip:上次重命名未完成:1;tip:文件:1;window;click:btn_close", again);
    EXPECT_TRUE(next.exited && next.exitCode == 0) << next.err;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Exists(folder + "/file" + std::to_string(i) + ".txt")) << i;
    }
    EXPECT_FALSE(Exists(folder + "/file3.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Undone);
}

// A run that another process is doing now (the command line, held here by this test's own
// store) is no run cut short: the window neither offers nor touches it.
TEST_F(RepairOfferTest, ARunAnotherProcessHoldsIsNotOffered) {
    JournalStore holder(storeFolder());
    cutShortRun(&holder);
    Lines log;
    const ChildResult result = runDriver("window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{"window|normal", "destroyed|busy=0"}));
    EXPECT_TRUE(Exists(temp() + "/files/new0.txt"));
    EXPECT_TRUE(Exists(temp() + "/files/file1.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Running);
}

// A damaged journal is told once, with the temporary name it still holds, and set aside: the
// next start says nothing.
TEST_F(RepairOfferTest, ADamagedJournalIsToldOnceAndSetAside) {
    JournalStore store(storeFolder());
    ASSERT_EQ(store.open(), JournalError::None);
    const std::string journal = storeFolder() + "/20990101-000000-000000000-00001-00.qmj";
    std::ofstream(journal, std::ios::binary) << "QMJ?/f/.quillmark-0123456789abcdef-7.tmp";
    chmod(journal.c_str(), 0600);
    Lines log;
    ChildResult result = runDriver("tip:上次重命名的记录已损坏:1;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find(".quillmark-0123456789abcdef-7.tmp"), std::string::npos) << log[0];
    log.clear();
    std::remove(logPath().c_str());
    result = runDriver("window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{"window|normal", "destroyed|busy=0"}));
}

}  // namespace
}  // namespace qm::test
