// Repair of a run cut short, from the states a kill leaves on disk: each is cleaned up, and the
// files end under their old names (Restore) or where the run sent them (Keep); files the journal
// cannot claim as the run's own are never touched.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "engine/repair_run.h"
#include "tests/engine/journal_fixture.h"

namespace qm::test {
namespace {

using Contents = std::map<std::string, std::string>;

class RepairRunTest : public JournalFixture {
public:
    // Writes a Running journal for (old, new, temp) names of files that exist now, as a run
    // about to start would; timeShift moves the run's time (seconds).
    std::string writeJournal(const std::vector<std::array<std::string, 3>>& renames,
                             int64_t timeShift = 0) {
        std::vector<JournalEntry> entries;
        for (const auto& [from, to, temp] : renames)
            entries.push_back(EntryOf(path(from), path(to), temp.empty() ? "" : path(temp)));
        return WriteRunningJournal(m_store, std::move(entries), timeShift);
    }
    void touch(const std::string& name) { m_temp.file("files/" + name, ""); }
    void move(const std::string& from, const std::string& to) {
        ASSERT_EQ(rename(path(from).c_str(), path(to).c_str()), 0);
    }
};

TEST_F(RepairRunTest, WhatAKilledRunLeavesIsCleanedUpEitherWay) {
    struct Case {
        const char* what;
        std::function<void(RepairRunTest&)> cutShort;  // the run's work up to the kill
        std::string temp;
        Contents restored;
        Contents kept;
        uint32_t restoredCount;  // the count the history shows afterwards
        uint32_t keptCount;
    };
    const Case cases[] = {
        {"not started", [](RepairRunTest&) {}, "", {{"a", "a"}}, {{"a", "a"}}, 0, 0},
        {"renamed",
         [](RepairRunTest& t) { t.move("a", "b"); },
         "",
         {{"a", "a"}},
         {{"b", "a"}},
         1,
         1},
        {"placeholder under the target",
         [](RepairRunTest& t) { t.touch("b"); },
         "",
         {{"a", "a"}},
         {{"a", "a"}},
         0,
         0},
        {"second hard link",
         [](RepairRunTest& t) { ASSERT_EQ(link(t.path("a").c_str(), t.path("b").c_str()), 0); },
         "",
         {{"a", "a"}},
         {{"b", "a"}},
         0,
         1},
        {"aside under the cycle's temporary name",
         [](RepairRunTest& t) { t.move("a", "t"); },
         "t",
         {{"a", "a"}},
         {{"b", "a"}},
         1,
         1},
        {"aside, with the target taken since",
         [](RepairRunTest& t) {
             t.move("a", "t");
             t.m_temp.file("files/b", "foreign");
         },
         "t",
         {{"a", "a"}, {"b", "foreign"}},
         {{"a", "a"}, {"b", "foreign"}},
         1,
         0},
    };
    for (const Case& c : cases) {
        for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
            SCOPED_TRACE(std::string(c.what) +
                         (choice == RepairChoice::Restore ? " / restore" : " / keep"));
            std::filesystem::remove_all(files());
            createFiles({"a"});
            const std::string id = writeJournal({{"a", "b", c.temp}});
            c.cutShort(*this);
            ASSERT_EQ(FindUnfinishedRuns(m_store).size(), 1u);
            const RepairReport report = RepairRun(m_store, id, choice, 2);
            ASSERT_EQ(report.error, JournalError::None);
            EXPECT_EQ(FolderContents(files()),
                      choice == RepairChoice::Restore ? c.restored : c.kept);
            EXPECT_TRUE(FindUnfinishedRuns(m_store).empty());
            RunJournal after;
            ASSERT_EQ(m_store.read(id, after), JournalError::None);
            EXPECT_EQ(after.status, choice == RepairChoice::Restore ? JournalStatus::Undone
                                                                    : JournalStatus::Finished);
            EXPECT_EQ(after.renamedCount,
                      choice == RepairChoice::Restore ? c.restoredCount : c.keptCount);
            ASSERT_TRUE(m_store.remove(id));
        }
    }
}

TEST_F(RepairRunTest, ARingCutShortGoesBackAsAWholeEitherWay) {
    // A rotation a → b → c → a, cut short after a went aside and c took a's name: b still
    // holds its name, so neither end of a's move is free.
    for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
        SCOPED_TRACE(choice == RepairChoice::Restore ? "restore" : "keep");
        std::filesystem::remove_all(files());
        createFiles({"a", "b", "c"});
        const std::string id = writeJournal({{"a", "b", "t"}, {"b", "c", ""}, {"c", "a", ""}});
        move("a", "t");
        move("c", "a");
        ASSERT_EQ(RepairRun(m_store, id, choice, 2).error, JournalError::None);
        EXPECT_EQ(FolderContents(files()), (Contents{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
        ASSERT_TRUE(m_store.remove(id));
    }
}

TEST_F(RepairRunTest, AChainCutShortComesBackFromWhereItsRenamedPartBegins) {
    // A shift a → b → c → d → e runs from its free end: d went to e and c to d, then the kill.
    // a and b never moved, so the undo's chain starts at c, not at a.
    createFiles({"a", "b", "c", "d"});
    const std::string id =
        writeJournal({{"a", "b", ""}, {"b", "c", ""}, {"c", "d", ""}, {"d", "e", ""}});
    move("d", "e");
    move("c", "d");
    const RepairReport report = RepairRun(m_store, id, RepairChoice::Restore, 2);
    ASSERT_EQ(report.error, JournalError::None);
    EXPECT_EQ(report.undo.restored, 2);
    EXPECT_EQ(report.undo.failed, 0);
    EXPECT_EQ(FolderContents(files()), (Contents{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}));
}

// The start's notice follows a restore through MoveBackProgress: it counts the files moved back,
// and a restore stopped before its first move changes nothing and stays offered.
TEST_F(RepairRunTest, TheRestoreCountsItsFilesAndAStopBeforeItBeginsChangesNothing) {
    createFiles({"a", "b", "c"});
    const std::string id = writeJournal({{"a", "x", ""}, {"b", "y", ""}, {"c", "z", ""}});
    move("a", "x");
    move("b", "y");
    {
        MoveBackProgress stopped;
        stopped.cancel = true;
        const RepairReport report = RepairRun(m_store, id, RepairChoice::Restore, 2, &stopped);
        EXPECT_TRUE(report.cancelled);
        EXPECT_EQ(FolderContents(files()), (Contents{{"c", "c"}, {"x", "a"}, {"y", "b"}}));
        ASSERT_EQ(FindUnfinishedRuns(m_store).size(), 1u);
    }
    MoveBackProgress progress;
    const RepairReport report = RepairRun(m_store, id, RepairChoice::Restore, 2, &progress);
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(report.undo.restored, 2);
    EXPECT_EQ(progress.total.load(), 2);
    EXPECT_EQ(progress.done.load(), 2);
    EXPECT_EQ(FolderContents(files()), (Contents{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
    EXPECT_TRUE(FindUnfinishedRuns(m_store).empty());
}

TEST_F(RepairRunTest, EmptyFilesTheJournalCannotClaimAreLeftAlone) {
    // An empty file older than the run under a target, and an empty file that is itself one of
    // the run's files standing under another entry's target.
    createFiles({"a", "c"});
    touch("b");
    touch("d");
    const std::string older = writeJournal({{"a", "b", ""}}, 100);
    ASSERT_EQ(RepairRun(m_store, older, RepairChoice::Restore, 1).error, JournalError::None);
    const std::string chain = writeJournal({{"c", "d", ""}, {"d", "e", ""}});
    ASSERT_EQ(RepairRun(m_store, chain, RepairChoice::Keep, 1).error, JournalError::None);
    EXPECT_EQ(FolderContents(files()), (Contents{{"a", "a"}, {"b", ""}, {"c", "c"}, {"d", ""}}));
}

TEST_F(RepairRunTest, ARepairThatFindsNoFileOfTheRunLeavesItUnfinished) {
    // The file is gone and another stands under its new name: nothing is known to be the
    // run's, so nothing is touched and the run waits for a later try.
    createFiles({"a"});
    const std::string id = writeJournal({{"a", "b", ""}});
    ASSERT_EQ(unlink(path("a").c_str()), 0);
    m_temp.file("files/b", "someone else's b");
    for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
        const RepairReport report = RepairRun(m_store, id, choice, 1);
        ASSERT_EQ(report.error, JournalError::None);
        EXPECT_EQ(report.identified, 0);
        EXPECT_EQ(FolderContents(files()), (Contents{{"b", "someone else's b"}}));
        ASSERT_EQ(FindUnfinishedRuns(m_store).size(), 1u);
    }
}

}  // namespace
}  // namespace qm::test
