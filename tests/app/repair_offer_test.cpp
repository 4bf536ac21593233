// The real program started after a run was cut short: before any window, it asks whether to
// restore the old names, and does as the user answers; a start without such a run asks nothing.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "engine/journaled_run.h"
#include "engine/repair_run.h"
#include "tests/app/startup_fixture.h"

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

const std::string kOffer = "tip|提示|上次重命名未完成，是否恢复原名？||||main=none";

TEST_F(RepairOfferTest, ConfirmedRestoresTheOldNamesBeforeTheWindow) {
    cutShortRun();
    Lines log;
    const ChildResult result =
        runDriver("tip:上次重命名未完成:1;tip:文件已恢复原名:1;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], kOffer);
    EXPECT_EQ(log[1], "tip|提示|文件已恢复原名||||main=none");
    EXPECT_TRUE(Exists(temp() + "/files/file0.txt"));
    EXPECT_TRUE(Exists(temp() + "/files/file1.txt"));
    EXPECT_FALSE(Exists(temp() + "/files/new0.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Undone);
}

TEST_F(RepairOfferTest, CancelledKeepsTheRunAndMarksItFinished) {
    cutShortRun();
    Lines log;
    const ChildResult result = runDriver("tip:上次重命名未完成:2;window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{kOffer, "window|normal", "destroyed|busy=0"}));
    EXPECT_TRUE(Exists(temp() + "/files/new0.txt"));
    EXPECT_TRUE(Exists(temp() + "/files/file1.txt"));
    EXPECT_EQ(statusAfter(), JournalStatus::Finished);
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
